#pragma once
// The conventions every program keeps on its command line: --help and --version print and
// end with status 0, an unknown option is refused with status 2, and whatever is left is
// the program's own command line, as its callers compose it. Parsed before any application
// object exists, so --help needs no display.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ozn::cli {

// One option beyond --help and --version; a valueName makes it take a value.
struct OptionEntry {
    QStringList names; // "p", "pdf": the first long name is the key of Parsed::values
    QString valueName;
    QString description;
};

struct Usage {
    QString program;
    QStringList synopsis;  // the forms after the program's name, one per line
    QString description;   // what the program does; lines as they are printed
    QList<OptionEntry> options;
    // Programs with windows also take Qt's own options (-platform, -style ...), which the
    // application object removes before the program sees its arguments.
    bool takesQtOptions = false;
};

struct Parsed {
    std::optional<int> exitStatus; // set when the program ends here
    QString standardOutput;
    QString standardError;
    QStringList arguments;          // the program's own arguments, options removed
    QHash<QString, QString> values; // options given, by their key (flags map to "")

    bool isSet(const QString &key) const { return values.contains(key); }
};

// The arguments after the program's name, decoded as Qt decodes them.
QStringList argumentsOf(int argc, char **argv);

Parsed parseCommandLine(const Usage &usage, const QStringList &arguments);
QString usageText(const Usage &usage);
QString versionText(const QString &program);

// Writes the parsed texts to standard output and standard error.
void print(const Parsed &parsed);

} // namespace ozn::cli
