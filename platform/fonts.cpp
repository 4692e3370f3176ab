/*
 * Builds one table of the installed faces from fontconfig and answers every lookup from it.
 * Fontconfig supplies the names in all languages, while Qt's own family list decides which of them
 * Qt will recognise. The table is built on the first call and kept for the process, so fonts
 * installed later are not seen. QFontDatabase needs the GUI application object to exist before
 * that first call.
 */
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <fontconfig/fontconfig.h>

namespace ozn {
namespace {

struct FaceTable {
    QList<FaceInfo> faces;
    QHash<QString, int> byAnyName; // every family name in every language -> faces index
};

const FaceTable &table()
{
    static const FaceTable t = [] {
        FaceTable t;
        const QSet<QString> qtFamilies = [] {
            const QStringList l = QFontDatabase::families();
            return QSet<QString>(l.begin(), l.end());
        }();
        FcInit();
        FcPattern *pat = FcPatternCreate();
        // The empty pattern matches every font; the object set limits what is returned to the
        // names, their languages and the language coverage.
        FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, nullptr);
        FcFontSet *fs = FcFontList(nullptr, pat, os);
        QHash<QString, int> byName;
        for (int i = 0; fs && i < fs->nfont; ++i) {
            FcPattern *font = fs->fonts[i];
            QStringList names, langs;
            FcChar8 *s = nullptr;
            for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &s) == FcResultMatch; ++k)
                names << QString::fromUtf8(reinterpret_cast<const char *>(s));
            for (int k = 0; FcPatternGetString(font, FC_FAMILYLANG, k, &s) == FcResultMatch; ++k)
                langs << QString::fromUtf8(reinterpret_cast<const char *>(s));
            if (names.isEmpty()) continue;
            QString display = names.first();
            // The two lists run in parallel: langs[k] is the language of names[k]. The second
            // bound covers a font that gives fewer languages than names.
            for (int k = 0; k < names.size() && k < langs.size(); ++k)
                if (langs[k] == u"ja") { display = names[k]; break; }
            QString qt = display;
            for (const QString &n : names)
                if (qtFamilies.contains(n)) { qt = n; break; }
            FcLangSet *ls = nullptr;
            const bool ja = FcPatternGetLangSet(font, FC_LANG, 0, &ls) == FcResultMatch &&
                            FcLangSetHasLang(ls, reinterpret_cast<const FcChar8 *>("ja")) == FcLangEqual;
            int idx = byName.value(display, -1);
            // Fonts sharing a display name, such as a regular and a bold, become one entry. It
            // keeps the first font's Qt family and is vertical as soon as one of them covers
            // Japanese.
            if (idx < 0) {
                idx = static_cast<int>(t.faces.size());
                t.faces.append({display, qt, ja});
                byName.insert(display, idx);
            } else if (ja) {
                t.faces[idx].vertical = true;
            }
            for (const QString &n : names) t.byAnyName.insert(n, idx);
        }
        if (fs) FcFontSetDestroy(fs);
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
        // Sorted so that "the first face whose name contains ..." does not depend on the
        // order fontconfig happened to scan the font folders in.
        QList<int> order(t.faces.size());
        for (int i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](int a, int b) { return t.faces[a].name < t.faces[b].name; });
        QList<FaceInfo> sorted;
        QHash<int, int> moved;
        for (int i = 0; i < order.size(); ++i) {
            sorted.append(t.faces[order[i]]);
            moved.insert(order[i], i);
        }
        t.faces = sorted;
        // The name index still holds positions from before the sort. With B at 0 and A at 1, order
        // is {1, 0} and moved maps 1 to 0 and 0 to 1, so B's names now point to 1.
        for (auto it = t.byAnyName.begin(); it != t.byAnyName.end(); ++it) it.value() = moved.value(it.value());
        return t;
    }();
    return t;
}

} // namespace

const QList<FaceInfo> &installedFaces() { return table().faces; }

bool isFaceInstalled(const QString &name) { return table().byAnyName.contains(name); }

bool isVerticalFaceInstalled(const QString &name)
{
    const int idx = table().byAnyName.value(name, -1);
    return idx >= 0 && table().faces[idx].vertical;
}

QString qtFamilyFor(const QString &name)
{
    const int idx = table().byAnyName.value(name, -1);
    return idx >= 0 ? table().faces[idx].qtFamily : name;
}

QString fallbackGothicFace()
{
    // Returns the table's display name rather than the name searched for. With none of the three
    // installed, the first name is returned all the same.
    for (const QString &n : {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAゴシック"),
                             QStringLiteral("Noto Sans CJK JP")})
        if (isFaceInstalled(n)) return table().faces[table().byAnyName.value(n)].name;
    return QStringLiteral("ＭＳ ゴシック");
}

} // namespace ozn
