#pragma once
// The program's version and the texts built from it.
#include <QString>

#ifndef OZN_MAJOR_VERSION
#define OZN_MAJOR_VERSION 30
#endif
#ifndef OZN_MINOR_VERSION
#define OZN_MINOR_VERSION 1
#endif

namespace ozn {

inline constexpr int kMajorVersion = OZN_MAJOR_VERSION;
inline constexpr int kMinorVersion = OZN_MINOR_VERSION;

// The main window's title and the caption of its message boxes: "Orizen30".
inline QString mainWindowTitle() { return QStringLiteral("Orizen") + QString::number(kMajorVersion); }

// The version label: "Ver. 30.01" followed by three spaces.
inline QString versionLabelText()
{
    return QStringLiteral("Ver. ") + QString::number(kMajorVersion) + u'.' +
           QStringLiteral("%1").arg(kMinorVersion, 2, 10, QLatin1Char('0')) + QStringLiteral("   ");
}

} // namespace ozn
