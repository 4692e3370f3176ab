// Builds the two helper tables of the name box from Debian's data packages:
//   name_db.csv   written name, then every reading in half-width katakana (mecab-ipadic)
//   ijitai_db.csv one group of interchangeable characters per line (Unihan, jinmeiyō
//                 pairs and the hand-kept family-name groups), the most common form first
// Both with CR LF, in code page 932, or in UTF-8 with a byte-order mark when a line holds a
// character code page 932 cannot (a variant such as 𠮷, a name with a JIS X 0212 kanji).
//   ozn_make_tables <folder> <Noun.name.csv> <Unihan_Variants.txt.bz2>
//                   <Unihan_OtherMappings.txt.bz2> <family_name_variants.txt>
#include "common/textfile.h"
#include "common/widths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <bzlib.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

QString fromEucJp(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == iconv_t(-1))
        return {};
    QByteArray out(bytes.size() * 2 + 16, '\0');
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = bytes.size();
    char *dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1)) {
            if (errno == E2BIG)
                break;
            ++in;   // skip a byte that is no EUC-JP
            --inLeft;
        }
    }
    iconv_close(cd);
    out.truncate(dst - out.data());
    return QString::fromUtf8(out);
}

QByteArray readBzip2(const QString &path)
{
    QByteArray out;
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        return out;
    int err = BZ_OK;
    BZFILE *bz = BZ2_bzReadOpen(&err, f, 0, 0, nullptr, 0);
    char buf[65536];
    while (err == BZ_OK) {
        const int n = BZ2_bzRead(&err, bz, buf, sizeof buf);
        if (n > 0)
            out.append(buf, n);
    }
    BZ2_bzReadClose(&err, bz);
    std::fclose(f);
    return out;
}

bool isHalfWidthKatakana(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.unicode() < 0xFF66 || c.unicode() > 0xFF9F)
            return false;
    return true;
}

bool hasKanji(const QString &s)
{
    for (QChar c : s)
        if ((c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xF900 && c.unicode() <= 0xFAFF)
            || (c.unicode() >= 0x3400 && c.unicode() <= 0x4DBF))
            return true;
    return false;
}

// name_db.csv: one line per written name, commonest names (lowest word cost) first.
QStringList nameTable(const QString &nounNamePath, QHash<uint, int> &charUse)
{
    QFile file(nounNamePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    struct Entry {
        int cost = INT32_MAX;
        std::map<QString, int> readings;   // reading -> lowest cost
    };
    QHash<QString, Entry> names;
    const QStringList lines = fromEucJp(file.readAll()).split('\n');
    for (const QString &line : lines) {
        const QStringList f = line.trimmed().split(',');
        if (f.size() < 12 || f[6] != QStringLiteral("人名"))
            continue;
        if (f[7] != QStringLiteral("姓") && f[7] != QStringLiteral("名"))
            continue;
        const QString name = f[0];
        const QString reading = ozn::toHalfWidth(ozn::hiraganaToKatakana(f[11]));
        // The helper finds how a name is written in kanji; names in kana alone are typed
        // as they are read.
        if (name.isEmpty() || !hasKanji(name) || !isHalfWidthKatakana(reading))
            continue;
        const int cost = f[3].toInt();
        Entry &e = names[name];
        e.cost = std::min(e.cost, cost);
        auto it = e.readings.find(reading);
        if (it == e.readings.end() || it->second > cost)
            e.readings[reading] = cost;
    }
    std::vector<std::pair<int, QString>> order;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        order.emplace_back(it->cost, it.key());
        for (QChar c : it.key())
            ++charUse[c.unicode()];
    }
    std::sort(order.begin(), order.end());
    QStringList out;
    for (const auto &[cost, name] : order) {
        std::vector<std::pair<int, QString>> readings;
        for (const auto &[r, c] : names[name].readings)
            readings.emplace_back(c, r);
        std::sort(readings.begin(), readings.end());
        QString line = name;
        for (const auto &r : readings)
            line += ',' + r.second;
        out << line;
    }
    return out;
}

uint codePointOf(const QString &token)
{
    // "U+9AD9" or "U+9AD9<kSource"
    static const QRegularExpression re(QStringLiteral("^U\\+([0-9A-F]{4,6})"));
    const auto m = re.match(token);
    return m.hasMatch() ? m.captured(1).toUInt(nullptr, 16) : 0;
}

QString charOf(uint cp) { return QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1); }

bool isIdeograph(uint cp)
{
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF)
           || cp == 0x3005 || (cp >= 0x20000 && cp <= 0x3134F);
}

// A kanji code page 932 holds (JIS X 0208 or the Windows extensions).
bool isCp932Kanji(uint cp) { return isIdeograph(cp) && ozn::fitsCp932(charOf(cp)); }

struct Groups {
    QHash<uint, uint> parent;
    uint find(uint x)
    {
        if (!parent.contains(x))
            parent[x] = x;
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    }
    void join(uint a, uint b)
    {
        if (!isCp932Kanji(a) || !isCp932Kanji(b) || a == b)
            return;
        a = find(a);
        b = find(b);
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    }
    // A form beyond code page 932 joins the group of a code page 932 kanji, once: it never
    // links two groups, so the groups stay what the code page 932 forms make them.
    void attach(uint kanji, uint extra)
    {
        if (!isCp932Kanji(kanji) || isCp932Kanji(extra) || !isIdeograph(extra) || parent.contains(extra))
            return;
        parent[extra] = find(kanji);
    }
};

QStringList variantTable(const QString &variantsPath, const QString &mappingsPath, const QString &familyPath,
                         const QHash<uint, int> &charUse)
{
    QSet<uint> joyo, jinmeiyo, jis0213;
    std::vector<std::pair<uint, uint>> sure;       // pairs that are the same character in Japan
    std::vector<std::pair<uint, uint>> semantic;   // pairs that dictionaries call interchangeable
    const QStringList mappingLines = QString::fromUtf8(readBzip2(mappingsPath)).split('\n');
    for (const QString &line : mappingLines) {
        const QStringList f = line.split('\t');
        if (f.size() < 3)
            continue;
        const uint cp = codePointOf(f[0]);
        if (f[1] == QLatin1String("kJIS0213")) {
            jis0213.insert(cp);
        } else if (f[1] == QLatin1String("kJoyoKanji")) {
            joyo.insert(cp);
        } else if (f[1] == QLatin1String("kJinmeiyoKanji")) {
            const int colon = f[2].indexOf(':');
            if (colon < 0)
                jinmeiyo.insert(cp);
            else
                sure.emplace_back(cp, codePointOf(f[2].mid(colon + 1)));   // old form : standard form
        }
    }
    const QStringList variantLines = QString::fromUtf8(readBzip2(variantsPath)).split('\n');
    for (const QString &line : variantLines) {
        const QStringList f = line.split('\t');
        if (f.size() < 3 || line.startsWith('#'))
            continue;
        // Simplified forms are other characters to a Japanese reader (后 is no 後), so
        // those fields are left out.
        const bool shape = f[1] == QLatin1String("kZVariant");
        if (!shape && f[1] != QLatin1String("kSemanticVariant"))
            continue;
        const uint from = codePointOf(f[0]);
        for (const QString &token : f[2].split(' ', Qt::SkipEmptyParts))
            (shape ? sure : semantic).emplace_back(from, codePointOf(token));
    }

    QSet<QPair<uint, uint>> excluded;
    std::vector<std::pair<uint, uint>> curated;
    QFile family(familyPath);
    if (family.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(family.readAll()).split('\n')) {
            QString t = line.trimmed();
            if (t.isEmpty() || t.startsWith('#'))
                continue;
            const bool exclude = t.startsWith('!');
            if (exclude)
                t = t.mid(1);
            const QList<uint> cps = t.toUcs4();
            for (uint cp : cps) {
                if (exclude) {
                    excluded.insert({cps.front(), cp});
                    excluded.insert({cp, cps.front()});
                } else {
                    sure.emplace_back(cps.front(), cp);
                    curated.emplace_back(cps.front(), cp);
                }
            }
        }
    }

    // The Windows code page's compatibility kanji (塚, 神, 﨑 ...) are shapes of the unified
    // ones they decompose to.
    for (uint cp = 0xF900; cp <= 0xFAFF; ++cp) {
        const QString unified = charOf(cp).normalized(QString::NormalizationForm_D);
        if (unified.size() == 1 && unified != charOf(cp))
            sure.emplace_back(cp, unified.at(0).unicode());
    }

    const auto standard = [&](uint cp) { return joyo.contains(cp) || jinmeiyo.contains(cp); };
    Groups groups;
    for (const auto &[a, b] : sure)
        if (!excluded.contains({a, b}))
            groups.join(a, b);
    // A dictionary's "interchangeable" pair counts only as a standard form and a rare form
    // of it; two standard characters (浜 and 瀕) stay apart.
    for (const auto &[a, b] : semantic)
        if (!excluded.contains({a, b}) && standard(a) != standard(b))
            groups.join(a, b);

    // Forms beyond code page 932: those of the hand-kept list, then those Japanese fonts
    // know (JIS X 0213) that the variant data links to a code page 932 kanji.
    for (const auto &[a, b] : curated) {
        groups.attach(a, b);
        groups.attach(b, a);
    }
    for (const auto &[a, b] : sure) {
        if (excluded.contains({a, b}))
            continue;
        if (jis0213.contains(b))
            groups.attach(a, b);
        if (jis0213.contains(a))
            groups.attach(b, a);
    }

    QHash<uint, QList<uint>> members;
    for (auto it = groups.parent.cbegin(); it != groups.parent.cend(); ++it)
        members[groups.find(it.key())].append(it.key());

    auto tier = [&](uint cp) {
        if (!isCp932Kanji(cp))
            return 5;   // beyond code page 932: offered after every form it holds
        if (joyo.contains(cp))
            return 0;
        if (jinmeiyo.contains(cp))
            return 1;
        const QByteArray sjis = ozn::encodeCp932(charOf(cp));
        const uint code = sjis.size() == 2 ? (uint(uchar(sjis[0])) << 8) | uchar(sjis[1]) : 0xFFFF;
        if (code < 0x989F)
            return 2;   // JIS level 1
        if (code < 0xEB00)
            return 3;   // JIS level 2
        return 4;       // the Windows extensions
    };
    std::vector<std::pair<QByteArray, QString>> lines;
    for (QList<uint> group : members) {
        if (group.size() < 2)
            continue;
        std::sort(group.begin(), group.end(), [&](uint a, uint b) {
            const int ta = tier(a), tb = tier(b);
            if (ta != tb)
                return ta < tb;
            const int ua = charUse.value(a), ub = charUse.value(b);
            if (ua != ub)
                return ua > ub;
            if (ta == 5)
                return a < b;
            return ozn::encodeCp932(charOf(a)) < ozn::encodeCp932(charOf(b));
        });
        QString line;
        for (uint cp : group)
            line += charOf(cp);
        lines.emplace_back(ozn::encodeCp932(line.left(1)), line);
    }
    std::sort(lines.begin(), lines.end());
    QStringList out;
    for (const auto &l : lines)
        out << l.second;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <folder> <Noun.name.csv> <Unihan_Variants.txt.bz2> "
                             "<Unihan_OtherMappings.txt.bz2> <family_name_variants.txt>\n", argv[0]);
        return 2;
    }
    const QDir dir(QFile::decodeName(argv[1]));
    QHash<uint, int> charUse;
    const QStringList names = nameTable(QFile::decodeName(argv[2]), charUse);
    const QStringList variants = variantTable(QFile::decodeName(argv[3]), QFile::decodeName(argv[4]),
                                              QFile::decodeName(argv[5]), charUse);
    if (names.size() < 1000 || variants.size() < 100) {
        std::fprintf(stderr, "source data incomplete: %lld names, %lld variant groups\n",
                     qlonglong(names.size()), qlonglong(variants.size()));
        return 1;
    }
    const auto a = ozn::writeTextLines(dir.filePath("name_db.csv"), names, ozn::TextWriting::Cp932OrUtf8);
    const auto b = ozn::writeTextLines(dir.filePath("ijitai_db.csv"), variants, ozn::TextWriting::Cp932OrUtf8);
    if (!a.written || !b.written || a.replaced || b.replaced) {
        std::fprintf(stderr, "cannot write the tables\n");
        return 1;
    }
    return 0;
}
