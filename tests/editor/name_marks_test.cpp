// What the clerk sees of characters that print differently: marks in the name box and the
// converter, the converter's candidates as they print, and the words before a print.
#include "common/textfile.h"
#include "editor/glyph_notice.h"
#include "editor/input_helpers.h"
#include "editor/name_marks.h"
#include "editor/variant_search.h"
#include "editor_fixture.h"
#include "modal_helper.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

namespace ozn {
namespace {

const QString kBrush = u"衡山毛筆フォント行書"_qs;
const QString kYoshi = QString::fromUcs4(U"\U00020BB7");   // 𠮷: no brush glyph, Noto Serif CJK JP has it
const QString kNowhere = QString::fromUcs4(U"\U00030000"); // in no installed face
const QStringList kTable = {u"高髙"_qs, u"吉"_qs + kYoshi, u"崎﨑嵜"_qs};

TEST(NameMarksRule, VariantFormsAndCharactersFromOtherFaces)
{
    const VariantTable table = variantTableFromLines(kTable);
    const QString text = u"髙"_qs + kYoshi + u"田高\n"_qs + kNowhere + u"﨑崎"_qs;
    // IPA明朝 has 髙 and 﨑 but not 𠮷.
    EXPECT_EQ(nameMarks(text, u"IPA明朝"_qs, false, table),
              (QList<NameMarkSpan>{{0, 1, NameMark::Variant},
                                   {1, 2, NameMark::Borrowed},
                                   {6, 2, NameMark::Missing},
                                   {8, 1, NameMark::Variant}}));
    // Without a face only the table speaks; the common forms are never marked.
    EXPECT_EQ(nameMarks(u"高吉崎"_qs, QString(), false, table), QList<NameMarkSpan>());
    EXPECT_EQ(nameMarks(kYoshi, QString(), false, table), (QList<NameMarkSpan>{{0, 2, NameMark::Variant}}));
}

TEST(NameMarksRule, PrintedCharacterComesFromTheFallbackFace)
{
    auto ink = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    const QImage yoshi = printedCharacter(kBrush, false, kYoshi, 60);
    EXPECT_EQ(yoshi.size(), QSize(60, 60));
    EXPECT_GT(ink(yoshi), 100);
    // The serif glyph of the fallback face, at the same size.
    const int serif = ink(printedCharacter(u"Noto Serif CJK JP"_qs, false, kYoshi, 60));
    EXPECT_NEAR(ink(yoshi), serif, serif / 10);
    EXPECT_GT(std::abs(ink(printedCharacter(u"Noto Sans CJK JP"_qs, false, kYoshi, 60)) - serif), serif / 10);
    EXPECT_GT(ink(printedCharacter(kBrush, false, kNowhere, 60)), 100); // the preview's mark
}

class NameMarksWindow : public test::EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        ASSERT_TRUE(writeTextLines(QDir(tables.path()).filePath(kVariantTableFile), kTable,
                                   TextWriting::Cp932OrUtf8)
                        .written);
        AppPaths paths;
        paths.programFolder = tables.path();
        window->setPaths(paths);
        provideInputHelpers(*window);
        frame(FrameSlot::Name).faceName = kBrush;
    }
    // The characters of the name box's first line drawn larger than the box's own text.
    QString enlarged()
    {
        QString out;
        const QTextBlock block = window->nameBox()->document()->firstBlock();
        const double base = window->nameBox()->document()->defaultFont().pointSizeF();
        for (const QTextLayout::FormatRange &r : block.layout()->formats())
            if (r.format.fontPointSize() > base) out += block.text().mid(r.start, r.length);
        return out;
    }
    QTemporaryDir tables;
};

TEST_F(NameMarksWindow, NameBoxShowsVariantsAndBorrowedCharactersLarger)
{
    window->nameBox()->setPlainText(u"髙橋 "_qs + kYoshi + u"田"_qs);
    QApplication::processEvents();
    EXPECT_EQ(enlarged(), u"髙"_qs + kYoshi);
    EXPECT_EQ(frame(FrameSlot::Name).text, u"髙橋 "_qs + kYoshi + u"田"_qs); // marks change no text
    window->nameBox()->setPlainText(u"高橋"_qs);
    QApplication::processEvents();
    EXPECT_EQ(enlarged(), QString());
}

TEST_F(NameMarksWindow, ConverterShowsCandidatesAsTheyPrint)
{
    window->nameBox()->setPlainText(u"吉田"_qs);
    QStringList offered, tips;
    bool pictured = true;
    test::whenModal<VariantSearchDialog>([&](VariantSearchDialog *c) {
        offered = c->candidates();
        for (int i = 0; i < 2; ++i) {
            auto *b = c->findChild<QPushButton *>(QStringLiteral("candidate_%1").arg(i));
            pictured = pictured && !b->icon().isNull() && b->text().isEmpty();
            tips << b->toolTip();
        }
        c->choose(1);
        while (c->reviewing()) c->keep();
    });
    window->command(Command::VariantSearch)->trigger();
    EXPECT_EQ(offered, (QStringList{u"吉"_qs, kYoshi}));
    EXPECT_TRUE(pictured);
    ASSERT_EQ(tips.size(), 2);
    EXPECT_EQ(tips[0], u"「吉」に置き換えます"_qs);
    EXPECT_EQ(tips[1], u"「"_qs + kYoshi + u"」に置き換えます（Noto Serif CJK JP の字形で印刷されます）"_qs);
    EXPECT_EQ(window->nameBox()->toPlainText(), kYoshi + u"田"_qs);
}

TEST_F(NameMarksWindow, PrintAsksAboutMissingAndTellsBorrowedOnce)
{
    int printed = 0;
    window->provideCommand(Command::Print, [&printed] { ++printed; });

    // Borrowed: told once in the run, then printed without a word.
    window->nameBox()->setPlainText(kYoshi + u"田"_qs);
    window->command(Command::Print)->trigger();
    EXPECT_EQ(printed, 1);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Message);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompts.shown()[0].text, u"次の文字は枠の書体にないため、近い書体の字形で印刷されます：\n"_qs + kYoshi +
                                           u"（Noto Serif CJK JP）"_qs);
    window->command(Command::Print)->trigger();
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(prompts.shown().size(), 1);

    // Missing: asked first; No prints nothing, Yes prints.
    prompts.clear();
    window->nameBox()->setPlainText(u"山"_qs + kNowhere);
    window->command(Command::Print)->trigger();
    EXPECT_EQ(printed, 2);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Question);
    EXPECT_EQ(prompts.shown()[0].text,
              u"次の文字はこのPCのどの書体にもないため、印刷されず空白になります："_qs + kNowhere +
                  u"\nこのまま印刷しますか？"_qs);
    prompts.answer(true);
    window->command(Command::Print)->trigger();
    EXPECT_EQ(printed, 3);
}

} // namespace
} // namespace ozn
