/*
 * Turns raw arguments into a Parsed result, or into a text and an exit status when the program is
 * to end at once. parseCommandLine fills a QCommandLineParser from the caller's Usage and decides
 * in a fixed order: a parse error, then help, then version, then the values and the remaining
 * arguments. It neither writes nor exits itself; the caller looks at exitStatus first, hands the
 * result to print and returns that status.
 */
#include "apps/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>

namespace ozn::cli {
namespace {

// Qt's own command-line options of QGuiApplication and QApplication (and of the X11
// platform), accepted here so that they still reach the application object.
const QStringList qtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "style", "stylesheet", "qmljsdebugger",
};
const QStringList qtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

const QStringList helpNames = {"h", "help"};
const QString versionName = QStringLiteral("version");

// Picks the key for Parsed::values: the first name longer than one character, or the first name
// when there are just short ones. {"p", "pdf"} gives "pdf"; an empty list gives an empty string.
QString keyOf(const OptionEntry &option)
{
    for (const QString &n : option.names)
        if (n.size() > 1) return n;
    return option.names.value(0);
}

// "-h, --help" or "    --version" or "--pdf=<file>".
QString optionColumn(const QStringList &names, const QString &valueName)
{
    QStringList shorts, longs;
    for (const QString &n : names) (n.size() == 1 ? shorts : longs) << n;
    QStringList parts;
    for (const QString &s : shorts) parts << u'-' + s;
    for (const QString &l : longs) parts << QStringLiteral("--") + l;
    QString column = parts.join(QStringLiteral(", "));
    // Four spaces are as wide as "-h, ", so long names line up whether or not a short one stands
    // before them.
    if (shorts.isEmpty()) column.prepend(QStringLiteral("    "));
    if (!valueName.isEmpty()) column += u'=' + valueName;
    return column;
}

// An option's name as the user wrote it ("-x", "--foo"), for the message.
QString asTyped(const QString &name, const QStringList &arguments)
{
    for (const QString &a : arguments) {
        // The value is cut off, so "--foo=3" is compared and reported as "--foo".
        const QString bare = a.section(u'=', 0, 0);
        if (bare == u'-' + name || bare == QStringLiteral("--") + name) return bare;
    }
    return QStringLiteral("--") + name;
}

// Columns a text takes in a terminal: Japanese characters take two.
qsizetype displayWidth(const QString &text)
{
    qsizetype width = 0;
    // The halfwidth forms U+FF61 to U+FF9F lie above the threshold but take one column. "ファイル.pdf"
    // counts 4 * 2 + 4 = 12.
    for (const QChar c : text) width += (c.unicode() >= 0x2E80 && !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) ? 2 : 1;
    return width;
}

} // namespace

QStringList argumentsOf(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
}

QString usageText(const Usage &usage)
{
    QString text;
    for (qsizetype i = 0; i < usage.synopsis.size(); ++i)
        text += (i == 0 ? QStringLiteral("使い方: ") : QStringLiteral("または: ")) + usage.program + u' ' +
                usage.synopsis[i] + u'\n';
    if (!usage.description.isEmpty()) text += u'\n' + usage.description + u'\n';

    // The rows are gathered before they are written because the padding depends on the widest
    // first column. If that is 22 wide, "-h, --help" (10) is followed by 14 spaces.
    QList<std::pair<QString, QString>> rows = {
        {optionColumn(helpNames, {}), QStringLiteral("この説明を表示して終わります")},
        {optionColumn({versionName}, {}), QStringLiteral("バージョンを表示して終わります")},
    };
    for (const OptionEntry &o : usage.options) rows.append({optionColumn(o.names, o.valueName), o.description});
    qsizetype width = 0;
    for (const auto &row : rows) width = std::max(width, displayWidth(row.first));
    text += QStringLiteral("\nオプション:\n");
    for (const auto &row : rows)
        text += QStringLiteral("  ") + row.first + QString(width + 2 - displayWidth(row.first), u' ') + row.second + u'\n';
    return text;
}

QString versionText(const QString &program)
{
    return QStringLiteral("%1 (Orizen) %2.%3\nCopyright (c) 2026 the Orizen developers\n"
                          "MIT License: https://opensource.org/licenses/MIT\n")
        .arg(program)
        .arg(OZN_MAJOR_VERSION)
        .arg(OZN_MINOR_VERSION);
}

Parsed parseCommandLine(const Usage &usage, const QStringList &arguments)
{
    QCommandLineParser parser;
    // Single-dash long options, as Qt's own (-platform offscreen) are written.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QCommandLineOption help(helpNames);
    QCommandLineOption version(versionName);
    parser.addOption(help);
    parser.addOption(version);
    QList<QCommandLineOption> own;
    for (const OptionEntry &o : usage.options) {
        // own keeps the order of usage.options, since the loop after parsing pairs the two by
        // index.
        own.append(QCommandLineOption(o.names, o.description, o.valueName));
        parser.addOption(own.last());
    }
    if (usage.takesQtOptions) {
        // The non-empty value name makes the option take a value; without it, "offscreen" in
        // "-platform offscreen" would be left among the positional arguments.
        for (const QString &n : qtOptionsWithValue) parser.addOption(QCommandLineOption(n, {}, QStringLiteral("value")));
        for (const QString &n : qtFlags) parser.addOption(QCommandLineOption(n));
    }

    Parsed result;
    // The parser wants the program's name first.
    if (!parser.parse(QStringList{usage.program} + arguments)) {
        // No unknown names means another kind of error, such as a missing value; the parser's own
        // text is shown then.
        const QStringList unknown = parser.unknownOptionNames();
        const QString what = unknown.isEmpty()
            ? QStringLiteral("オプションの書き方が正しくありません (%1)").arg(parser.errorText())
            : QStringLiteral("不明なオプションです: %1").arg(asTyped(unknown.first(), arguments));
        // Both texts go in with one arg call, so a percent sign in what the user typed is not
        // taken for a place marker.
        result.standardError = QStringLiteral("%1: %2\n詳しくは「%1 --help」をご覧ください。\n").arg(usage.program, what);
        result.exitStatus = 2;
        return result;
    }
    if (parser.isSet(help)) {
        result.standardOutput = usageText(usage);
        result.exitStatus = 0;
        return result;
    }
    if (parser.isSet(version)) {
        result.standardOutput = versionText(usage.program);
        result.exitStatus = 0;
        return result;
    }
    for (qsizetype i = 0; i < own.size(); ++i) {
        if (!parser.isSet(own[i])) continue;
        const OptionEntry &option = usage.options[i];
        // A flag and an option given an empty value both store an empty string, so isSet is what
        // tells them from an option not given. Of a repeated option the last value counts.
        result.values.insert(keyOf(option), option.valueName.isEmpty() ? QString() : parser.value(own[i]));
    }
    result.arguments = parser.positionalArguments();
    return result;
}

void print(const Parsed &parsed)
{
    if (!parsed.standardOutput.isEmpty()) std::fputs(parsed.standardOutput.toLocal8Bit().constData(), stdout);
    if (!parsed.standardError.isEmpty()) std::fputs(parsed.standardError.toLocal8Bit().constData(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
}

} // namespace ozn::cli
