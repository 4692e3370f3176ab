#pragma once
// A paper's printer profile: one line of fixed columns that brings back the printer, the
// paper feed, the adjustments and the strip options each paper was last printed with.
// Reading and writing are driven by one table of columns (printer_profile.cpp).
#include <QDateTime>
#include <QString>

namespace ozn {

struct PrinterProfile {
    QDateTime savedAt;           // columns 1-19; informative only
    int paperIndexAtSave = 0;    // 30-31; informative only
    bool multiTag = false;       // 35-36 "連札印刷にする"
    QString tagCount;            // 37-39 "連札数", read back as a plain number
    bool orientationChanged = false; // 40-41 "印刷方向を変更する"
    bool centreFeed = false;     // 42-43 "中央に寄せて給紙するプリンタ"
    bool manualTray = false;     // 44-45 "手差しトレーから給紙"
    bool printMizuhiki = false;  // 46-47 "水引も印刷する"
    int paperChoiceIndex = 0;    // 48-49 position in the paper choice list
    QString horizontalMm;        // 50-54 "横方向", read back as a plain number
    QString verticalMm;          // 55-59 "縦方向"
    QString printerName;         // 61 to the end
};

// The fields of a line whose column could not be read (a flag other than 0 or 1, a date
// that is no date). Applying skips them.
enum ProfileField : unsigned {
    ProfileSavedAt = 1u << 0,
    ProfilePaperIndexAtSave = 1u << 1,
    ProfileMultiTag = 1u << 2,
    ProfileTagCount = 1u << 3,
    ProfileOrientationChanged = 1u << 4,
    ProfileCentreFeed = 1u << 5,
    ProfileManualTray = 1u << 6,
    ProfilePrintMizuhiki = 1u << 7,
    ProfilePaperChoiceIndex = 1u << 8,
    ProfileHorizontalMm = 1u << 9,
    ProfileVerticalMm = 1u << 10,
    ProfilePrinterName = 1u << 11,
};

struct ParsedProfile {
    bool present = false;   // false: the line is shorter than 60 characters (no profile)
    PrinterProfile profile;
    unsigned unreadable = 0; // ProfileField bits
    bool readable(ProfileField f) const { return present && !(unreadable & f); }
};

inline constexpr int kProfileMinimumLength = 60;

ParsedProfile parseProfile(const QString &line);
QString writeProfile(const PrinterProfile &profile);

} // namespace ozn
