// Saving and opening documents in a temporary data folder, with scripted prompts.
#include "documents/document_files.h"

#include "common/textfile.h"
#include "platform/prompts.h"
#include "sheet/version.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace ozn::test {
namespace {

const QString kMincho = QStringLiteral("IPA明朝");
const QString kGyosho = QStringLiteral("衡山毛筆フォント行書");
const QString kGothic = QStringLiteral("IPAゴシック");

// Each test gets its own home folder, data folder, environment and model, so documents saved by
// one test are not seen by another. Questions are answered from the script in prompts; with no
// answer queued, an overwrite question counts as No.
class DocumentFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data folder sits one level below the home folder, so a test can look in the parent
        // for files that landed outside it.
        data = home.path() + QStringLiteral("/熨斗紙_Data");
        QDir().mkpath(data);
        env.dataFolder = data;
        // FileLoad compares the frames' faces with this list. One frame in an unlisted face passes
        // silently, two raise the font message.
        env.verticalFaces = QStringList{kMincho, kGyosho, kGothic};
        model = defaultModel();
        // A listed face in each frame keeps the font message out of tests that count prompts.
        for (TextFrame &f : model.sheet.frames) f.faceName = kMincho;
    }

    // No width conversion happens here, so the caller gives the name as it stands on disk:
    // FileSave with "x" is checked through doc("ｘ").
    QString doc(const QString &name) const { return data + "/" + name; }
    // A file that cannot be opened reads as empty, so comparing two results proves something only
    // when one of them is known to hold data.
    QByteArray bytes(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes the bytes under exactly this name, bypassing the naming and encoding of FileSave. A
    // failed ASSERT leaves only this helper; the calling test runs on.
    void put(const QString &name, const QByteArray &b) const
    {
        QFile f(doc(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    // The single red row at y = 5 in a green field shows whether rows keep their order: flipped
    // top to bottom, the 20 rows would put it at y = 14.
    static QImage picture()
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(qRgb(10, 200, 30));
        for (int x = 0; x < 40; ++x) img.setPixel(x, 5, qRgb(255, 0, 0));
        return img;
    }
    // The scale counts in tenths, and 0 hides the picture. The offsets 12.5 and -3.25 have exact
    // binary values and opposite signs, so their written form is predictable and covers both sign
    // styles.
    void pastePicture(int scale)
    {
        model.sheet.image.picture = picture();
        model.sheet.image.scaleTenths = scale;
        model.sheet.image.imageTop = 12.5f;
        model.sheet.image.imageLeft = -3.25f;
    }
    QStringList messages() const
    {
        QStringList out;
        for (const PromptRecord &r : prompts.shown()) out << r.text;
        return out;
    }

    TempHome home;
    ScopedScriptedPrompts prompts;
    QString data;
    DocumentEnv env;
    Model model;
};

// A document written here byte for byte from the layout, not by the writer. The canonical
// one holds every value in the form the writer gives it.
QByteArray handWrittenDocument(bool canonical = false)
{
    // Each list entry becomes one line of the file, and the reader goes by position, so adding or
    // dropping an entry shifts the meaning of what follows it.
    QStringList l;
    // After the first line come the paper row, its height and width in millimetres, and the
    // mizuhiki kind. The size is stored beside the row so that the paper can still be found when
    // the table has changed.
    l << "14" << "5" << "257" << "364" << "3";
    // Frames 0..6: text, colour, face, size, layout kind.
    l << QStringLiteral("%%%上段右") << "255" << QStringLiteral("IPA明朝") << "30" << "0";
    // A placeholder for a text whose code page 932 bytes are spelled out below, which keeps this
    // one line independent of encodeCp932.
    l << "@@OMOTE@@" << "0" << QStringLiteral("衡山毛筆フォント行書") << "60" << "3";
    // Inside a value, #$%& stands for a comma, so this text opens as 左,側. The same mark is used in
    // the face name two frames further on.
    l << QStringLiteral("%%%左#$%&側") << "16711680" << QStringLiteral("IPAゴシック") << "31" << "2";
    // The leading @ is dropped on opening and not written back, so the canonical form has to leave
    // it out or the byte-for-byte comparison would fail.
    l << "%%%" << "10526880" << (canonical ? QStringLiteral("IPA明朝") : QStringLiteral("@IPA明朝")) << "24" << "3";
    // &%$# stands for a line break and each line of the text starts with its own %%%, so this
    // opens as 一行目, CR LF, 二行目. The two spaces at the end belong to the text and must survive.
    l << QStringLiteral("%%%一行目&%$#%%%二行目  ") << "0" << QStringLiteral("Face#$%&Name") << "33" << "1";
    l << QStringLiteral("%%%山田　太郎") << "0" << QStringLiteral("衡山毛筆フォント行書") << "49" << "3";
    l << QStringLiteral("%%%  先頭") << "65280" << QStringLiteral("IPA明朝") << "34" << "2";
    for (int i = 0; i < 6; ++i) l << "";
    // Frames 0..6: bold, interval, tag text, reserved.
    l << "True" << "3" << "%%%" << "0";
    // The middle line of this tag text is a lone #, directly followed by the line break mark &%$#.
    // The reader must find the mark without swallowing that #, giving 甲, # and 乙 on three lines.
    l << "False" << "0" << QStringLiteral("%%%甲&%$#%%%#&%$#%%%乙") << "0";
    l << "True" << "11" << "%%%" << "0";
    l << "False" << "20" << "%%%" << "0";
    // On opening, 1 and 0 are accepted for True and False. The writer gives the words, so the
    // canonical form uses them.
    l << (canonical ? "True" : "1") << "5" << "%%%" << "0";
    // The last value of a frame is carried through unchanged; 7 here and -3 below differ from the
    // usual 0, so a reader or writer that dropped it would be noticed.
    l << (canonical ? "False" : "0") << "3" << "%%%" << "7";
    l << "False" << "10" << "%%%" << "-3";
    // Positions, spaced form.
    l << " 12 " << " 34 " << " 0 " << " 0 " << " 0 " << " 0 " << " 0 " << " 40 "
      << " 0 " << " 0 " << "-5 " << " 150 " << " 0 " << " 0 ";
    // 5 head lines, 7 frames of 5 values, 6 empty lines, 7 frames of 4 values and 7 pairs of left
    // and top: 5 + 35 + 6 + 28 + 14 = 88. In the positions a number that is not negative has a
    // space where the minus would stand, and a space follows each number.
    EXPECT_EQ(l.size(), 88);
    QByteArray out;
    for (const QString &line : l) {
        if (line == "@@OMOTE@@") out += QByteArray("%%%\x8c\xe4\x8f\x6a"); // 御祝 in code page 932
        else out += encodeCp932(line);
        // The last line gets its CR LF too, as in a saved file.
        out += "\r\n";
    }
    return out;
}

TEST_F(DocumentFilesTest, HandWrittenDocumentOpensWithEveryField)
{
    put(QStringLiteral("手書き"), handWrittenDocument());
    // Differs from row 5 in the document, so the paper index expected below can only come from the
    // file.
    model.sheet.paperIndex = 2;
    const LoadOutcome r = FileLoad(model, QStringLiteral("手書き"), LoadMode::Normal, env);
    ASSERT_EQ(r.status, LoadStatus::Loaded);
    // Also shows that the looser spellings, the @ before a face and 1 or 0 for a truth value,
    // count as read.
    EXPECT_TRUE(r.unreadLines.isEmpty());
    EXPECT_TRUE(r.paperFound);
    EXPECT_FALSE(r.fontWarning); // one frame in an unknown face says nothing
    EXPECT_TRUE(prompts.shown().isEmpty()) << messages().join('|').toStdString();
    const Sheet &s = model.sheet;
    EXPECT_EQ(s.paperIndex, 5);
    EXPECT_EQ(s.mizuhikiKind, 3);
    // One entry for each frame in file order. The values vary between frames so that a reader
    // taking a line from the neighbouring frame is caught.
    struct Expect {
        QString text;
        Colour colour;
        QString face;
        int size, kind;
        bool bold;
        int interval;
        QString tag;
        int reserved, left, top;
    } e[7] = {
        {QStringLiteral("上段右"), 255, kMincho, 30, 0, true, 3, "", 0, 12, 34},
        {QStringLiteral("御祝"), 0, kGyosho, 60, 3, false, 0, QStringLiteral("甲\r\n#\r\n乙"), 0, 0, 0},
        {QStringLiteral("左,側"), 16711680, kGothic, 31, 2, true, 11, "", 0, 0, 0},
        {"", 10526880, kMincho, 24, 3, false, 20, "", 0, 0, 40},
        {QStringLiteral("一行目\r\n二行目  "), 0, QStringLiteral("Face,Name"), 33, 1, true, 5, "", 0, 0, 0},
        {QStringLiteral("山田　太郎"), 0, kGyosho, 49, 3, false, 3, "", 7, -5, 150},
        {QStringLiteral("  先頭"), 65280, kMincho, 34, 2, false, 10, "", -3, 0, 0},
    };
    for (int i = 0; i < kFrameCount; ++i) {
        const TextFrame &f = s.frames[i];
        // Adds the frame index to a failure, which the field comparisons below do not name.
        SCOPED_TRACE(i);
        EXPECT_EQ(f.text, e[i].text);
        EXPECT_EQ(f.colour, e[i].colour);
        EXPECT_EQ(f.faceName, e[i].face);
        EXPECT_EQ(f.sizePt, e[i].size);
        EXPECT_EQ(f.layoutKind, e[i].kind);
        EXPECT_EQ(f.bold, e[i].bold);
        EXPECT_EQ(f.intervalIndex, e[i].interval);
        EXPECT_EQ(f.tagText, e[i].tag);
        EXPECT_EQ(f.reserved, e[i].reserved);
        EXPECT_EQ(f.leftMm, e[i].left);
        EXPECT_EQ(f.topMm, e[i].top);
    }
    // No 手書き.files folder lies beside the document, and a document without one opens without a
    // picture.
    EXPECT_FALSE(r.pictureShown);
}

TEST_F(DocumentFilesTest, SavedFileIsCodePage932WithCrLf)
{
    model.sheet.frame(FrameSlot::Omotegaki).text = QStringLiteral("御祝");
    ASSERT_EQ(FileSave(model, QStringLiteral("x"), env).status, SaveStatus::Saved);
    const QByteArray b = bytes(doc(QStringLiteral("ｘ")));
    // The paper row 2 is followed by height 210 and width 297, in that order, then mizuhiki kind
    // 0.
    EXPECT_TRUE(b.startsWith("14\r\n2\r\n210\r\n297\r\n0\r\n"));
    EXPECT_TRUE(b.contains(QByteArray("\r\n%%%\x8c\xe4\x8f\x6a\r\n")));
    EXPECT_TRUE(b.endsWith(" 0 \r\n"));
    EXPECT_EQ(b.count("\r\n"), 88);
    // As many LF as CR LF means that no bare LF got in, for instance from a line break inside a
    // text.
    EXPECT_EQ(b.count('\n'), 88);
}

TEST_F(DocumentFilesTest, TextsRoundTrip)
{
    // The last three cases do not come back as they were typed: the file's own marks are not
    // escaped on saving, so a typed %%% vanishes, #$%& opens as a comma and &%$# as a line break.
    // The spaces at both ends of a text are kept.
    struct Case {
        QString saved, opened;
    } cases[] = {
        {QStringLiteral("一行目, 二\r\n三行目  "), QStringLiteral("一行目, 二\r\n三行目  ")},
        {QStringLiteral("  先頭と末尾  "), QStringLiteral("  先頭と末尾  ")},
        {QStringLiteral("a%%%b"), QStringLiteral("ab")},
        {QStringLiteral("a#$%&b"), QStringLiteral("a,b")},
        {QStringLiteral("a&%$#b"), QStringLiteral("a\r\nb")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        model.sheet.frame(FrameSlot::Name).text = c.saved;
        // Tag texts go through the same marks as frame texts, so both are given the same string
        // and must open alike.
        model.sheet.frame(FrameSlot::UpperLeft).tagText = c.saved;
        model.sheet.frame(FrameSlot::LowerLeft).faceName = QStringLiteral("Face, Italic");
        // From the second case on, the document of the previous case is in the way and the
        // overwrite question needs a Yes.
        prompts.answer(true);
        ASSERT_EQ(FileSave(model, QStringLiteral("rt"), env).status, SaveStatus::Saved);
        // Loads into a fresh model, since the saving one already holds the expected face and would
        // hide a field that was not read.
        Model other = defaultModel();
        ASSERT_EQ(FileLoad(other, QStringLiteral("ｒｔ"), LoadMode::Normal, env).status, LoadStatus::Loaded);
        EXPECT_EQ(other.sheet.frame(FrameSlot::Name).text, c.opened);
        EXPECT_EQ(other.sheet.frame(FrameSlot::UpperLeft).tagText, c.opened);
        EXPECT_EQ(other.sheet.frame(FrameSlot::LowerLeft).faceName, QStringLiteral("Face, Italic"));
    }
}

TEST_F(DocumentFilesTest, NamesBecomeFullWidthAndOverwritingAsks)
{
    model.sheet.frame(FrameSlot::Name).text = QStringLiteral("一回目");
    // The name is made full-width before it touches the disk, and the outcome reports the name
    // that was used. No document of that name exists yet, so nothing is asked.
    SaveOutcome r = FileSave(model, QStringLiteral("abc"), env);
    EXPECT_EQ(r.status, SaveStatus::Saved);
    EXPECT_EQ(r.name, QStringLiteral("ａｂｃ"));
    EXPECT_TRUE(QFileInfo(doc(QStringLiteral("ａｂｃ"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(doc("abc")));
    EXPECT_TRUE(prompts.shown().isEmpty());
    // Kept to prove that a refused overwrite leaves the old bytes alone and an accepted one
    // changes them.
    const QByteArray first = bytes(doc(QStringLiteral("ａｂｃ")));

    // No: nothing is written.
    model.sheet.frame(FrameSlot::Name).text = QStringLiteral("二回目");
    // No answer is queued, which counts as No. The full-width name given here and the half-width
    // abc given before lead to the same document.
    r = FileSave(model, QStringLiteral("ａｂｃ"), env);
    EXPECT_EQ(r.status, SaveStatus::Cancelled);
    // The count must hold before first() is called, because first() on an empty list is undefined.
    ASSERT_EQ(prompts.shown().size(), 1);
    const PromptRecord q = prompts.shown().first();
    EXPECT_EQ(q.kind, PromptKind::Question);
    EXPECT_EQ(q.caption, QStringLiteral("保　存"));
    EXPECT_EQ(q.text, QStringLiteral("ａｂｃ は既に存在します\n上書き保存しますか？"));
    EXPECT_EQ(q.icon, PromptIcon::Warning);
    EXPECT_EQ(bytes(doc(QStringLiteral("ａｂｃ"))), first);

    // Yes: the new sheet replaces it.
    prompts.answer(true);
    EXPECT_EQ(FileSave(model, QStringLiteral("abc"), env).status, SaveStatus::Saved);
    EXPECT_NE(bytes(doc(QStringLiteral("ａｂｃ"))), first);

    // Opening by the name as it was typed finds the full-width document.
    Model m = defaultModel();
    const LoadOutcome l = FileLoad(m, QStringLiteral("abc"), LoadMode::Normal, env);
    EXPECT_EQ(l.status, LoadStatus::Loaded);
    EXPECT_EQ(l.name, QStringLiteral("ａｂｃ"));
    EXPECT_EQ(m.sheet.frame(FrameSlot::Name).text, QStringLiteral("二回目"));
}

TEST_F(DocumentFilesTest, CharactersBeyondCp932AreKeptInUtf8)
{
    // 髙 and 﨑 do fit code page 932; 𠮷 and 𩸽 do not, and a single such character moves the whole
    // document to UTF-8.
    const QString name = QString::fromUtf8("𠮷田\r\n𩸽 髙﨑");
    const QString tags = QString::fromUtf8("(20BB7)\r\n𡈽");
    const QString face = QString::fromUtf8("𠮷Face, Bold");
    model.sheet.frame(FrameSlot::Name).text = name;
    model.sheet.frame(FrameSlot::Name).tagText = tags;
    model.sheet.frame(FrameSlot::LowerLeft).faceName = face;
    model.sheet.frame(FrameSlot::Omotegaki).text = QStringLiteral("御祝");
    ASSERT_EQ(FileSave(model, QStringLiteral("ki"), env).status, SaveStatus::Saved);
    // The change of encoding is not announced to the user.
    EXPECT_TRUE(prompts.shown().isEmpty()) << messages().join('|').toStdString();
    const QByteArray b = bytes(doc(QStringLiteral("ｋｉ")));
    // The literal is split because a hex escape takes as many hex digits as follow it: written in
    // one piece, \xBF14 would be read as a single oversized character.
    EXPECT_TRUE(b.startsWith("\xEF\xBB\xBF" "14\r\n"));
    EXPECT_TRUE(isStrictUtf8(b));
    // The marks and the %%% at each line start are the same in UTF-8; only the encoding of the
    // characters differs.
    EXPECT_TRUE(b.contains(QString::fromUtf8("\r\n%%%𠮷田&%$#%%%𩸽 髙﨑\r\n").toUtf8()));
    EXPECT_EQ(b.count("\r\n"), 88);
    EXPECT_EQ(b.count('\n'), 88);

    Model other = defaultModel();
    const LoadOutcome l = FileLoad(other, QStringLiteral("ｋｉ"), LoadMode::Normal, env);
    ASSERT_EQ(l.status, LoadStatus::Loaded);
    EXPECT_TRUE(l.unreadLines.isEmpty());
    EXPECT_EQ(other.sheet.frame(FrameSlot::Name).text, name);
    EXPECT_EQ(other.sheet.frame(FrameSlot::Name).tagText, tags);
    EXPECT_EQ(other.sheet.frame(FrameSlot::LowerLeft).faceName, face);
    EXPECT_EQ(other.sheet.frame(FrameSlot::Omotegaki).text, QStringLiteral("御祝"));

    // Saved again unchanged, the same bytes; once the texts fit, code page 932 again.
    prompts.answer(true);
    // The encoding is worked out again at each save from the texts, and the byte-order mark must
    // not pile up or end up inside the first line.
    ASSERT_EQ(FileSave(other, QStringLiteral("ｋｉ"), env).status, SaveStatus::Saved);
    EXPECT_EQ(bytes(doc(QStringLiteral("ｋｉ"))), b);
    other.sheet.frame(FrameSlot::Name).text = QString::fromUtf8("吉田 髙﨑");
    other.sheet.frame(FrameSlot::Name).tagText.clear();
    // Text, tag text and face name each held a character outside code page 932. All three have to
    // be replaced, as one left over would keep the document in UTF-8.
    other.sheet.frame(FrameSlot::LowerLeft).faceName = kMincho;
    prompts.answer(true);
    ASSERT_EQ(FileSave(other, QStringLiteral("ｋｉ"), env).status, SaveStatus::Saved);
    const QByteArray again = bytes(doc(QStringLiteral("ｋｉ")));
    EXPECT_FALSE(again.startsWith("\xEF\xBB\xBF"));
    // 髙 and 﨑 are written as FB FC and FA B1, their codes among the extended characters of code
    // page 932.
    EXPECT_TRUE(again.contains(QByteArray("\r\n%%%\x8b\x67\x93\x63 \xfb\xfc\xfa\xb1\r\n")));
}

TEST_F(DocumentFilesTest, UserCharactersStayInCp932)
{
    // The two private-use characters are the ends of the range that code page 932 sets aside for
    // user-defined characters.
    const QString name = QStringLiteral("\uE000山\uE757");
    model.sheet.frame(FrameSlot::Name).text = name;
    ASSERT_EQ(FileSave(model, QStringLiteral("gaiji"), env).status, SaveStatus::Saved);
    const QByteArray b = bytes(doc(QStringLiteral("ｇａｉｊｉ")));
    EXPECT_FALSE(b.startsWith("\xEF\xBB\xBF"));
    // Lead bytes F0 to F9 with 188 trail bytes each give 10 x 188 = 1880 codes, so U+E000 maps to
    // F0 40 and U+E000 + 1879 = U+E757 to F9 FC. Since both fit, no UTF-8 is needed.
    EXPECT_TRUE(b.contains(QByteArray("\r\n%%%\xF0\x40\x8e\x52\xF9\xFC\r\n")));
    Model other = defaultModel();
    ASSERT_EQ(FileLoad(other, QStringLiteral("ｇａｉｊｉ"), LoadMode::Normal, env).status, LoadStatus::Loaded);
    EXPECT_EQ(other.sheet.frame(FrameSlot::Name).text, name);
}

TEST_F(DocumentFilesTest, OldCp932DocumentIsRewrittenByteForByte)
{
    // The canonical form is required here: the other one opens to the same sheet, but its @ and
    // its 1 and 0 would be rewritten in the writer's own form.
    const QByteArray old = handWrittenDocument(true);
    put(QStringLiteral("古い控え"), old);
    model.sheet.paperIndex = 2;
    const LoadOutcome l = FileLoad(model, QStringLiteral("古い控え"), LoadMode::Normal, env);
    ASSERT_EQ(l.status, LoadStatus::Loaded);
    // A line that was not read would be replaced by the model's own value on saving, so the
    // comparison below has meaning only when nothing was left unread.
    ASSERT_TRUE(l.unreadLines.isEmpty());
    prompts.answer(true);
    ASSERT_EQ(FileSave(model, QStringLiteral("古い控え"), env).status, SaveStatus::Saved);
    EXPECT_EQ(bytes(doc(QStringLiteral("古い控え"))), old);
}

TEST_F(DocumentFilesTest, EitherEncodingOpensAndTheListShowsBoth)
{
    // A document whose texts all fit, written in UTF-8 by another tool, with and without
    // the byte-order mark, opens as its code page 932 twin.
    const QByteArray cp932 = handWrittenDocument(true);
    // Decoding the known bytes gives one text to store in three ways, so the documents differ in
    // encoding alone.
    const QString text = decodeCp932(cp932);
    put(QStringLiteral("ａ"), cp932);
    put(QStringLiteral("ｂ"), "\xEF\xBB\xBF" + text.toUtf8());
    put(QStringLiteral("ｃ"), text.toUtf8());
    // A document's name, too, may hold a character that code page 932 lacks.
    put(QString::fromUtf8("𠮷田様"), "\xEF\xBB\xBF" + text.toUtf8());
    QStringList listed = listDocuments(data);
    // Sorting frees the test from the order in which the folder is listed. 𠮷 begins with the unit
    // D842 and ａ is FF41, so 𠮷田様 comes first.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QString::fromUtf8("𠮷田様"), QStringLiteral("ａ"), QStringLiteral("ｂ"),
                                   QStringLiteral("ｃ")}));
    Model first = defaultModel();
    ASSERT_EQ(FileLoad(first, QStringLiteral("ａ"), LoadMode::Normal, env).status, LoadStatus::Loaded);
    for (const QString &n : listed) {
        SCOPED_TRACE(n.toStdString());
        Model m = defaultModel();
        const LoadOutcome l = FileLoad(m, n, LoadMode::Normal, env);
        ASSERT_EQ(l.status, LoadStatus::Loaded);
        EXPECT_TRUE(l.unreadLines.isEmpty());
        EXPECT_EQ(m.sheet.paperIndex, first.sheet.paperIndex);
        for (int s = 0; s < kFrameCount; ++s) {
            EXPECT_EQ(m.sheet.frames[s].text, first.sheet.frames[s].text);
            EXPECT_EQ(m.sheet.frames[s].faceName, first.sheet.frames[s].faceName);
            EXPECT_EQ(m.sheet.frames[s].tagText, first.sheet.frames[s].tagText);
        }
    }
    // The loop only shows that the documents agree with each other; this ties them to a known
    // text, so that all being wrong in the same way would fail.
    EXPECT_EQ(first.sheet.frame(FrameSlot::Omotegaki).text, QStringLiteral("御祝"));
}

TEST_F(DocumentFilesTest, NamesNeverLeaveTheDataFolder)
{
    // Dots, slashes and the backslash become ．, ／ and ￥ like other half-width characters, and none
    // of these separates folders. What was a path is left as one plain file name.
    const SaveOutcome r = FileSave(model, QStringLiteral("../x/.y\\z"), env);
    EXPECT_EQ(r.status, SaveStatus::Saved);
    EXPECT_EQ(r.name, QStringLiteral("．．／ｘ／．ｙ￥ｚ"));
    EXPECT_TRUE(QFileInfo(doc(r.name)).isFile());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(DocumentFilesTest, EmptyBlankAndUnusableNamesAreRefused)
{
    // Empty, blank in either width, a control character, and too long: 90 letters become 90
    // full-width ones of 3 bytes each in UTF-8, 270 bytes, where many file systems allow 255 for a
    // name.
    const QString names[] = {"", "   ", QStringLiteral("　　"), QString("a\tb"), QString(90, u'a')};
    for (const QString &n : names) {
        // Without this the messages would add up and the count of one would hold for the first
        // name only.
        prompts.clear();
        const SaveOutcome r = FileSave(model, n, env);
        EXPECT_EQ(r.status, SaveStatus::Refused) << n.toStdString();
        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("保　存"));
        EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    }
    // The prompts of the last name are still there: a refusal is a plain message, not a question
    // the user could confirm.
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Message);
    EXPECT_TRUE(QDir(data).entryList(QDir::Files).isEmpty());
    // A folder of the program is never taken for a document.
    QDir().mkpath(doc(QStringLiteral("簡易包装紙画像")));
    prompts.clear();
    // The width conversion leaves these kanji alone, so the name meets the existing folder itself.
    // It is refused outright, without an overwrite question.
    EXPECT_EQ(FileSave(model, QStringLiteral("簡易包装紙画像"), env).status, SaveStatus::Refused);
    EXPECT_TRUE(QFileInfo(doc(QStringLiteral("簡易包装紙画像"))).isDir());
}

TEST_F(DocumentFilesTest, AnUnwritableFolderIsSaid)
{
    // Saving does not create the data folder. The failure message names the document by its
    // full-width name.
    env.dataFolder = data + "/missing";
    const SaveOutcome r = FileSave(model, QStringLiteral("a"), env);
    EXPECT_EQ(r.status, SaveStatus::Failed);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("ａ を保存できませんでした"));
}

TEST_F(DocumentFilesTest, PaperByRowThenByDimensions)
{
    model.sheet.paperIndex = 2;
    ASSERT_EQ(FileSave(model, QStringLiteral("紙"), env).status, SaveStatus::Saved);

    Model m = defaultModel();
    // Row 0 is not the expected result, so a load that left the paper alone would be noticed.
    m.sheet.paperIndex = 0;
    FileLoad(m, QStringLiteral("紙"), LoadMode::Normal, env);
    EXPECT_EQ(m.sheet.paperIndex, 2);

    // Row 2 changed; rows 5 and 7 now hold 210 x 297: the last one wins.
    m = defaultModel();
    m.sheet.paperIndex = 0;
    // The stored row still exists but is no longer 210 x 297, so it is rejected and the table is
    // searched by size instead.
    m.paperTable[2].heightMm = "100";
    m.paperTable[5].heightMm = "210";
    m.paperTable[5].widthMm = "297";
    // Table entries are texts and compared as numbers: a leading space, a decimal part of zero and
    // a trailing unit do not prevent a match, so " 210.0" by "297mm" equals 210 x 297.
    m.paperTable[7].heightMm = " 210.0";
    m.paperTable[7].widthMm = "297mm";
    FileLoad(m, QStringLiteral("紙"), LoadMode::Normal, env);
    EXPECT_EQ(m.sheet.paperIndex, 7);
    // With row 7 out of the way, row 5 is the only match left.
    m.paperTable[7].heightMm = "273";
    m.sheet.paperIndex = 0;
    FileLoad(m, QStringLiteral("紙"), LoadMode::Normal, env);
    EXPECT_EQ(m.sheet.paperIndex, 5);
    EXPECT_TRUE(prompts.shown().isEmpty());

    // No row: the message names the stored size and the paper stays.
    m.paperTable[5].heightMm = "257";
    // Neither the stored row 2 nor a row found earlier, so that the paper staying put can be told
    // from a lucky match.
    m.sheet.paperIndex = 4;
    const LoadOutcome r = FileLoad(m, QStringLiteral("紙"), LoadMode::Normal, env);
    EXPECT_FALSE(r.paperFound);
    EXPECT_EQ(m.sheet.paperIndex, 4);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("熨斗紙サイズ 縦210 x 横297 は設定から削除されています"));
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("開　く"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
}

// Changing the paper resizes the frames first, then the file's values are applied. In a normal
// load the file's sizes therefore win, as the hand-written document shows; with KeepTexts the
// sizes from the paper change remain.
TEST_F(DocumentFilesTest, ThePaperChangeSizesFramesForTheNewPaperBeforeTheFileSays)
{
    // Keep-texts on another paper: the kept frames take the new paper's sizes.
    model.sheet.paperIndex = 5;
    ASSERT_EQ(FileSave(model, QStringLiteral("B4"), env).status, SaveStatus::Saved);
    Model m = defaultModel();
    // A size that neither paper would give, so any resizing is visible.
    m.sheet.frame(FrameSlot::Name).sizePt = 10;
    FileLoad(m, QStringLiteral("B4"), LoadMode::KeepTexts, env);
    EXPECT_EQ(m.sheet.paperIndex, 5);
    // The load moved the paper from the default row to row 5, and 61 is the size this frame gets
    // on it. KeepTexts does not take the size from the file.
    EXPECT_EQ(m.sheet.frame(FrameSlot::Name).sizePt, 61);
    // The same paper: nothing is resized.
    m.sheet.frame(FrameSlot::Name).sizePt = 10;
    // The model is already on row 5, so the load changes no paper and the 10 survives.
    FileLoad(m, QStringLiteral("B4"), LoadMode::KeepTexts, env);
    EXPECT_EQ(m.sheet.frame(FrameSlot::Name).sizePt, 10);
}

TEST_F(DocumentFilesTest, PictureIsStoredBesideTheDocument)
{
    pastePicture(15);
    const SaveOutcome r = FileSave(model, QStringLiteral("絵"), env);
    EXPECT_TRUE(r.pictureWritten);
    // The picture lives in a folder named after the document with .files added; overwriting or
    // deleting the document has to take care of this folder as well.
    const QString folder = doc(QStringLiteral("絵.files"));
    EXPECT_TRUE(QFileInfo(folder + "/Image0.bmp").isFile());
    // BM is the signature at the start of a BMP file, which shows that the content matches the
    // extension.
    EXPECT_TRUE(bytes(folder + "/Image0.bmp").startsWith("BM"));
    // One empty line, the scale, the top and the left offset, then three empty lines. Numbers use
    // the same spaced form as the positions in the document: " 15 " but "-3.25 ".
    EXPECT_EQ(bytes(folder + "/Image0.ini"), QByteArray("\r\n 15 \r\n 12.5 \r\n-3.25 \r\n\r\n\r\n\r\n"));
    // Nothing else is left in the data folder.
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("絵"), QStringLiteral("絵.files")}));

    Model m = defaultModel();
    const LoadOutcome l = FileLoad(m, QStringLiteral("絵"), LoadMode::Normal, env);
    EXPECT_TRUE(l.pictureShown);
    EXPECT_EQ(m.sheet.image.scaleTenths, 15);
    EXPECT_FLOAT_EQ(m.sheet.image.imageTop, 12.5f);
    EXPECT_FLOAT_EQ(m.sheet.image.imageLeft, -3.25f);
    // The size must be right before pixel() is called, as a coordinate outside the picture is
    // invalid.
    ASSERT_EQ(m.sheet.image.picture.size(), QSize(40, 20));
    EXPECT_EQ(m.sheet.image.picture.pixel(3, 5), qRgb(255, 0, 0));
    EXPECT_EQ(m.sheet.image.picture.pixel(3, 6), qRgb(10, 200, 30));
}

TEST_F(DocumentFilesTest, HiddenPictureIsNotSavedAndOverwritingRemovesTheOldFolder)
{
    // Scale 0 hides the picture, so although the model holds one, no picture folder is written.
    pastePicture(0);
    FileSave(model, QStringLiteral("隠"), env);
    EXPECT_FALSE(QFileInfo::exists(doc(QStringLiteral("隠.files"))));
    Model m = defaultModel();
    // The receiving model already shows a picture. Opening a document without one must clear it,
    // or the old picture would appear on the wrong sheet.
    m.sheet.image.picture = picture();
    m.sheet.image.scaleTenths = 10;
    EXPECT_FALSE(FileLoad(m, QStringLiteral("隠"), LoadMode::Normal, env).pictureShown);
    EXPECT_TRUE(m.sheet.image.picture.isNull());

    pastePicture(10);
    FileSave(model, QStringLiteral("上書"), env);
    ASSERT_TRUE(QFileInfo::exists(doc(QStringLiteral("上書.files/Image0.bmp"))));
    // The document is now saved without a picture. If its old .files folder stayed, the next load
    // would bring the removed picture back.
    model.sheet.image = PastedImage();
    prompts.answer(true);
    FileSave(model, QStringLiteral("上書"), env);
    EXPECT_FALSE(QFileInfo::exists(doc(QStringLiteral("上書.files"))));
    EXPECT_FALSE(FileLoad(m, QStringLiteral("上書"), LoadMode::Normal, env).pictureShown);
}

TEST_F(DocumentFilesTest, AFailedPictureLeavesThePreviousDocumentWhole)
{
    pastePicture(10);
    FileSave(model, QStringLiteral("前"), env);
    // Document and picture are both recorded, because a save that fails halfway must leave neither
    // of them changed.
    const QByteArray before = bytes(doc(QStringLiteral("前")));
    const QByteArray picBefore = bytes(doc(QStringLiteral("前.files/Image0.bmp")));
    // Something in the way of the new picture's folder.
    put(QStringLiteral(".前.files.saving"), "in the way");
    model.sheet.frame(FrameSlot::Name).text = QStringLiteral("新しい");
    // With Yes given, the file blocking .前.files.saving is what makes the save fail. The new
    // picture is prepared under that temporary name, before the finished document and picture are
    // replaced.
    prompts.answer(true);
    EXPECT_EQ(FileSave(model, QStringLiteral("前"), env).status, SaveStatus::Failed);
    EXPECT_EQ(bytes(doc(QStringLiteral("前"))), before);
    EXPECT_EQ(bytes(doc(QStringLiteral("前.files/Image0.bmp"))), picBefore);
}

// With KeepTexts the text, colour, face, size and layout kind of each frame stay as on screen.
// Bold, interval, tag text, reserved value, positions, paper, mizuhiki and picture come from the
// file.
TEST_F(DocumentFilesTest, KeepTextsTakesEverythingButTheTexts)
{
    for (TextFrame &f : model.sheet.frames) {
        f.text = QStringLiteral("ファイル");
        f.colour = 255;
        f.faceName = kGothic;
        f.sizePt = 40;
        f.layoutKind = 1;
        f.bold = true;
        f.intervalIndex = 7;
        f.tagText = QStringLiteral("札");
        f.reserved = 2;
        f.leftMm = 20;
        f.topMm = 30;
    }
    model.sheet.paperIndex = 4;
    model.sheet.mizuhikiKind = 6;
    pastePicture(12);
    FileSave(model, QStringLiteral("Ctrl"), env);

    Model m = defaultModel();
    for (TextFrame &f : m.sheet.frames) {
        f.text = QStringLiteral("画面");
        f.colour = 0;
        f.faceName = kMincho;
        f.layoutKind = 2;
    }
    // The same paper as in the file. On a different one the frames would be resized and the 17 set
    // below would not survive.
    m.sheet.paperIndex = 4;
    for (TextFrame &f : m.sheet.frames) f.sizePt = 17;
    const LoadOutcome r = FileLoad(m, QStringLiteral("Ｃｔｒｌ"), LoadMode::KeepTexts, env);
    ASSERT_EQ(r.status, LoadStatus::Loaded);
    for (const TextFrame &f : m.sheet.frames) {
        EXPECT_EQ(f.text, QStringLiteral("画面"));
        EXPECT_EQ(f.colour, 0u);
        EXPECT_EQ(f.faceName, kMincho);
        EXPECT_EQ(f.sizePt, 17);
        EXPECT_EQ(f.layoutKind, 2);
        EXPECT_TRUE(f.bold);
        EXPECT_EQ(f.intervalIndex, 7);
        EXPECT_EQ(f.tagText, QStringLiteral("札"));
        EXPECT_EQ(f.reserved, 2);
        EXPECT_EQ(f.leftMm, 20);
        EXPECT_EQ(f.topMm, 30);
    }
    EXPECT_EQ(m.sheet.paperIndex, 4);
    EXPECT_EQ(m.sheet.mizuhikiKind, 6);
    EXPECT_TRUE(r.pictureShown);
    EXPECT_EQ(m.sheet.image.scaleTenths, 12);
}

TEST_F(DocumentFilesTest, MissingOldFormatAndFontMessages)
{
    LoadOutcome r = FileLoad(model, QStringLiteral("無い"), LoadMode::Normal, env);
    EXPECT_EQ(r.status, LoadStatus::Missing);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("無い は存在しません"));
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("開　く"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    // A folder is no document either.
    QDir().mkpath(doc(QStringLiteral("フォルダ")));
    // The path exists, but only a regular file counts as a document.
    EXPECT_EQ(FileLoad(model, QStringLiteral("フォルダ"), LoadMode::Normal, env).status, LoadStatus::Missing);
    EXPECT_EQ(FileLoad(model, QStringLiteral("../x"), LoadMode::Normal, env).status, LoadStatus::Missing);

    prompts.clear();
    // The first line is a text instead of the number a current document begins with, and that is
    // enough to stop the load with its own status.
    put(QStringLiteral("古い"), encodeCp932(QStringLiteral("OrizenファイルVer6\r\n5\r\n")));
    pastePicture(10);
    model.sheet.frame(FrameSlot::Name).text = QStringLiteral("そのまま");
    r = FileLoad(model, QStringLiteral("古い"), LoadMode::Normal, env);
    EXPECT_EQ(r.status, LoadStatus::OldFormat);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("このファイルは互換性のない以前のバージョンの「Orizen」で保存されています\nファイルを開くことができません"));
    // This caption is written without the wide space that the other opening messages have.
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("開く"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Error);
    EXPECT_EQ(model.sheet.frame(FrameSlot::Name).text, QStringLiteral("そのまま"));
    // The frames keep their texts after a refused old document, but the pasted picture is no
    // longer shown.
    EXPECT_FALSE(isPictureShown(model.sheet));

    // Two frames in faces this computer lacks: the font message.
    model.sheet.frames[0].faceName = QStringLiteral("無いフォント");
    // The second unlisted face is what triggers the message; the hand-written document, with one,
    // opens silently.
    model.sheet.frames[1].faceName = QStringLiteral("ｍｓ 明朝");
    FileSave(model, QStringLiteral("字"), env);
    prompts.clear();
    r = FileLoad(model, QStringLiteral("字"), LoadMode::Normal, env);
    EXPECT_TRUE(r.fontWarning);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("このPCに以前のフォントがインストールされていません。\n正しく表示できない場合があります"));
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Orizen30"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::None);
    // The missing face is kept by name rather than replaced, so saving again does not lose the
    // document's choice of font.
    EXPECT_EQ(model.sheet.frames[0].faceName, QStringLiteral("無いフォント"));
    // Face names are compared exactly.
    env.verticalFaces = QStringList{kMincho.toLower()};
    // The list now holds ipa明朝, which differs from IPA明朝 in case alone, and that already counts as
    // a missing face.
    model.sheet.frames[0].faceName = kMincho;
    model.sheet.frames[1].faceName = kMincho;
    prompts.answer(true);
    FileSave(model, QStringLiteral("字"), env);
    EXPECT_TRUE(FileLoad(model, QStringLiteral("字"), LoadMode::Normal, env).fontWarning);
}

// Damaged content is not refused: these files open as Loaded, and each value is cut, limited or
// left at its default so that the sheet stays within its bounds.
TEST_F(DocumentFilesTest, HostileFilesNeitherCrashNorHang)
{
    // The fixed seed yields the same bytes on each run, so a failure can be repeated.
    QRandomGenerator rng(20261216);
    QByteArray random(200000, '\0');
    for (char &c : random) c = static_cast<char>(rng.bounded(256));
    QByteArray longLine = "14\r\n2\r\n210\r\n297\r\n0\r\n%%%";
    // 10 MiB in a single line makes the reader cut the text and shows up any step whose cost grows
    // faster than the length.
    longLine += QByteArray(10 * 1024 * 1024, 'A');
    longLine += "\r\n";
    // 81 is a lead byte with no trail byte before the line end; it must not swallow the CR, or the
    // lines after it would shift. 82 FF is an invalid pair on the colour line, and FC FC FC stands
    // in the face line.
    QByteArray badCp932 = "14\r\n2\r\n210\r\n297\r\n0\r\n%%%\x81\r\n\x82\xff\r\n\xfc\xfc\xfc\r\n";
    // A paper row of 1048576 nines and a mizuhiki kind of 9999999999 both exceed a 32-bit integer.
    QByteArray digits = "14\r\n" + QByteArray(1 << 20, '9') + "\r\n210\r\n297\r\n9999999999\r\n";
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"random", random}, {"longline", longLine}, {"badcp932", badCp932}, {"digits", digits}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // These names are stored in half-width, which FileSave would not do; FileLoad finds such a
        // document as well.
        put(QString::fromLatin1(c.name), c.bytes);
        Model m = defaultModel();
        const LoadOutcome r = FileLoad(m, QString::fromLatin1(c.name), LoadMode::Normal, env);
        EXPECT_EQ(r.status, LoadStatus::Loaded);
        EXPECT_GE(m.sheet.paperIndex, 0);
        // Indexes must lie below their count since they select table entries, while lengths and
        // sizes may equal their maximum.
        EXPECT_LT(m.sheet.paperIndex, kPaperRows);
        EXPECT_GE(m.sheet.mizuhikiKind, 0);
        EXPECT_LT(m.sheet.mizuhikiKind, kMizuhikiKindCount);
        for (const TextFrame &f : m.sheet.frames) {
            EXPECT_LE(f.text.size(), kMaxFrameTextLength);
            EXPECT_LE(f.tagText.size(), kMaxTagTextLength);
            EXPECT_LE(f.faceName.size(), kMaxFaceNameLength);
            EXPECT_GE(f.sizePt, kMinFrameSizePt);
            EXPECT_LE(f.sizePt, kMaxFrameSizePt);
            EXPECT_GE(f.layoutKind, 0);
            EXPECT_LE(f.layoutKind, 3);
            EXPECT_GE(f.intervalIndex, 0);
            EXPECT_LT(f.intervalIndex, kIntervalCount);
            // A colour has three bytes, so nothing may be set above bit 23.
            EXPECT_LE(f.colour, 0xFFFFFFu);
        }
    }
    Model m = defaultModel();
    FileLoad(m, QStringLiteral("longline"), LoadMode::Normal, env);
    EXPECT_EQ(m.sheet.frames[0].text, QString(kMaxFrameTextLength, u'A'));
    FileLoad(m, QStringLiteral("badcp932"), LoadMode::Normal, env);
    // The dangling lead byte decodes to one replacement character, and the text ends there instead
    // of running into the next line.
    EXPECT_EQ(m.sheet.frames[0].text, QString(QChar(0xFFFD)));
    EXPECT_EQ(m.sheet.frames[0].colour, 0u); // the undecodable colour line kept its value

    // A placement file with absurd numbers beside a real picture.
    pastePicture(10);
    FileSave(model, QStringLiteral("置"), env);
    const QString ini = doc(QStringLiteral("置.files/Image0.ini"));
    // Scales are limited to 1 to 20 tenths, so 1000000000 gives 20 and -5 gives 1, not the 0 that
    // would hide the picture. NaN reads as 0, -1e9 stops at the e and gives -1, and larger offsets
    // end at kMaxPlacementOffset. With no readable number, 10, 0 and 0 remain.
    struct Placement {
        QByteArray bytes;
        int scale;
        float top, left;
    } placements[] = {
        {"\r\n 1000000000 \r\n NaN \r\n-1e9 \r\n", 20, 0, -1},
        {"\r\n-5 \r\n 99999999999 \r\n-99999999999 \r\n", 1, kMaxPlacementOffset, -kMaxPlacementOffset},
        {"\xff\xfe\r\n\x81", 10, 0, 0},
    };
    for (const Placement &p : placements) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(p.bytes);
        // QFile buffers what is written; the file has to be closed before FileLoad reads it by its
        // path.
        f.close();
        // A fresh model for each case keeps the placement of the previous one from passing for a
        // default.
        Model pm = defaultModel();
        const LoadOutcome r = FileLoad(pm, QStringLiteral("置"), LoadMode::Normal, env);
        EXPECT_TRUE(r.pictureShown);
        EXPECT_EQ(pm.sheet.image.scaleTenths, p.scale);
        EXPECT_FLOAT_EQ(pm.sheet.image.imageTop, p.top);
        EXPECT_FLOAT_EQ(pm.sheet.image.imageLeft, p.left);
    }
    // A picture file that is no picture: no picture, nothing else harmed.
    QFile bmp(doc(QStringLiteral("置.files/Image0.bmp")));
    ASSERT_TRUE(bmp.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bmp.write(random.left(5000));
    bmp.close();
    Model pm = defaultModel();
    // The count below is meant for this one load.
    prompts.clear();
    const LoadOutcome damaged = FileLoad(pm, QStringLiteral("置"), LoadMode::Normal, env);
    EXPECT_FALSE(damaged.pictureShown);
    // An unreadable picture does not fail the load; the document opens and the outcome reports the
    // picture separately.
    EXPECT_EQ(damaged.status, LoadStatus::Loaded);
    // ... and it is said, as pasting that file would say it.
    EXPECT_TRUE(damaged.pictureUnreadable);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, mainWindowTitle() + QStringLiteral(" では読み込めないファイルです"));
    EXPECT_EQ(prompts.shown()[0].caption, mainWindowTitle());
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
}

TEST_F(DocumentFilesTest, StartupDocumentAndListAndDelete)
{
    pastePicture(10);
    FileSave(model, QStringLiteral("起動時読込"), env);
    // The model still has its picture, so both documents get a .files folder, and the list must
    // leave those out too.
    FileSave(model, QStringLiteral("b"), env);
    put(QStringLiteral("notes.txt"), "x");
    put(QStringLiteral(".hidden"), "x");
    QDir().mkpath(doc(QStringLiteral("簡易包装紙画像")));
    QDir().mkpath(doc(QStringLiteral("MEIBO")));
    QStringList listed = listDocuments(data);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("起動時読込"), QStringLiteral("ｂ")}));

    // Deleting takes the document's picture folder along, and only its own: the one of 起動時読込
    // stays.
    EXPECT_TRUE(deleteDocument(data, QStringLiteral("ｂ")));
    EXPECT_FALSE(QFileInfo::exists(doc(QStringLiteral("ｂ"))));
    EXPECT_FALSE(QFileInfo::exists(doc(QStringLiteral("ｂ.files"))));
    EXPECT_TRUE(QFileInfo::exists(doc(QStringLiteral("起動時読込.files"))));
    // A folder is not a document, so the call reports failure and removes nothing.
    EXPECT_FALSE(deleteDocument(data, QStringLiteral("簡易包装紙画像")));
    EXPECT_TRUE(QFileInfo(doc(QStringLiteral("簡易包装紙画像"))).isDir());
    EXPECT_EQ(listDocuments(data), (QStringList{QStringLiteral("起動時読込")}));
}

TEST(DocumentSearch, ConversionsFindNames)
{
    // The name matches if it contains the search text as typed or in one of its converted forms.
    // The order of letters counts, so いあ is not found in あいう.
    struct Case {
        const char *name, *text;
        bool hit;
    } cases[] = {
        {"あいう", "ｱｲｳ", true},     // full-width, then hiragana
        {"ＡＢＣ", "ABC", true},     // half-width
        {"ABC", "ＡＢＣ", true},     // full-width
        {"Yamada Taro", "yamada", true},
        {"yamada taro", "Yamada Taro", true}, // title case
        {"アイウ", "あい", true},     // katakana
        {"あいう", "イウ", true},     // hiragana
        {"ｱｲｳ", "あい", true},       // both sides to full-width, then hiragana
        {"あいう", "いあ", false},
        {"山田", "田中", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nameMatches(QString::fromUtf8(c.name), QString::fromUtf8(c.text)), c.hit) << c.name << " / " << c.text;
}

TEST(DocumentSearch, StepsThroughHitsAndWraps)
{
    // Hits lie at 0, 2 and 4 with other entries between, which tells a step to the next hit from a
    // step to the next entry.
    const QStringList names = {"a1", "b", "a2", "c", "a3"};
    SearchStep s = searchDocuments(names, -1, "a"); // nothing selected: from the last entry on
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.selected, 0);
    s = searchDocuments(names, s.selected, "a");
    EXPECT_EQ(s.selected, 2);
    s = searchDocuments(names, s.selected, "a");
    EXPECT_EQ(s.selected, 4);
    // From index 4, the last entry, the search goes on at 0, where a1 is a hit.
    s = searchDocuments(names, s.selected, "a");
    EXPECT_EQ(s.selected, 0);

    // The single hit already selected: not found, the selection stays.
    s = searchDocuments(names, 3, "c");
    // The search looks at the other four entries and does not count the one it started from.
    EXPECT_FALSE(s.found);
    EXPECT_EQ(s.selected, 3);
    // Nothing found with nothing selected: the last entry is selected all the same.
    s = searchDocuments(names, -1, "z");
    EXPECT_FALSE(s.found);
    // A selection of -1 is first turned into the last index, 4, and stays there when no entry
    // matches.
    EXPECT_EQ(s.selected, 4);
    // An empty list has no last entry, so -1 is returned as it came.
    EXPECT_EQ(searchDocuments({}, -1, "a").selected, -1);
}

} // namespace
} // namespace ozn::test
