// The printer profile line: every column where it belongs, and what comes back.
#include "printing/printer_profile.h"

#include <gtest/gtest.h>

using namespace ozn;

namespace {

// Baseline profile for the tests below, which change one field or damage one column at a time.
// Neighbouring flags alternate between true and false, so two swapped flag columns change the
// line. Tag count and adjustments are text, as typed, because padding and cutting work on
// characters.
PrinterProfile sample()
{
    PrinterProfile p;
    p.savedAt = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30));
    p.paperIndexAtSave = 2;
    p.multiTag = true;
    p.tagCount = "12";
    p.orientationChanged = false;
    p.centreFeed = true;
    p.manualTray = false;
    p.printMizuhiki = true;
    p.paperChoiceIndex = 3;
    p.horizontalMm = "-2.5";
    p.verticalMm = "1";
    p.printerName = "ozn-e2e-pdf";
    return p;
}

TEST(PrinterProfileLine, EveryColumnInItsPlace)
{
    // Counting from 0: the date fills 0-18, the paper index 02 stands at 29-30 before the ')', the
    // multi-tag flag 01 at 34-35, the tag count 012 at 36-38, the mizuhiki flag 01 at 45-46 and
    // the paper choice 03 at 47-48.
    const QString line = writeProfile(sample());
    EXPECT_EQ(line, QStringLiteral("2024/03/05 09:07:30          02)00010120001000103-2.5 1    >ozn-e2e-pdf"));
    // Spot the columns the table names (1-based).
    EXPECT_EQ(line.mid(36, 3), "012");   // 37-39
    EXPECT_EQ(line.mid(49, 5), "-2.5 "); // 50-54
    EXPECT_EQ(line.mid(54, 5), "1    "); // 55-59
    EXPECT_EQ(line.at(59), u'>');
    EXPECT_EQ(line.mid(60), "ozn-e2e-pdf");
}

TEST(PrinterProfileLine, RoundTripGivesPlainNumbers)
{
    // Padding must not survive the trip: 012 comes back as 12, and "1    " as 1.
    const ParsedProfile back = parseProfile(writeProfile(sample()));
    ASSERT_TRUE(back.present);
    // The mask has a bit for each column that could not be read, so zero means that every column
    // was understood.
    EXPECT_EQ(back.unreadable, 0u);
    const PrinterProfile &p = back.profile;
    EXPECT_EQ(p.savedAt, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)));
    EXPECT_EQ(p.paperIndexAtSave, 2);
    EXPECT_TRUE(p.multiTag);
    EXPECT_EQ(p.tagCount, "12");
    EXPECT_FALSE(p.orientationChanged);
    EXPECT_TRUE(p.centreFeed);
    EXPECT_FALSE(p.manualTray);
    EXPECT_TRUE(p.printMizuhiki);
    EXPECT_EQ(p.paperChoiceIndex, 3);
    EXPECT_EQ(p.horizontalMm, "-2.5");
    EXPECT_EQ(p.verticalMm, "1");
    EXPECT_EQ(p.printerName, "ozn-e2e-pdf");
}

// One text through the line: what is typed, the fixed-width column it becomes, and what parsing
// makes of that column.
struct TextCase {
    const char *entry;
    const char *stored;
    const char *back;
};

TEST(PrinterProfileLine, TagCountIsZeroPaddedToThree)
{
    // Short entries are filled with zeros on the left, and long ones keep their last three
    // characters, so 1234 is stored as 234. A non-number is stored as it is (00x) but reads back
    // as 0.
    const TextCase cases[] = {
        {"12", "012", "12"}, {"5", "005", "5"}, {"", "000", "0"}, {"0", "000", "0"},
        {"123", "123", "123"}, {"1234", "234", "234"}, {"x", "00x", "0"},
    };
    for (const TextCase &c : cases) {
        PrinterProfile p = sample();
        p.tagCount = QString::fromUtf8(c.entry);
        const QString line = writeProfile(p);
        EXPECT_EQ(line.mid(36, 3), QString::fromUtf8(c.stored)) << c.entry;
        EXPECT_EQ(line.at(59), u'>') << c.entry;
        EXPECT_EQ(parseProfile(line).profile.tagCount, QString::fromUtf8(c.back)) << c.entry;
    }
}

TEST(PrinterProfileLine, AdjustmentsKeepFiveCharacters)
{
    // Here the text starts at the left and long entries lose their end: 1.23456 becomes 1.234.
    // Blank or non-numeric columns read as 0, and -0 loses its sign.
    const TextCase cases[] = {
        {"-2.5", "-2.5 ", "-2.5"}, {"0", "0    ", "0"}, {"", "     ", "0"},
        {"-10", "-10  ", "-10"}, {"1.23456", "1.234", "1.234"}, {"abc", "abc  ", "0"},
        {"  3", "  3  ", "3"}, {"-0", "-0   ", "0"},
    };
    for (const TextCase &c : cases) {
        PrinterProfile p = sample();
        p.horizontalMm = QString::fromUtf8(c.entry);
        p.verticalMm = QString::fromUtf8(c.entry);
        const QString line = writeProfile(p);
        EXPECT_EQ(line.mid(49, 5), QString::fromUtf8(c.stored)) << c.entry;
        EXPECT_EQ(line.mid(54, 5), QString::fromUtf8(c.stored)) << c.entry;
        EXPECT_EQ(line.mid(60), "ozn-e2e-pdf") << c.entry;
        const PrinterProfile back = parseProfile(line).profile;
        EXPECT_EQ(back.horizontalMm, QString::fromUtf8(c.back)) << c.entry;
        EXPECT_EQ(back.verticalMm, QString::fromUtf8(c.back)) << c.entry;
    }
}

TEST(PrinterProfileLine, ShorterThanSixtyIsNoProfile)
{
    const QString line = writeProfile(sample());
    // 59 characters end just before the '>' at position 59, so the fixed part is incomplete.
    EXPECT_FALSE(parseProfile(line.left(59)).present);
    EXPECT_FALSE(parseProfile(QString()).present);
    // Exactly sixty: a profile with an empty printer name.
    const ParsedProfile p = parseProfile(line.left(60));
    EXPECT_TRUE(p.present);
    EXPECT_EQ(p.profile.printerName, "");
}

TEST(PrinterProfileLine, DamagedColumnsAreMarkedAndTheRestIsRead)
{
    QString line = writeProfile(sample());
    // Each replacement is as long as what it covers. A different length would shift the later
    // columns and damage them too.
    line.replace(34, 2, "07");  // multi-tag flag out of range
    line.replace(45, 2, "02");  // mizuhiki flag out of range
    line.replace(0, 4, "abcd"); // no date
    const ParsedProfile p = parseProfile(line);
    ASSERT_TRUE(p.present);
    EXPECT_FALSE(p.readable(ProfileMultiTag));
    EXPECT_FALSE(p.readable(ProfilePrintMizuhiki));
    EXPECT_FALSE(p.readable(ProfileSavedAt));
    EXPECT_TRUE(p.readable(ProfileCentreFeed));
    EXPECT_TRUE(p.profile.centreFeed);
    EXPECT_EQ(p.profile.tagCount, "12");
    EXPECT_EQ(p.profile.printerName, "ozn-e2e-pdf");
}

TEST(PrinterProfileLine, LargePaperIndexesKeepTheLaterColumns)
{
    // An index from 100 up has three decimal digits but the column has two places. It must still
    // come back whole without pushing the adjustments or the '>' to the right.
    for (int index : {0, 9, 42, 99, 100, 137, 359}) {
        PrinterProfile p = sample();
        p.paperChoiceIndex = index;
        const QString line = writeProfile(p);
        EXPECT_EQ(line.at(59), u'>') << index;
        EXPECT_EQ(line.mid(49, 5), "-2.5 ") << index;
        EXPECT_EQ(parseProfile(line).profile.paperChoiceIndex, index) << index;
    }
    PrinterProfile p = sample();
    p.paperChoiceIndex = 42;
    // Indexes of two digits stay plain decimal in the line.
    EXPECT_EQ(writeProfile(p).mid(47, 2), "42");
}

} // namespace
