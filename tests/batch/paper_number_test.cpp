#include "batch/meibo_list.h"
#include "batch/paper_number.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ozn;

// One reading of the paper number for the record, the list entry, the panel and the
// hand-off: none of them may wrap a hand-edited number round into the paper rows.
TEST(PaperNumber, OneReadingForEveryPlace)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const struct {
        const char *text;
        int number;
        int row;
    } cases[] = {
        {"3", 3, 2},
        {"03", 3, 2},
        {" 3", 3, 2},
        {"24", 24, 23},
        {"2.5", 2, 1}, // halves to even
        {"3.5", 4, 3},
        {"4294967299", kMax, kMax - 1}, // 2^32 + 3: not paper 3
        {"4294967296", kMax, kMax - 1},
        {"-1", -1, -2},
        {"-4294967295", kMin, kMin}, // stops at the end, no wrap upward either
        {"x", 0, -1},
        {"", 0, -1},
        {"A4", 0, -1},
        {"123", 123, 122}, // the whole number, not its first two digits
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(paperNumber(text), c.number) << c.text;
        EXPECT_EQ(paperRowOf(text), c.row) << c.text;
        // The list entry and the panel read it the same way.
        const QString entry = text + QStringLiteral(",,1,,御祝,,,,山田,,,,, ");
        EXPECT_EQ(entryPaperNumber(entry), c.number) << c.text;
        EXPECT_EQ(panelFromEntry(entry).paperPosition, c.row) << c.text;
    }
}

// An import takes a line only when its paper number names one of the papers.
TEST(PaperNumber, ImportAcceptsOnlyListedPapers)
{
    const struct {
        const char *paper;
        bool taken;
        int position;
    } cases[] = {{"1", true, 0},     {"03", true, 2},        {"24", true, 23}, {"25", false, -1},
                 {"0", false, -1},   {"-1", false, -1},      {"x", false, -1}, {"4294967299", false, -1},
                 {"2.5", true, 1}};
    for (const auto &c : cases) {
        EntryPanel panel;
        panel.paperPosition = -1;
        const QString line = QString::fromUtf8(c.paper) + QStringLiteral(",,1,,御祝,,,,山田,,,,, ");
        EXPECT_EQ(parseFullLine(line, 24, &panel), c.taken) << c.paper;
        if (c.taken) {
            EXPECT_EQ(panel.paperPosition, c.position) << c.paper;
        }
    }
}
