// The variant converter: the review walk, its candidate buttons and the main window's
// messages around it.
#include "common/textfile.h"
#include "editor/input_helpers.h"
#include "editor/variant_search.h"
#include "editor_fixture.h"
#include "modal_helper.h"
#include "support/window_parts.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace ozn {
namespace {

const QStringList kFixtureLines = {
    u"高髙"_qs,
    QString(),                    // empty lines are skipped
    u"辺邊邉"_qs,
    u"龍竜籠篭滝瀧寵朧"_qs,       // eight characters: only six are offered
    u"斉斎"_qs,
    u"斉斎齋齊"_qs,               // the last line holding a character wins
};

// Builds a fresh table on each call, so a test can append lines to its own without changing what
// the next one gets.
VariantTable fixture() { return variantTableFromLines(kFixtureLines); }

// One character for the reader but two UTF-16 units in a QString, so every position after it in a
// text moves by two.
const QString kYoshi = QString::fromUcs4(U"\U00020BB7");   // 𠮷, beyond the BMP

TEST(VariantTableSearch, LastLineWinsAndSixAreOffered)
{
    const VariantTable table = fixture();
    // Six fixture lines, one of them empty, leave five.
    ASSERT_EQ(table.lines.size(), 5);
    EXPECT_EQ(findVariantLine(table, u"髙"_qs), 0);
    EXPECT_EQ(findVariantLine(table, u"斎"_qs), 4);
    EXPECT_EQ(findVariantLine(table, u"山"_qs), -1);
    // The six offered are the first ones in the order of the line, so 寵 and 朧 fall away.
    EXPECT_EQ(variantCandidates(table.lines[2]), (QStringList{u"龍"_qs, u"竜"_qs, u"籠"_qs, u"篭"_qs, u"滝"_qs, u"瀧"_qs}));
    // A character beyond the BMP is one candidate, never two halves.
    EXPECT_EQ(variantCandidates(u"吉"_qs + kYoshi + u"桔"_qs), (QStringList{u"吉"_qs, kYoshi, u"桔"_qs}));
    // The string is three units long but splits into two entries.
    EXPECT_EQ(textCharacters(kYoshi + u"田"_qs), (QStringList{kYoshi, u"田"_qs}));
}

TEST(VariantTableSearch, FileIsReadWithoutEmptyLinesInEitherEncoding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kVariantTableFile);
    // Code page 932 while every line fits; UTF-8 with its mark once a line holds 𠮷; UTF-8
    // without the mark as an editor may save it.
    QStringList wide = kFixtureLines;
    // Code page 932 has no 𠮷, so the lines with it appear only in the UTF-8 cases.
    wide << u"吉"_qs + kYoshi;
    QString plain;
    // The empty fixture line stays in the bytes as a bare line break, so the loader has to drop it
    // itself.
    for (const QString &l : wide) plain += l + u"\r\n"_qs;
    // Each case pairs the lines expected from the file with the exact bytes put into it.
    const struct {
        QStringList lines;
        QByteArray bytes;
    } cases[] = {{kFixtureLines, encodeCp932(kFixtureLines.join(u"\r\n"_qs) + u"\r\n"_qs)},
                 {wide, "\xEF\xBB\xBF" + plain.toUtf8()},
                 {wide, plain.toUtf8()}};
    for (const auto &c : cases) {
        ASSERT_TRUE(writeTextLines(path, c.lines, TextWriting::Cp932OrUtf8).written);
        QFile f(path);
        // Truncating throws away what writeTextLines has just stored. The loader then reads the
        // bytes of the case, not an encoding picked by the writer.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
        f.write(c.bytes);
        // The bytes must be flushed before loadVariantTable opens the same path.
        f.close();
        bool opened = false;
        // The expected table is parsed from the lines in memory, so file and memory have to agree
        // on skipping the empty line.
        EXPECT_EQ(loadVariantTable(path, &opened).lines, variantTableFromLines(c.lines).lines);
        EXPECT_TRUE(opened);
    }
    // Starts as true, so the false below can only have been written by the loader.
    bool opened = true;
    loadVariantTable(dir.filePath(u"none.csv"_qs), &opened);
    EXPECT_FALSE(opened);
}

// Runs the dialog alone, without a main window or a modal loop. Tests call begin() and then step
// through with keep(), choose(), reviewFrom() or real clicks. It is shown beforehand so that a
// test can see it hide when the review ends.
class Converter : public ::testing::Test {
protected:
    void SetUp() override
    {
        converter = std::make_unique<VariantSearchDialog>(fixture());
        converter->show();
    }
    // The name must exist in the dialog, since callers use the returned pointer unchecked.
    // Candidate names count from zero, so candidate_1 is the second character offered.
    QPushButton *button(const char *name) { return converter->findChild<QPushButton *>(QLatin1String(name)); }
    // The dialog marks the character under review by selecting it in the text box, so the
    // selection tells what the user sees as current.
    QString selected()
    {
        return converter->findChild<QPlainTextEdit *>(QStringLiteral("textName"))->textCursor().selectedText();
    }
    std::unique_ptr<VariantSearchDialog> converter;
};

TEST_F(Converter, EightCharacterGroupOffersSixButtons)
{
    ASSERT_TRUE(converter->begin(u"竜也"_qs));
    EXPECT_EQ(converter->candidates(), (QStringList{u"龍"_qs, u"竜"_qs, u"籠"_qs, u"篭"_qs, u"滝"_qs, u"瀧"_qs}));
    EXPECT_EQ(selected(), u"竜"_qs);
    EXPECT_EQ(converter->resultFlag(), 3); // the third kept line (the empty one skipped)

    // A shorter group hides the remaining buttons.
    ASSERT_TRUE(converter->begin(u"高"_qs));
    // The offer includes the character that already stands in the name, here as the first entry.
    EXPECT_EQ(converter->candidates(), (QStringList{u"高"_qs, u"髙"_qs}));
    // isHidden() looks at the button's own state and not at whether its parents are on screen,
    // unlike isVisible().
    EXPECT_FALSE(button("candidate_1")->isHidden());
    for (const char *hidden : {"candidate_2", "candidate_3", "candidate_4", "candidate_5"})
        EXPECT_TRUE(button(hidden)->isHidden()) << hidden;
}

TEST_F(Converter, KeepAtTheFirstAndAVariantAtTheSecondChangesOnlyTheSecond)
{
    // The same character stands at 0 and 2, so a choice that replaced every occurrence would show
    // up in the final text.
    ASSERT_TRUE(converter->begin(u"高田高"_qs));
    EXPECT_EQ(converter->reviewPosition(), 0);
    button("buttonKeep")->click();
    EXPECT_EQ(converter->reviewPosition(), 2); // 田 has no variants
    EXPECT_EQ(selected(), u"高"_qs);
    // The second 高 is the last character with variants, so this choice also ends the review.
    button("candidate_1")->click();
    EXPECT_EQ(converter->text(), u"高田髙"_qs);
    EXPECT_FALSE(converter->reviewing());
    EXPECT_FALSE(converter->isVisible()); // the review ended: hidden
    EXPECT_NE(converter->resultFlag(), 0);
}

TEST_F(Converter, BlanksAndLineBreaksAreNotReviewed)
{
    VariantTable withBlanks = fixture();
    withBlanks.lines.append(u" 　\t"_qs); // a table line of blanks must not catch them
    converter->setTable(withBlanks);
    // Positions are: wide blank 0, 高 1, line break 2, 辺 3, blank 4. Only 1 and 3 may be stopped
    // at.
    ASSERT_TRUE(converter->begin(u"　高\n辺 "_qs));
    EXPECT_EQ(converter->reviewPosition(), 1);
    converter->keep();
    EXPECT_EQ(converter->reviewPosition(), 3);
    EXPECT_EQ(converter->candidates(), (QStringList{u"辺"_qs, u"邊"_qs, u"邉"_qs}));
    // Only a blank follows 辺, so the review ends here, and the blanks and the line break must come
    // through unchanged.
    converter->choose(2);
    EXPECT_EQ(converter->text(), u"　高\n邉 "_qs);
    EXPECT_FALSE(converter->reviewing());
}

TEST_F(Converter, NameWithoutVariantsEndsAtOnce)
{
    // When no character has a variant, begin() returns false and leaves the flag at 0, yet text()
    // still gives back the name as it was passed in.
    EXPECT_FALSE(converter->begin(u"山田 太郎"_qs));
    EXPECT_EQ(converter->resultFlag(), 0);
    EXPECT_EQ(converter->text(), u"山田 太郎"_qs);
}

TEST_F(Converter, ClickIntoTheTextReviewsFromThere)
{
    ASSERT_TRUE(converter->begin(u"高辺高"_qs));
    auto *box = converter->findChild<QPlainTextEdit *>(QStringLiteral("textName"));
    converter->resize(560, 260);
    // The layout has to settle at the new size before the caret rectangle is measured.
    QApplication::processEvents();
    // textCursor() returns a copy, so moving it gives a place to measure without moving the cursor
    // of the box itself.
    QTextCursor at = box->textCursor();
    at.setPosition(2);
    const QRect caret = box->cursorRect(at);
    // Just right of the caret's line: inside the third character.
    test::click(box->viewport(), QPointF(caret.center().x() + 3, caret.center().y()));
    QApplication::processEvents();
    EXPECT_EQ(converter->reviewPosition(), 2);
    EXPECT_EQ(selected(), u"高"_qs);
    // The review can also go back: from the third character to the second, which is then offered
    // with its own line.
    converter->reviewFrom(1);
    EXPECT_EQ(converter->candidates(), (QStringList{u"辺"_qs, u"邊"_qs, u"邉"_qs}));
}

TEST_F(Converter, CharactersBeyondTheBmpAreOfferedAndInsertedWhole)
{
    VariantTable table = fixture();
    table.lines.append(u"吉"_qs + kYoshi);
    converter->setTable(table);

    ASSERT_TRUE(converter->begin(u"吉田吉"_qs));
    EXPECT_EQ(converter->candidates(), (QStringList{u"吉"_qs, kYoshi}));
    // One unit becomes two, so 田 moves from 1 to 2 and the second 吉 from 2 to 3. Going on from the
    // old position plus one would land inside the pair.
    converter->choose(1);
    EXPECT_EQ(converter->text(), kYoshi + u"田吉"_qs);
    // The review goes on after the whole pair, at the second 吉.
    EXPECT_EQ(converter->reviewPosition(), 3);
    EXPECT_EQ(selected(), u"吉"_qs);
    converter->choose(1);
    EXPECT_EQ(converter->text(), kYoshi + u"田"_qs + kYoshi);
    EXPECT_FALSE(converter->reviewing());

    // In the name, the pair is reviewed as one character; back to 吉 shortens the text.
    ASSERT_TRUE(converter->begin(kYoshi + u"田"_qs));
    // The selection must cover both units; half a pair would not equal kYoshi.
    EXPECT_EQ(selected(), kYoshi);
    converter->choose(0);
    EXPECT_EQ(converter->text(), u"吉田"_qs);
    EXPECT_FALSE(converter->reviewing());

    // A click never starts inside the pair.
    ASSERT_TRUE(converter->begin(kYoshi + u"高"_qs));
    // Position 1 is the second half of the pair, so the review has to step back to 0.
    converter->reviewFrom(1);
    EXPECT_EQ(converter->reviewPosition(), 0);
    EXPECT_EQ(selected(), kYoshi);
}

// ---- through the main window ----

class VariantCommand : public test::EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // The table lies in the folder before the window is told about it, so it is there when a
        // command first needs it.
        ASSERT_TRUE(writeTextLines(QDir(tables.path()).filePath(kVariantTableFile), kFixtureLines).written);
        AppPaths paths;
        paths.programFolder = tables.path();
        window->setPaths(paths);
        provideInputHelpers(*window);
    }
    // Serves as the program folder. Tests delete the table from it to see what the window does
    // without the file.
    QTemporaryDir tables;
};

// Without its table the converter says so once, and not that no variant was found.
TEST_F(VariantCommand, MissingTableGivesOneMessageOnly)
{
    // Removed before the first command, while no table has been loaded yet. Later it would make no
    // difference, as the test of the reused converter shows.
    QFile::remove(QDir(tables.path()).filePath(kVariantTableFile));
    window->nameBox()->setPlainText(u"吉田"_qs);
    bool seen = false;
    // The handler is empty because only the flag matters: it stays false as long as no converter
    // opens.
    test::whenModal<VariantSearchDialog>([](VariantSearchDialog *) {}, &seen);
    parts::variantSearchButton(*window)->click();
    QApplication::processEvents();
    EXPECT_FALSE(seen);
    QStringList texts;
    for (const PromptRecord &r : prompts.shown()) texts << r.text;
    // Without a table no character has a variant either, so a second message about nothing found
    // could easily follow. The exact count rules that out; the joined texts only serve the failure
    // output.
    ASSERT_EQ(prompts.shown().size(), 1) << texts.join(u'|').toStdString();
    EXPECT_TRUE(prompts.shown()[0].text.contains(kVariantTableFile)) << prompts.shown()[0].text.toStdString();
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(window->nameBox()->toPlainText(), u"吉田"_qs);
}

TEST_F(VariantCommand, NameWithoutVariantsGivesTheNothingFoundMessage)
{
    window->nameBox()->setPlainText(u"山田"_qs);
    bool seen = false;
    test::whenModal<VariantSearchDialog>([](VariantSearchDialog *) {}, &seen);
    parts::variantSearchButton(*window)->click();
    QApplication::processEvents();
    EXPECT_FALSE(seen);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, u"異字体に変換できる文字が見つかりません"_qs);
    // Finding nothing is an ordinary outcome and shown as information, unlike the warning for a
    // missing table.
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
    EXPECT_EQ(window->nameBox()->toPlainText(), u"山田"_qs);
}

TEST_F(VariantCommand, ChosenVariantReachesTheNameFrameWithTheDoneMessage)
{
    window->nameBox()->setPlainText(u"高橋\n辺見"_qs);
    bool seen = false;
    test::whenModal<VariantSearchDialog>([](VariantSearchDialog *c) {
        EXPECT_EQ(c->candidates(), (QStringList{u"高"_qs, u"髙"_qs}));
        // After this choice 橋 and the line break are passed over, as neither has variants, and the
        // review stands at 辺.
        c->choose(1);
        c->keep(); // at 辺
    }, &seen);
    parts::variantSearchButton(*window)->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(window->nameBox()->toPlainText(), u"髙橋\n辺見"_qs);
    // The box separates lines with a bare line feed, while the frame in the model stores a
    // carriage return and a line feed.
    EXPECT_EQ(frame(FrameSlot::Name).text, u"髙橋\r\n辺見"_qs);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, u"異字体変換 - 完了"_qs);
}

TEST_F(VariantCommand, ClosingTheWindowKeepsWhatWasChosenAndTheConverterIsReused)
{
    window->nameBox()->setPlainText(u"高辺"_qs);
    test::whenModal<VariantSearchDialog>([](VariantSearchDialog *c) {
        c->choose(1);
        c->close(); // before 辺 is decided
    });
    window->command(Command::VariantSearch)->trigger();
    // Each choice counts at once, so closing early loses only the undecided characters, and the
    // done message still appears.
    EXPECT_EQ(window->nameBox()->toPlainText(), u"髙辺"_qs);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, u"異字体変換 - 完了"_qs);

    // The table is kept even when the file goes; the review starts again at the first character.
    VariantSearchDialog *first = window->findChild<VariantSearchDialog *>();
    ASSERT_NE(first, nullptr);
    QFile::remove(QDir(tables.path()).filePath(kVariantTableFile));
    // Starts at -1, so the 0 expected below also proves that the handler ran.
    int position = -1;
    test::whenModal<VariantSearchDialog>([&position](VariantSearchDialog *c) { position = c->reviewPosition(); });
    window->command(Command::VariantSearch)->trigger();
    EXPECT_EQ(position, 0);
    EXPECT_EQ(window->findChildren<VariantSearchDialog *>().size(), 1);
    EXPECT_EQ(window->findChild<VariantSearchDialog *>(), first);
}

TEST_F(VariantCommand, EmptyNameOpensNothing)
{
    // The name box is left as the fixture made it, and the message expected below is the one for
    // an empty name.
    bool seen = false;
    test::whenModal<VariantSearchDialog>([](VariantSearchDialog *) {}, &seen);
    window->command(Command::VariantSearch)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(seen);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, u"お名前欄（文字枠）に何も入力されていません"_qs);
}

TEST_F(VariantCommand, RealTableOffersTheFamilyNameVariant)
{
    AppPaths paths;
    paths.programFolder = QStringLiteral(OZN_STAGE_DIR);
    // Replaces the fixture's folder before the first command; a table already loaded would be
    // kept.
    window->setPaths(paths);
    window->nameBox()->setPlainText(u"高橋"_qs);
    QStringList offered;
    test::whenModal<VariantSearchDialog>([&offered](VariantSearchDialog *c) {
        offered = c->candidates();
        // Looked up by character, because the order within the staged table is not fixed here. If
        // it is missing, indexOf gives -1, everything is kept, and the check after the command
        // reports what was offered.
        const int i = int(offered.indexOf(u"髙"_qs));
        if (i >= 0) c->choose(i);
        while (c->reviewing()) c->keep();
    });
    window->command(Command::VariantSearch)->trigger();
    EXPECT_TRUE(offered.contains(u"髙"_qs)) << qPrintable(offered.join(','));
    EXPECT_TRUE(window->nameBox()->toPlainText().startsWith(u"髙"_qs));
}

TEST_F(VariantCommand, RealTableOffersYoshiAndWritesItBackWhole)
{
    AppPaths paths;
    paths.programFolder = QStringLiteral(OZN_STAGE_DIR);
    window->setPaths(paths);
    window->nameBox()->setPlainText(u"吉田"_qs);
    QStringList offered;
    test::whenModal<VariantSearchDialog>([&offered](VariantSearchDialog *c) {
        // Taken before choose() moves on to the next character and its own candidates.
        offered = c->candidates();
        const int i = int(offered.indexOf(kYoshi));
        if (i >= 0) c->choose(i);
        while (c->reviewing()) c->keep();
    });
    window->command(Command::VariantSearch)->trigger();
    EXPECT_TRUE(offered.contains(kYoshi)) << qPrintable(offered.join(','));
    EXPECT_EQ(window->nameBox()->toPlainText(), kYoshi + u"田"_qs);
    // The box and the model are checked separately, so a pair cut in half on the way into the
    // sheet would be noticed.
    EXPECT_EQ(window->model().sheet.frame(FrameSlot::Name).text, kYoshi + u"田"_qs);
}

} // namespace
} // namespace ozn
