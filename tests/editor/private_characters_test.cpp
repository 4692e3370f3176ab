// The private-use character list: its 1880 characters and the insertion at the caret.
#include "editor/input_helpers.h"
#include "editor/private_characters.h"
#include "editor_fixture.h"
#include "modal_helper.h"

#include <QPlainTextEdit>
#include <QShortcut>
#include <QTableWidget>

namespace ozn {
namespace {

// The index counts from U+E000, so 5 gives U+E005 and 1879 (0x757) gives U+E757, the end of the
// list.
QChar privateChar(int index) { return QChar(char16_t(0xE000 + index)); }

TEST(PrivateCharacters, ListHoldsTheUserDefinedAreaInEightColumns)
{
    PrivateCharacterDialog list(QStringLiteral("IPAmj明朝"));
    EXPECT_EQ(list.objectName(), QStringLiteral("FormGaiji"));
    QTableWidget *table = list.list();
    ASSERT_EQ(table->columnCount(), 8);
    // 235 rows of eight make exactly 1880 cells, so the last row is full. Row r, column c holds
    // index r * 8 + c: the last cell is 234 * 8 + 7 = 1879.
    ASSERT_EQ(table->rowCount(), 235);
    EXPECT_EQ(table->item(0, 0)->text(), QString(privateChar(0)));
    EXPECT_EQ(table->item(0, 7)->text(), QString(privateChar(7)));
    EXPECT_EQ(table->item(1, 0)->text(), QString(privateChar(8)));
    EXPECT_EQ(table->item(234, 7)->text(), QString(QChar(0xE757)));
}

TEST(PrivateCharacters, InsertAtCaretTable)
{
    struct Case {
        QString text;
        int caret;
        int anchor;
        QString expected;
        int caretAfter;
    };
    const QString g(privateChar(5));
    // Positions count UTF-16 units and a line break takes one, so 3 in the two-line text is the
    // start of its second line. The inserted character is one unit long, hence a final caret one
    // past the old one.
    const Case cases[] = {
        {u"山田"_qs, 0, 0, g + u"山田"_qs, 1},
        {u"山田"_qs, 1, 1, u"山"_qs + g + u"田"_qs, 2},
        {u"山田"_qs, 2, 2, u"山田"_qs + g, 3},
        {QString(), 0, 0, g, 1},
        {u"山田\n太郎"_qs, 3, 3, u"山田\n"_qs + g + u"太郎"_qs, 4},
        // A selection is not replaced: the character goes in at the caret.
        {u"山田太郎"_qs, 2, 0, u"山田"_qs + g + u"太郎"_qs, 3},
    };
    for (const Case &c : cases) {
        QPlainTextEdit box;
        box.setPlainText(c.text);
        QTextCursor cur = box.textCursor();
        // The anchor goes first because a plain setPosition moves anchor and caret together;
        // KeepAnchor then moves the caret alone. Equal values leave no selection.
        cur.setPosition(c.anchor);
        cur.setPosition(c.caret, QTextCursor::KeepAnchor);
        box.setTextCursor(cur);
        insertAtCaret(&box, g);
        EXPECT_EQ(box.toPlainText(), c.expected) << qPrintable(c.text) << " " << c.caret;
        EXPECT_EQ(box.textCursor().position(), c.caretAfter) << qPrintable(c.text) << " " << c.caret;
    }
}

// A face without private-use glyphs: each cell shows its code point small and grey.
TEST(PrivateCharacters, MissingGlyphsShowTheCodePointInGrey)
{
    PrivateCharacterDialog list(QStringLiteral("DejaVu Sans"));
    list.resize(520, 400);
    list.show();
    QApplication::processEvents();
    QTableWidget *table = list.list();
    // Selection or focus colours would upset the pixel counts below, so no cell may be selected or
    // current when it is grabbed.
    table->clearSelection();
    table->setCurrentCell(-1, -1);
    QApplication::processEvents();
    const auto shot = [table](int column) {
        return table->viewport()->grab(table->visualItemRect(table->item(0, column))).toImage();
    };
    const QImage first = shot(1), second = shot(2);
    // Each cell shows its own code point (a missing-glyph box would look the same in both).
    EXPECT_NE(first, second);
    // Drawn in grey: ink, but nothing darker than the grey pen.
    int ink = 0, dark = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QColor c = first.pixelColor(x, y);
            // Lightness runs from 0 to 255 and a dark pixel counts as ink too, so the two checks
            // below together put the ink between 110 and 229.
            if (c.lightness() < 230) ++ink;
            if (c.lightness() < 110) ++dark;
        }
    EXPECT_GT(ink, 20) << "nothing drawn in the cell";
    EXPECT_EQ(dark, 0);
}

// ---- through the main window ----

class PrivateCharacterCommand : public test::EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        provideInputHelpers(*window);
    }
};

TEST_F(PrivateCharacterCommand, ClickInsertsAtTheCaretsStartAndCloses)
{
    window->nameBox()->setPlainText(u"山田"_qs);
    QTextCursor start = window->nameBox()->textCursor();
    start.setPosition(0);
    window->nameBox()->setTextCursor(start);
    bool seen = false;
    // The steps are registered before the trigger because the list runs modally inside it. The
    // seen flag then proves that the expectations in the callback were reached.
    test::whenModal<PrivateCharacterDialog>([](PrivateCharacterDialog *list) {
        QTableWidget *table = list->list();
        // visualItemRect is relative to the viewport, so row 0 must be scrolled into view for the
        // click to land on it.
        table->scrollToTop();
        const QRect cell = table->visualItemRect(table->item(0, 2));
        test::click(table->viewport(), cell.center());
        EXPECT_FALSE(list->isVisible());
    }, &seen);
    window->command(Command::PrivateCharacters)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(window->nameBox()->toPlainText(), QString(privateChar(2)) + u"山田"_qs);
    EXPECT_EQ(window->nameBox()->textCursor().position(), 1);
    EXPECT_EQ(frame(FrameSlot::Name).text, QString(privateChar(2)) + u"山田"_qs);
    EXPECT_EQ(window->findChild<PrivateCharacterDialog *>(), nullptr);
}

TEST_F(PrivateCharacterCommand, CtrlGAndEnterInsertTheSelectedCharacter)
{
    window->nameBox()->setPlainText(u"山田"_qs);
    window->nameBox()->moveCursor(QTextCursor::End);
    bool seen = false;
    test::whenModal<PrivateCharacterDialog>([](PrivateCharacterDialog *list) {
        list->list()->setCurrentCell(234, 7);
        test::sendKey(list->list(), Qt::Key_Return);
    }, &seen);
    auto *shortcut = window->findChild<QShortcut *>();
    ASSERT_NE(shortcut, nullptr);
    // findChild returns a single shortcut of the window; this check makes sure it is the one
    // wanted.
    ASSERT_EQ(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_G));
    // Emitting the signal tests what the shortcut is connected to, without depending on window
    // activation or key delivery.
    emit shortcut->activated();
    EXPECT_TRUE(seen);
    EXPECT_EQ(window->nameBox()->toPlainText(), u"山田"_qs + QChar(0xE757));
}

TEST_F(PrivateCharacterCommand, ListUsesTheNameFramesFace)
{
    frame(FrameSlot::Name).faceName = QStringLiteral("IPAmj明朝");
    QString face;
    // No seen flag is needed: if no list opened, face would stay empty and the comparison would
    // fail.
    test::whenModal<PrivateCharacterDialog>([&face](PrivateCharacterDialog *list) {
        face = list->faceName();
    });
    window->command(Command::PrivateCharacters)->trigger();
    EXPECT_EQ(face, u"IPAmj明朝"_qs);
}

} // namespace
} // namespace ozn
