// Every staged program keeps the command-line conventions: --help and --version print and
// end with 0 without a display and without touching the home folder; an unknown option is
// refused with 2. What the programs do with their own arguments is tested with each program.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char *name;
    const char *program;
    QStringList arguments;
    int exitCode;
    QString outStart; // empty: nothing on standard output
    QString errHas;   // empty: nothing on standard error
};

const Case cases[] = {
    {"oznHelp", "ozn", {"--help"}, 0, "使い方: ozn [オプション] [ファイル.csv]\nまたは: ozn MEIBO,用紙,水引,自動\n", ""},
    {"oznShortHelp", "ozn", {"-h"}, 0, "使い方: ozn ", ""},
    {"oznVersion", "ozn", {"--version"}, 0, "ozn (Orizen) 30.1\n", ""},
    {"oznUnknown", "ozn", {"--no-such-option"}, 2, "", "ozn: 不明なオプションです: --no-such-option\n"},
    {"oznPdfWithoutBatch", "ozn", {"--pdf=a.pdf"}, 2, "", "ozn: --pdf には PDF ファイル名と MEIBO,用紙,水引 の一括印刷の指定が要ります\n"},
    {"oznPdfWithoutName", "ozn", {"--pdf=", "MEIBO,3,0,1"}, 2, "", "ozn: --pdf には PDF ファイル名と"},
    {"oznPdfBesideACsvFile", "ozn", {"--pdf=a.pdf", "a.csv"}, 2, "", "ozn: --pdf には PDF ファイル名と"},
    {"oznUnknownBesideBatch", "ozn", {"MEIBO,3,0,1", "-q"}, 2, "", "ozn: 不明なオプションです: -q\n"},
    {"meiboHelp", "MEIBO", {"--help"}, 0, "使い方: MEIBO [オプション] [ファイル.csv]\n", ""},
    {"meiboVersion", "MEIBO", {"--version"}, 0, "MEIBO (Orizen) 30.1\n", ""},
    {"meiboUnknown", "MEIBO", {"--no-such-option", "a.csv"}, 2, "", "MEIBO: 不明なオプションです: --no-such-option\n"},
    {"turnHelp", "turn", {"--help"}, 0, "使い方: turn [0,|1,]画像.bmp\n", ""},
    {"turnVersion", "turn", {"--version"}, 0, "turn (Orizen) 30.1\n", ""},
    {"turnUnknown", "turn", {"--no-such-option"}, 2, "", "turn: 不明なオプションです: --no-such-option\n"},
    {"libenrollHelp", "libenroll", {"--help"}, 0, "使い方: libenroll [オプション] ファイル\n", ""},
    {"libenrollVersion", "libenroll", {"--version"}, 0, "libenroll (Orizen) 30.1\n", ""},
    {"libenrollUnknown", "libenroll", {"--no-such-option"}, 2, "", "libenroll: 不明なオプションです: --no-such-option\n"},
    {"vuVezerHelp", "vuVezer", {"--help"}, 0, "使い方: vuVezer /符号 ", ""},
    {"vuVezerVersion", "vuVezer", {"--version"}, 0, "vuVezer (Orizen) 30.1\n", ""},
    {"vuVezerUnknown", "vuVezer", {"--no-such-option"}, 2, "", "vuVezer: 不明なオプションです: --no-such-option\n"},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class Programs : public ::testing::TestWithParam<Case> {};

TEST_P(Programs, KeepTheCommandLineConventions)
{
    const Case &c = GetParam();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // No display of any kind: a program that built its window before reading --help ends
    // with Qt's "could not connect to display" instead.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME"}) env.remove(v);
    env.insert("HOME", home.path());
    env.insert("LANG", "C.UTF-8");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    p.start(QStringLiteral(OZN_STAGE_DIR "/") + c.program, c.arguments);
    ASSERT_TRUE(p.waitForStarted());
    // A program that opened a window would wait here for it to be closed.
    const bool finished = p.waitForFinished(20000);
    if (!finished) p.kill(), p.waitForFinished();
    ASSERT_TRUE(finished) << c.program << " did not end";
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), c.exitCode) << err.toStdString();
    // Empty expectations mean nothing at all on that stream.
    if (c.outStart.isEmpty()) EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    else EXPECT_TRUE(out.startsWith(c.outStart)) << out.toStdString();
    if (c.errHas.isEmpty()) EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    else EXPECT_TRUE(err.contains(c.errHas)) << err.toStdString();
    // Nothing made: no data folder, no settings folder.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The batch written as a PDF file is a documented option.
TEST(ProgramsHelp, OznListsThePdfOption)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(OZN_STAGE_DIR "/ozn"), {"--help"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains("または: ozn --pdf=ファイル.pdf MEIBO,用紙,水引\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("--pdf=ファイル.pdf")) << out.toStdString();
    EXPECT_TRUE(out.contains("一括ファイルを一つの PDF ファイルに書き出します\n")) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, Programs, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
