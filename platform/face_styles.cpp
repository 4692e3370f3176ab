/*
 * Sorts a face into Sans or Serif by looking for telltale words in its names, then orders two
 * fixed font lists by that answer. Anything without such a word counts as Serif.
 */
#include "platform/face_styles.h"

#include "platform/fonts.h"

namespace ozn {
namespace {

const QStringList kSerifFaces = {QStringLiteral("IPA明朝"), QStringLiteral("IPAex明朝"),
                                 QStringLiteral("Noto Serif CJK JP")};
const QStringList kSansFaces = {QStringLiteral("IPAゴシック"), QStringLiteral("IPAexゴシック"),
                                QStringLiteral("Noto Sans CJK JP")};

bool looksSans(const QString &name)
{
    static const char16_t *const kMarks[] = {u"ゴシック", u"ゴチック", u"丸ゴ", u"角ゴ", u"gothic",
                                             u"sans",     u"maru",     u"kaku", u"黒体"};
    for (const char16_t *m : kMarks)
        if (name.contains(QString::fromUtf16(m), Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

FaceStyle faceStyleOf(const QString &faceName)
{
    const QString plain = faceName.startsWith(u'@') ? faceName.mid(1) : faceName;
    // The Qt family is tested too, so a face whose given name holds no mark can still be Sans
    // through its other name.
    return looksSans(plain) || looksSans(qtFamilyFor(plain)) ? FaceStyle::Sans : FaceStyle::Serif;
}

QStringList fallbackFaces(const QString &faceName)
{
    // Both lists are returned for either style; only their order differs.
    return faceStyleOf(faceName) == FaceStyle::Sans ? kSansFaces + kSerifFaces : kSerifFaces + kSansFaces;
}

} // namespace ozn
