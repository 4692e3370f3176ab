// The shared command-line conventions, parsed as the programs parse them.
#include "apps/command_line.h"

#include <gtest/gtest.h>

using namespace ozn::cli;

namespace {

// Returned by value, so a test can append options to its own copy. The closing true lets Qt's own
// options through; with the false in toolUsage the same -platform is refused as unknown.
Usage guiUsage()
{
    return {"ozn", {"[オプション] [ファイル.csv]", "MEIBO,用紙,水引,自動"}, "説明", {}, true};
}
Usage toolUsage() { return {"turn", {"[0,|1,]画像.bmp"}, "", {}, false}; }

struct Case {
    const char *name;
    bool gui;
    QStringList arguments;
    // Empty means the program runs on; 0 stands for help or version, 2 for a refusal. This also
    // decides which of the later fields the test compares.
    std::optional<int> exitStatus;
    QString standardOutputStart; // for the texts that end the program
    QString standardErrorHas;
    QStringList left; // the program's own arguments when it runs on
};

// In qtOptionsGoToQt, -platform takes the next argument as its value, -style=fusion carries its
// own and -reverse has none, so only the batch argument is left. After a double dash even --help
// is an ordinary argument.
const Case cases[] = {
    {"empty", true, {}, {}, "", "", {}},
    {"csvPath", true, {"/home/a/名簿.csv"}, {}, "", "", {"/home/a/名簿.csv"}},
    {"pathSplitAtBlanks", true, {"/home/a/my", "list.csv"}, {}, "", "", {"/home/a/my", "list.csv"}},
    {"batchHandOff", true, {"MEIBO,3,0,1"}, {}, "", "", {"MEIBO,3,0,1"}},
    {"qtOptionsGoToQt", true, {"-platform", "offscreen", "-style=fusion", "-reverse", "MEIBO,3,0,1"}, {}, "", "", {"MEIBO,3,0,1"}},
    {"dashAloneIsAnArgument", true, {"-"}, {}, "", "", {"-"}},
    {"doubleDashEndsOptions", true, {"--", "-list.csv", "--help"}, {}, "", "", {"-list.csv", "--help"}},
    {"help", true, {"--help"}, 0, "使い方: ozn [オプション] [ファイル.csv]\nまたは: ozn MEIBO,用紙,水引,自動\n", "", {}},
    {"shortHelp", true, {"-h"}, 0, "使い方: ozn ", "", {}},
    {"helpAfterAPath", true, {"a.csv", "--help"}, 0, "使い方: ozn ", "", {}},
    {"version", true, {"--version"}, 0, "ozn (Orizen) 30.1\n", "", {}},
    {"unknownLong", true, {"--pdff"}, 2, "", "ozn: 不明なオプションです: --pdff\n", {}},
    {"unknownSingleDash", true, {"-x", "a.csv"}, 2, "", "ozn: 不明なオプションです: -x\n", {}},
    {"unknownAfterBatch", true, {"MEIBO,3,0,1", "--fast"}, 2, "", "--fast", {}},
    {"qtValueMissing", true, {"-platform"}, 2, "", "ozn: オプションの書き方が正しくありません", {}},
    {"toolModeAndPath", false, {"1,/tmp/a b/x.bmp"}, {}, "", "", {"1,/tmp/a b/x.bmp"}},
    {"toolTakesNoQtOption", false, {"-platform", "offscreen"}, 2, "", "turn: 不明なオプションです: -platform\n", {}},
    {"toolHelp", false, {"--help"}, 0, "使い方: turn [0,|1,]画像.bmp\n", "", {}},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, Parses)
{
    const Case &c = GetParam();
    const Parsed p = parseCommandLine(c.gui ? guiUsage() : toolUsage(), c.arguments);
    // Both sides are optionals: an expected empty status differs from a returned 0.
    EXPECT_EQ(p.exitStatus, c.exitStatus);
    // Asks whether a status is present, not whether it is nonzero; help with status 0 comes in
    // here too.
    if (c.exitStatus) {
        // Help and version on standard output only, refusals on standard error only.
        if (*c.exitStatus == 0) {
            EXPECT_TRUE(p.standardOutput.startsWith(c.standardOutputStart)) << p.standardOutput.toStdString();
            EXPECT_TRUE(p.standardError.isEmpty());
        } else {
            EXPECT_TRUE(p.standardOutput.isEmpty());
            EXPECT_TRUE(p.standardError.contains(c.standardErrorHas)) << p.standardError.toStdString();
        }
    } else {
        EXPECT_EQ(p.arguments, c.left);
        EXPECT_TRUE(p.standardOutput.isEmpty());
        EXPECT_TRUE(p.standardError.isEmpty());
    }
}

// googletest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CommandLine, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLineUsage, ListsEveryOptionInOneColumn)
{
    Usage u = guiUsage();
    u.options.append({{"pdf"}, "ファイル.pdf", "印刷せずに PDF に書き出します"});
    u.options.append({{"q", "quiet"}, {}, "静かに"});
    const QString text = usageText(u);
    EXPECT_TRUE(text.contains("\n説明\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n  -h, --help              この説明を表示して終わります\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n      --version           バージョンを表示して終わります\n")) << text.toStdString();
    // The descriptions line up only if a full-width character counts as two columns: 6 blanks, 6
    // for --pdf=, 8 for ファイル and 4 for .pdf make 24, and two blanks lead to column 26, as in the
    // other rows.
    EXPECT_TRUE(text.contains("\n      --pdf=ファイル.pdf  印刷せずに PDF に書き出します\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n  -q, --quiet             静かに\n")) << text.toStdString();
}

TEST(CommandLineUsage, ProgramOptionsAreParsedByTheirLongName)
{
    Usage u = guiUsage();
    u.options.append({{"pdf"}, "ファイル.pdf", "PDF"});
    u.options.append({{"q", "quiet"}, {}, "静かに"});
    const Parsed p = parseCommandLine(u, {"--pdf=/tmp/out.pdf", "-q", "MEIBO,1,1,1"});
    ASSERT_FALSE(p.exitStatus);
    EXPECT_EQ(p.values.value("pdf"), "/tmp/out.pdf");
    // Given as -q but asked for by its long name. It has no value name, so the batch argument
    // after it stays an argument.
    EXPECT_TRUE(p.isSet("quiet"));
    EXPECT_EQ(p.arguments, QStringList{"MEIBO,1,1,1"});
}

} // namespace
