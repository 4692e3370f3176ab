// The helper tables and the manual in the staged program folder, read by the name helper's
// and the variant converter's own readers.
#include "common/textfile.h"
#include "common/widths.h"
#include "editor/name_search.h"
#include "editor/variant_search.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace ozn;

// OZN_STAGE_DIR must be a string literal from the build, since it is joined to the slash at
// compile time.
QString staged(const QString &name) { return QStringLiteral(OZN_STAGE_DIR "/") + name; }

// Loaded on the first call and then shared by the tests of this program, which must therefore only
// read it. A table that comes out too short is caught by the size check in
// EveryLineIsANameWithHalfWidthReadings.
const NameTable &nameTable()
{
    static const NameTable table = loadNameTable(staged(kNameTableFile));
    return table;
}

const VariantTable &variantTable()
{
    static const VariantTable table = loadVariantTable(staged(kVariantTableFile));
    return table;
}

// The names the name helper lists for a typed reading, in table order.
QStringList search(const QString &hiragana) { return searchNames(nameTable(), hiragana); }

// The variant group the converter offers for a character.
QString variantsOf(const QString &c)
{
    // A negative line number means the character is in no group. The empty string returned then
    // fails the checks that look for a variant in it.
    const int line = findVariantLine(variantTable(), c);
    return line < 0 ? QString() : variantTable().lines[line];
}

TEST(HelperTables, FilesAreCrLfInOneEncoding)
{
    // The variant table holds forms beyond code page 932 (𠮷), so it is UTF-8 with its mark.
    const struct {
        const char *name;
        ozn::TextEncoding encoding;
    } files[] = {{"name_db.csv", ozn::TextEncoding::Cp932}, {"ijitai_db.csv", ozn::TextEncoding::Utf8}};
    for (const auto &file : files) {
        const QString name = QString::fromLatin1(file.name);
        QFile f(staged(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.name;
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n")) << file.name;
        // Equal counts mean that no line feed stands without its carriage return.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << file.name;
        // Compares two truths, so the mark must be present in the UTF-8 file and absent from the
        // code page 932 file.
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), file.encoding == ozn::TextEncoding::Utf8) << file.name;
        // The reader is left to choose between the two encodings, and its choice must match the
        // table above.
        const ozn::TextReadResult read = ozn::readTextLines(staged(name), ozn::TextDecoding::Utf8OrCp932);
        EXPECT_EQ(read.undecodable, 0) << file.name;
        EXPECT_EQ(read.encoding, file.encoding) << file.name;
    }
}

TEST(NameTable, EveryLineIsANameWithHalfWidthReadings)
{
    ASSERT_GT(nameTable().lines.size(), 20000);
    QSet<QString> names;
    for (const QString &line : nameTable().lines) {
        const QStringList fields = line.split(',');
        ASSERT_GE(fields.size(), 2) << qPrintable(line);
        EXPECT_FALSE(names.contains(fields[0])) << "listed twice: " << qPrintable(fields[0]);
        // One character of U+4E00 to U+9FFF is enough, so names mixed with kana pass. The test
        // goes by UTF-16 units, so a character stored as a surrogate pair does not count.
        const bool kanji = std::any_of(fields[0].begin(), fields[0].end(), [](QChar c) {
            return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
        });
        EXPECT_TRUE(kanji) << "a name without kanji: " << qPrintable(fields[0]);
        names.insert(fields[0]);
        // Field 0 is the name and the rest are readings. A trailing comma would give an empty last
        // field and fail.
        for (int i = 1; i < fields.size(); ++i) {
            ASSERT_FALSE(fields[i].isEmpty()) << qPrintable(line);
            // The range runs from ｦ to ﾟ and includes the separate voicing marks, so だ is written
            // as the two characters ﾀﾞ. Blanks, full-width kana and ASCII are refused.
            for (QChar c : fields[i])
                ASSERT_TRUE(c.unicode() >= 0xFF66 && c.unicode() <= 0xFF9F) << qPrintable(line);
        }
    }
}

TEST(NameTable, ReadingsFindTheirNames)
{
    struct Case {
        const char16_t *reading;
        const char16_t *name;
        bool found;
    };
    // A reading matches from its start: たな finds 田中 but なか does not. Voicing counts, so すすき misses
    // 鈴木, yet a separately typed ゛ works like the voiced letter, and a full-size よ finds 庄司.
    const Case cases[] = {
        {u"たな", u"田中", true},         {u"たなか", u"田中", true},       {u"なか", u"田中", false},
        {u"さと", u"佐藤", true},         {u"わたなべ", u"渡辺", true},     {u"わたなへ゛", u"渡辺", true},
        {u"たかはし", u"高橋", true},     {u"すすき", u"鈴木", false},     {u"すずき", u"鈴木", true},
        {u"しようじ", u"庄司", true},     {u"ひろし", u"博", true},         {u"さいとう", u"斎藤", true},
    };
    for (const Case &c : cases) {
        const QStringList found = search(QString::fromUtf16(c.reading));
        EXPECT_EQ(found.contains(QString::fromUtf16(c.name)), c.found)
            << qPrintable(QString::fromUtf16(c.reading)) << " " << qPrintable(QString::fromUtf16(c.name));
    }
}

TEST(NameTable, CommonNamesComeFirst)
{
    const QStringList found = search(u"さとう"_qs);
    ASSERT_FALSE(found.isEmpty());
    // Results keep the table's order, so this holds only while 佐藤 stands before the other names
    // read さとう in the file.
    EXPECT_EQ(found.indexOf(u"佐藤"_qs), 0);
    const QStringList tanaka = search(u"たなか"_qs);
    EXPECT_LT(tanaka.indexOf(u"田中"_qs), 3);
}

TEST(VariantTable, FamilyNameCharactersOfferTheirVariants)
{
    struct Case {
        const char16_t *character;
        const char16_t *variants;   // all of them must be on the character's line
    };
    // Several groups are looked up from more than one member, such as 高 and 髙, because each must
    // lead to the same line.
    const Case cases[] = {
        {u"高", u"高髙"}, {u"髙", u"高髙"}, {u"沢", u"沢澤"}, {u"辺", u"辺邊邉"}, {u"斉", u"斉斎齋齊"},
        {u"浜", u"浜濱"}, {u"島", u"島嶋嶌"}, {u"崎", u"崎﨑"}, {u"国", u"国國"}, {u"桜", u"桜櫻"},
        {u"竜", u"竜龍"}, {u"広", u"広廣"}, {u"豊", u"豊豐"}, {u"籠", u"籠篭"}, {u"神", u"神\uFA19"},
        {u"塚", u"塚\uFA10"}, {u"吉", u"吉𠮷"}, {u"𠮷", u"吉𠮷"}, {u"土", u"土𡈽"}, {u"崎", u"崎﨑嵜"},
    };
    for (const Case &c : cases) {
        const QString line = variantsOf(QString::fromUtf16(c.character));
        // Goes by whole characters held as strings, because 𠮷 takes two UTF-16 units and would not
        // fit in one QChar.
        for (const QString &v : textCharacters(QString::fromUtf16(c.variants)))
            EXPECT_TRUE(line.contains(v)) << qPrintable(QString::fromUtf16(c.character)) << " lacks "
                                          << qPrintable(v) << " in " << qPrintable(line);
    }
}

TEST(VariantTable, CommonFormLeadsAndGroupsDoNotOverlap)
{
    for (const char16_t *common : {u"高", u"沢", u"辺", u"浜", u"島", u"崎", u"国", u"桜", u"吉", u"土"}) {
        const QString c = QString::fromUtf16(common);
        EXPECT_TRUE(variantsOf(c).startsWith(c)) << qPrintable(c);
    }
    // Kept across all lines, so it reports a character that is in two groups as well as one
    // repeated within a group.
    QSet<uint> seen;
    int beyond = 0;
    for (const QString &line : variantTable().lines) {
        // Code points rather than UTF-16 units: 吉𠮷 counts as two characters, the least that offers
        // a choice.
        const QList<uint> chars = line.toUcs4();
        EXPECT_GE(chars.size(), 2) << qPrintable(line);
        // Stays true until the first form beyond code page 932 and never turns back within the
        // line. For 吉𠮷 it is true at 吉 and false after 𠮷; the reverse order would fail at 吉, which
        // fits after one that did not.
        bool fits = true;
        for (uint c : chars) {
            EXPECT_FALSE(seen.contains(c)) << "in two groups: " << qPrintable(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1));
            seen.insert(c);
            const bool f = ozn::fitsCp932(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1));
            // Forms beyond code page 932 come after every form it holds.
            EXPECT_FALSE(f && !fits) << qPrintable(line);
            fits = fits && f;
            if (!f) ++beyond;
        }
        // The order check alone would accept a line made up wholly of forms beyond the code page.
        // One UTF-16 unit is enough here, as code page 932 has no character outside the basic
        // plane.
        EXPECT_TRUE(ozn::fitsCp932(line.left(1))) << qPrintable(line);
    }
    // Makes sure the order check above had such forms to work on.
    EXPECT_GT(beyond, 2);
    // Different characters in Japanese stay apart.
    EXPECT_FALSE(variantsOf(u"瀕"_qs).contains(u'浜'));
    EXPECT_FALSE(variantsOf(u"後"_qs).contains(u'后'));
}

TEST(Manual, IsOneSelfContainedJapanesePage)
{
    QFile f(staged("hlp.htm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains("<html", Qt::CaseInsensitive));
    EXPECT_TRUE(html.contains(u"説明書"_qs));
    // Searches the whole text, so an address merely shown to the reader fails as well. The two
    // entries with // catch links that leave out the scheme.
    for (const char *remote : {"http://", "https://", "src=\"//", "href=\"//", "@import"})
        EXPECT_FALSE(html.contains(QLatin1String(remote))) << remote;
    // The manual speaks of the things staff meet.
    for (const char16_t *topic : {u"印刷", u"短冊", u"名簿", u"表書き", u"水引", u"簡易包装", u"お助け入力", u"異体字"})
        EXPECT_TRUE(html.contains(QString::fromUtf16(topic))) << qPrintable(QString::fromUtf16(topic));
}

} // namespace
