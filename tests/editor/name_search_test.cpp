// The name helper: the search over the name table, its kana keyboard and picking a name.
#include "common/textfile.h"
#include "editor/input_helpers.h"
#include "editor/name_search.h"
#include "editor_fixture.h"
#include "modal_helper.h"
#include "support/window_parts.h"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace ozn {
namespace {

// A row is a name followed by its half-width katakana readings, all parted by commas. The comma
// before a reading matters: a search key begins with one too, so it can match only where a reading
// starts. The dialog tests use these rows in memory, the main window tests through a file.
const QStringList kFixtureLines = {
    u"田中,ﾀﾅｶ"_qs,
    u"佐藤,ｻﾄｳ,ｻﾄ"_qs,
    u"渡辺,ﾜﾀﾅﾍﾞ,ﾜﾀﾍﾞ"_qs,
    u"庄司,ｼｮｳｼﾞ"_qs,   // small ｮ: folded to ﾖ while reading
    u"田名部,ﾀﾅﾌﾞ"_qs,
    u"ﾀﾅｶ"_qs,          // no comma: can never match
};

// Goes through the same line reader as the tests with lines of their own, so small kana are folded
// here as well and no file is needed.
NameTable fixture() { return nameTableFromLines(kFixtureLines); }

TEST(NameSearch, ReadingsFindTheNamesTheyBegin)
{
    // The expected names stand in table order, and the comparison fails if the order differs.
    struct Case {
        const char16_t *reading;
        QStringList names;
    };
    // For たな the key is ",ﾀﾅ". It occurs in "田中,ﾀﾅｶ" and "田名部,ﾀﾅﾌﾞ", but not in "渡辺,ﾜﾀﾅﾍﾞ,ﾜﾀﾍﾞ",
    // where ﾀﾅ follows ﾜ instead of a comma.
    const Case cases[] = {
        {u"たな", {u"田中"_qs, u"田名部"_qs}},
        {u"たなか", {u"田中"_qs}},
        {u"なか", {}},                           // inside a reading, not its beginning
        {u"さと", {u"佐藤"_qs}},                // once, though both readings begin so
        {u"さとう", {u"佐藤"_qs}},
        {u"わたなべ", {u"渡辺"_qs}},
        {u"わたなへ゛", {u"渡辺"_qs}},         // the mark typed on its own key
        {u"わた", {u"渡辺"_qs}},
        {u"しよう", {u"庄司"_qs}},              // full-size よ finds the folded small ｮ
        {u"しょう", {}},                        // small ょ in the key is not folded
        {u"タナカ", {u"田中"_qs}},              // katakana typed directly
        {u"ﾀﾅｶ", {u"田中"_qs}},                 // half-width too
        {u"", {}},
        {u"ん", {}},
    };
    const NameTable table = fixture();
    for (const Case &c : cases)
        EXPECT_EQ(searchNames(table, QString::fromUtf16(c.reading)), c.names)
            << qPrintable(QString::fromUtf16(c.reading));
}

TEST(NameSearch, NameOnTwoLinesIsListedOncePerLine)
{
    // Matching goes by line, not by name or reading. The first line has two readings that begin
    // with ｻﾄ and still counts once; the third repeats 佐藤 and is not merged with the first.
    const NameTable table = nameTableFromLines({u"佐藤,ｻﾄｳ,ｻﾄ"_qs, u"里,ｻﾄ"_qs, u"佐藤,ｻﾄｳ"_qs});
    EXPECT_EQ(searchNames(table, u"さと"_qs), (QStringList{u"佐藤"_qs, u"里"_qs, u"佐藤"_qs}));
}

TEST(NameSearch, VoicedMarkKeyEqualsTheVoicedLetter)
{
    EXPECT_EQ(nameSearchKey(u"か゛"_qs), nameSearchKey(u"が"_qs));
    // A voiced letter becomes two half-width characters, the plain letter and the mark: が gives ｶ
    // and ﾞ after the leading comma. That is why a mark typed on its own leads to the same key.
    EXPECT_EQ(nameSearchKey(u"が"_qs), QStringLiteral(",") + QChar(0xFF76) + QChar(0xFF9E));
    EXPECT_EQ(nameSearchKey(u"は゜"_qs), nameSearchKey(u"ぱ"_qs));
    EXPECT_EQ(nameSearchKey(u"は゜"_qs), QStringLiteral(",") + QChar(0xFF8A) + QChar(0xFF9F));
    // Small kana stay small in the key.
    EXPECT_EQ(nameSearchKey(u"ょ"_qs), QStringLiteral(",") + QChar(0xFF6E));
}

TEST(NameSearch, TableFileFoldsSmallKanaAndKeepsEveryLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kNameTableFile);
    ASSERT_TRUE(writeTextLines(path, {u"庄司,ｼｮｳｼﾞ"_qs, u"服部,ﾊｯﾄﾘ"_qs, QString(), u"中谷,ﾅｶﾔ"_qs}).written);
    bool opened = false;
    const NameTable table = loadNameTable(path, &opened);
    EXPECT_TRUE(opened);
    // Folding turns ｮ into ﾖ and ｯ into ﾂ. The blank line stays as an entry, so four lines written
    // are four lines read.
    EXPECT_EQ(table.lines, (QStringList{u"庄司,ｼﾖｳｼﾞ"_qs, u"服部,ﾊﾂﾄﾘ"_qs, QString(), u"中谷,ﾅｶﾔ"_qs}));
    // The full-size つ matches because the table now holds ﾊﾂﾄﾘ; the key itself is not folded.
    EXPECT_EQ(searchNames(table, u"はつ"_qs), QStringList{u"服部"_qs});

    // The flag is still true from the first load, so this also shows that a failed load sets it to
    // false and doesn't merely leave it alone.
    const NameTable none = loadNameTable(dir.filePath(u"ない.csv"_qs), &opened);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(none.lines.isEmpty());
}

TEST(NameSearch, RealTableFindsCommonNames)
{
    bool opened = false;
    const NameTable table = loadNameTable(QStringLiteral(OZN_STAGE_DIR "/") + kNameTableFile, &opened);
    ASSERT_TRUE(opened);
    // An exact count: adding or removing a row in the staged table means changing this number too.
    EXPECT_EQ(table.lines.size(), 26704);
    EXPECT_TRUE(searchNames(table, u"たな"_qs).contains(u"田中"_qs));
    EXPECT_FALSE(searchNames(table, u"なか"_qs).contains(u"田中"_qs));
    EXPECT_EQ(searchNames(table, u"さと"_qs).count(u"佐藤"_qs), 1);
    EXPECT_EQ(searchNames(table, u"か゛"_qs), searchNames(table, u"が"_qs));
    EXPECT_TRUE(searchNames(table, u"しようじ"_qs).contains(u"庄司"_qs));
}

// ---- the window ----

class NameHelperWindow : public ::testing::Test {
protected:
    // The helper runs here without a main window. The box stands in for the name box, and the
    // helper knows it only through the connection below.
    void SetUp() override
    {
        nameBox = new QPlainTextEdit;
        helper = std::make_unique<NameSearchDialog>(fixture());
        // As the main window wires it.
        QObject::connect(helper.get(), &NameSearchDialog::namePicked, nameBox, [this](const QString &name) {
            // Recorded apart from the box, so a test can tell what was signalled from what the box
            // ended up holding.
            picked << name;
            addNameLine(nameBox, name);
        });
        helper->show();
    }
    // The helper goes first because its signal handler writes to the box. The box has no parent,
    // so it is deleted by hand.
    void TearDown() override
    {
        helper.reset();
        delete nameBox;
    }
    // Finds a key by its visible caption, which covers the two editing keys as well as the kana.
    // An unknown caption records a failure and gives null, which type() skips.
    QPushButton *key(const QString &caption)
    {
        for (QPushButton *b : helper->findChildren<QPushButton *>())
            if (b->text() == caption) return b;
        ADD_FAILURE() << "no key " << qPrintable(caption);
        return nullptr;
    }
    // Clicks one key per character, so the text may hold only what the keyboard offers. A voiced
    // letter such as べ has no key and is spelled へ゛.
    void type(const QString &kana)
    {
        for (QChar c : kana)
            if (QPushButton *b = key(QString(c))) b->click();
    }
    QLineEdit *reading() { return helper->findChild<QLineEdit *>(QStringLiteral("readingBox")); }
    QListView *list() { return helper->findChild<QListView *>(QStringLiteral("resultList")); }

    test::TempHome home;
    QPlainTextEdit *nameBox = nullptr;
    QStringList picked; // every namePicked, in order
    std::unique_ptr<NameSearchDialog> helper;
};

TEST_F(NameHelperWindow, KeyboardHasTheKanaTableFromRightToLeftThenTheMarks)
{
    // 46 kana from あ to ん and the two marks make 48 keys. Voiced and small kana are absent.
    const QString expected = u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん゛゜"_qs;
    ASSERT_EQ(nameSearchKeys().size(), 48);
    ASSERT_EQ(nameSearchKeys().join(QString()), expected);
    QPushButton *a = key(u"あ"_qs), *o = key(u"お"_qs), *ka = key(u"か"_qs), *n = key(u"ん"_qs),
                *dakuten = key(u"゛"_qs), *handakuten = key(u"゜"_qs);
    // Stops here if a key is absent, since the position checks below dereference all six.
    ASSERT_TRUE(a && o && ka && n && dakuten && handakuten);
    // あ heads the rightmost column, お ends it; か's column stands to its left.
    EXPECT_EQ(a->x(), o->x());
    EXPECT_LT(a->y(), o->y());
    EXPECT_LT(ka->x(), a->x());
    EXPECT_EQ(ka->y(), a->y());
    EXPECT_LT(n->x(), ka->x());
    EXPECT_LT(dakuten->x(), n->x());
    EXPECT_LT(dakuten->y(), handakuten->y());
}

TEST_F(NameHelperWindow, KeysAppendAndTheListFollows)
{
    type(u"たな"_qs);
    EXPECT_EQ(reading()->text(), u"たな"_qs);
    EXPECT_EQ(helper->results(), (QStringList{u"田中"_qs, u"田名部"_qs}));
    // The reading is now たなか, and 田名部 drops out because its reading goes on with ﾌﾞ.
    type(u"か"_qs);
    EXPECT_EQ(helper->results(), QStringList{u"田中"_qs});

    key(u"一つ消す"_qs)->click();
    EXPECT_EQ(reading()->text(), u"たな"_qs);
    EXPECT_EQ(helper->results(), (QStringList{u"田中"_qs, u"田名部"_qs}));

    // か and ゛ typed apart find what が finds.
    key(u"やり直し"_qs)->click();
    EXPECT_TRUE(reading()->text().isEmpty());
    type(u"わたなへ゛"_qs);
    EXPECT_EQ(helper->results(), QStringList{u"渡辺"_qs});

    // Deleting from an empty reading does nothing.
    key(u"やり直し"_qs)->click();
    key(u"一つ消す"_qs)->click();
    EXPECT_TRUE(reading()->text().isEmpty());

    // ﾅｶ stands inside the reading of 田中 but does not begin it. A reading without a match has to
    // leave the list empty, not showing earlier names.
    type(u"なか"_qs);
    EXPECT_TRUE(helper->results().isEmpty());
}

// A short first name must not make the list's columns too narrow for the longer ones.
TEST(NameHelperList, ColumnsFitTheLongestNameFound)
{
    // Both readings begin with ｻ, so a single key finds both names. The short one comes first, so
    // a column sized from the first row would be too narrow.
    NameSearchDialog helper(nameTableFromLines({u"堺,ｻｶｲ"_qs, u"佐々木小次郎,ｻｻｷｺｼﾞﾛｳ"_qs}));
    EXPECT_EQ(helper.objectName(), QStringLiteral("FormNAMESEARCH"));
    helper.show();
    helper.pressKey(u"さ"_qs);
    auto *view = helper.findChild<QListView *>(QStringLiteral("resultList"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(helper.results().size(), 2);
    const QFontMetrics fm(view->font());
    EXPECT_GE(view->gridSize().width(), fm.horizontalAdvance(u"佐々木小次郎"_qs));
    EXPECT_GE(view->gridSize().height(), fm.height());
}

TEST_F(NameHelperWindow, PickingAddsALineAndEmptiesTheReading)
{
    nameBox->setPlainText(u"山田"_qs);
    type(u"たなか"_qs);
    ASSERT_EQ(helper->results(), QStringList{u"田中"_qs});
    QListView *view = list();
    ASSERT_NE(view, nullptr);
    // The resize and the event run settle the list's layout before the cell's rectangle is read; a
    // stale rectangle would send the click to the wrong place.
    helper->resize(640, 560);
    QApplication::processEvents();
    const QRect cell = view->visualRect(view->model()->index(0, 0));
    ASSERT_TRUE(cell.isValid());
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // view.
    test::click(view->viewport(), cell.center());
    EXPECT_EQ(nameBox->toPlainText(), u"山田\n田中"_qs);
    EXPECT_TRUE(reading()->text().isEmpty());
    EXPECT_EQ(helper->results(), QStringList{u"田中"_qs}); // the list stays

    // Into an empty box the name is the whole text; Enter picks the current row.
    nameBox->clear();
    // The pick emptied the reading, so these two keys start a new search instead of extending たなか.
    type(u"さと"_qs);
    ASSERT_EQ(helper->results(), QStringList{u"佐藤"_qs});
    view->setCurrentIndex(view->model()->index(0, 0));
    test::sendKey(view, Qt::Key_Return);
    EXPECT_EQ(nameBox->toPlainText(), u"佐藤"_qs);
    EXPECT_EQ(picked, (QStringList{u"田中"_qs, u"佐藤"_qs}));
}

// ---- through the main window ----

class NameHelperCommand : public test::EditorWindowTest {
protected:
    // Writes the table into a temporary program folder and points the window at it. The table is
    // read when the command runs, not here, so a test may still remove the file or change the
    // folder afterwards.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        ASSERT_TRUE(writeTextLines(QDir(tables.path()).filePath(kNameTableFile), kFixtureLines).written);
        AppPaths paths;
        paths.programFolder = tables.path();
        window->setPaths(paths);
        provideInputHelpers(*window);
    }
    QTemporaryDir tables;
};

TEST_F(NameHelperCommand, ButtonOpensTheHelperAndAPickReachesTheNameFrame)
{
    ASSERT_TRUE(window->command(Command::NameSearch)->isEnabled());
    window->nameBox()->setPlainText(u"山田"_qs);
    bool seen = false;
    // Queued before the click, because the click returns only after the modal dialog has closed.
    test::whenModal<NameSearchDialog>([](NameSearchDialog *helper) {
        helper->pressKey(u"た"_qs);
        helper->pressKey(u"な"_qs);
        EXPECT_EQ(helper->results(), (QStringList{u"田中"_qs, u"田名部"_qs}));
        // Rows count from 0, so this picks 田名部.
        helper->pick(1);
    }, &seen);
    parts::nameSearchButton(*window)->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(window->nameBox()->toPlainText(), u"山田\n田名部"_qs);
    // The box parts lines with \n, the sheet's frame text with \r\n.
    EXPECT_EQ(frame(FrameSlot::Name).text, u"山田\r\n田名部"_qs);
    // Discarded when closed.
    EXPECT_EQ(window->findChild<NameSearchDialog *>(), nullptr);
}

TEST_F(NameHelperCommand, MissingTableIsReportedAndNothingOpens)
{
    QFile::remove(QDir(tables.path()).filePath(kNameTableFile));
    bool seen = false;
    test::whenModal<NameSearchDialog>([](NameSearchDialog *) {}, &seen);
    window->command(Command::NameSearch)->trigger();
    // No modal loop ran, so the queued check is still waiting. It has to run now, while the local
    // flag it points to exists; it finds no modal window and leaves the flag false.
    QApplication::processEvents();
    EXPECT_FALSE(seen);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown()[0].text.contains(kNameTableFile));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
}

TEST_F(NameHelperCommand, RealTableFromTheProgramFolder)
{
    AppPaths paths;
    // Replaces the temporary folder from SetUp, so the command reads the staged table.
    paths.programFolder = QStringLiteral(OZN_STAGE_DIR);
    window->setPaths(paths);
    test::whenModal<NameSearchDialog>([](NameSearchDialog *helper) {
        for (const char16_t *k : {u"た", u"な", u"か"}) helper->pressKey(QString::fromUtf16(k));
        // The row is looked up because the full table may list other names with this reading
        // before 田中.
        const int row = int(helper->results().indexOf(u"田中"_qs));
        // A failure leaves only this lambda. whenModal then closes the dialog, and the text check
        // at the end fails too.
        ASSERT_GE(row, 0);
        helper->pick(row);
    });
    window->command(Command::NameSearch)->trigger();
    EXPECT_EQ(window->nameBox()->toPlainText(), u"田中"_qs);
}

} // namespace
} // namespace ozn
