#pragma once
// Installed font faces, named as a Japanese user sees them whatever the process locale.
#include <QString>
#include <QStringList>

namespace ozn {

struct FaceInfo {
    QString name;      // the Japanese family name when the face has one, else its first name
    QString qtFamily;  // the family name Qt lists it under in this process
    bool vertical;     // supports the Japanese writing system, so has a vertical form
};

// Every installed face once, in the system's order (sorted by name, as the font lists show them).
const QList<FaceInfo> &installedFaces();
// True when a face of that name (in any of its languages) is installed.
bool isFaceInstalled(const QString &name);
bool isVerticalFaceInstalled(const QString &name);
// The family to hand to Qt for a face name in any language; the name itself when unknown.
QString qtFamilyFor(const QString &name);
// The face that stands in for "ＭＳ ゴシック": IPAゴシック, then Noto Sans CJK JP.
QString fallbackGothicFace();

} // namespace ozn
