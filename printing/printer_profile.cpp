#include "printing/printer_profile.h"

#include "common/numbers.h"

#include <cmath>

namespace ozn {

namespace {

enum class Form {
    Stamp,       // yyyy/MM/dd HH:mm:ss
    Fixed,       // a constant text
    TwoDigits,   // a small index, leading zero
    Flag,        // "00" off, "01" on
    ZeroPadded,  // the entry's last characters after a row of zeros
    SpacePadded, // the entry padded with spaces on the right, cut to the width
    Rest,        // everything from the column on
};

struct Column {
    int first;         // 1-based
    int width;         // 0 for Rest
    Form form;
    unsigned field;    // ProfileField, 0 for fixed texts
    const char *fixed; // the text of a Fixed column
};

// The layout of a profile line, written down once for both directions.
constexpr Column kColumns[] = {
    {1, 19, Form::Stamp, ProfileSavedAt, nullptr},
    {20, 10, Form::Fixed, 0, "          "},
    {30, 2, Form::TwoDigits, ProfilePaperIndexAtSave, nullptr},
    {32, 1, Form::Fixed, 0, ")"},
    {33, 2, Form::Fixed, 0, "00"},
    {35, 2, Form::Flag, ProfileMultiTag, nullptr},
    {37, 3, Form::ZeroPadded, ProfileTagCount, nullptr},
    {40, 2, Form::Flag, ProfileOrientationChanged, nullptr},
    {42, 2, Form::Flag, ProfileCentreFeed, nullptr},
    {44, 2, Form::Flag, ProfileManualTray, nullptr},
    {46, 2, Form::Flag, ProfilePrintMizuhiki, nullptr},
    {48, 2, Form::TwoDigits, ProfilePaperChoiceIndex, nullptr},
    {50, 5, Form::SpacePadded, ProfileHorizontalMm, nullptr},
    {55, 5, Form::SpacePadded, ProfileVerticalMm, nullptr},
    {60, 1, Form::Fixed, 0, ">"},
    {61, 0, Form::Rest, ProfilePrinterName, nullptr},
};

const QString kStampFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");

bool *flagOf(PrinterProfile &p, unsigned field)
{
    switch (field) {
    case ProfileMultiTag: return &p.multiTag;
    case ProfileOrientationChanged: return &p.orientationChanged;
    case ProfileCentreFeed: return &p.centreFeed;
    case ProfileManualTray: return &p.manualTray;
    case ProfilePrintMizuhiki: return &p.printMizuhiki;
    default: return nullptr;
    }
}

int *indexOf(PrinterProfile &p, unsigned field)
{
    if (field == ProfilePaperIndexAtSave) return &p.paperIndexAtSave;
    if (field == ProfilePaperChoiceIndex) return &p.paperChoiceIndex;
    return nullptr;
}

QString *textOf(PrinterProfile &p, unsigned field)
{
    switch (field) {
    case ProfileTagCount: return &p.tagCount;
    case ProfileHorizontalMm: return &p.horizontalMm;
    case ProfileVerticalMm: return &p.verticalMm;
    case ProfilePrinterName: return &p.printerName;
    default: return nullptr;
    }
}

// Two columns for an index. Indexes of 100 and more (a driver with that many papers)
// carry their tens in a letter (A0 = 100 .. Z9 = 359), which an older reader takes as 0,
// "Auto", instead of shifting every later column.
QString twoDigits(int v)
{
    if (v >= 0 && v < 100) return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
    if (v >= 100 && v < 360) return QString(QChar(u'A' + (v / 10 - 10))) + QChar(u'0' + v % 10);
    return QStringLiteral("00");
}

bool readTwoDigits(const QString &col, int *v)
{
    if (col.size() == 2 && col[0] >= u'A' && col[0] <= u'Z' && col[1].isDigit()) {
        *v = (col[0].unicode() - u'A' + 10) * 10 + (col[1].unicode() - u'0');
        return true;
    }
    const double d = leadingNumber(col);
    if (d < 0 || d != std::floor(d)) return false;
    *v = static_cast<int>(d);
    return true;
}

} // namespace

ParsedProfile parseProfile(const QString &line)
{
    ParsedProfile out;
    if (line.size() < kProfileMinimumLength) return out;
    out.present = true;
    PrinterProfile &p = out.profile;
    for (const Column &c : kColumns) {
        const QString col = c.form == Form::Rest ? line.mid(c.first - 1) : line.mid(c.first - 1, c.width);
        bool ok = true;
        switch (c.form) {
        case Form::Fixed: break; // not read back
        case Form::Stamp:
            p.savedAt = QDateTime::fromString(col, kStampFormat);
            ok = p.savedAt.isValid();
            break;
        case Form::TwoDigits: ok = readTwoDigits(col, indexOf(p, c.field)); break;
        case Form::Flag: {
            const double v = leadingNumber(col);
            ok = v == 0 || v == 1;
            if (ok) *flagOf(p, c.field) = v == 1;
            break;
        }
        case Form::ZeroPadded:
        case Form::SpacePadded: *textOf(p, c.field) = plainNumber(leadingNumber(col)); break;
        case Form::Rest: *textOf(p, c.field) = col; break;
        }
        if (!ok) out.unreadable |= c.field;
    }
    return out;
}

QString writeProfile(const PrinterProfile &profile)
{
    PrinterProfile p = profile; // the accessors hand out pointers into a profile
    QString line;
    for (const Column &c : kColumns) {
        switch (c.form) {
        case Form::Fixed: line += QLatin1String(c.fixed); break;
        case Form::Stamp: line += p.savedAt.toString(kStampFormat).leftJustified(c.width, u' ', true); break;
        case Form::TwoDigits: line += twoDigits(*indexOf(p, c.field)); break;
        case Form::Flag: line += *flagOf(p, c.field) ? QStringLiteral("01") : QStringLiteral("00"); break;
        case Form::ZeroPadded: line += (QString(c.width, u'0') + *textOf(p, c.field)).right(c.width); break;
        case Form::SpacePadded: line += textOf(p, c.field)->leftJustified(c.width, u' ', true); break;
        case Form::Rest: line += *textOf(p, c.field); break;
        }
    }
    return line;
}

} // namespace ozn
