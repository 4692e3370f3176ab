// libenroll: counts one more user of a shared file; run by the installation. Apart from
// --help, --version and a refused option, it shows nothing and its exit status tells nothing.
#include "apps/command_line.h"
#include "libenroll/enroll.h"

namespace {

const ozn::cli::Usage usage{
    QStringLiteral("libenroll"),
    {QStringLiteral("[オプション] ファイル")},
    QStringLiteral("共有ファイルの利用数を一つ増やします。インストールのときに使われます。"),
    {},
    false,
};

} // namespace

int main(int argc, char **argv)
{
    // Only the options are decoded; the path stays the bytes it is.
    const ozn::cli::Parsed parsed = ozn::cli::parseCommandLine(usage, ozn::cli::argumentsOf(argc, argv));
    if (parsed.exitStatus) {
        ozn::cli::print(parsed);
        return *parsed.exitStatus;
    }
    // The whole command line: the arguments joined by spaces, kept as the bytes they are
    // (without the "--" that may end the options).
    QByteArray commandLine;
    bool optionsEnded = false;
    int taken = 0;
    for (int i = 1; i < argc; ++i) {
        if (!optionsEnded && qstrcmp(argv[i], "--") == 0) {
            optionsEnded = true;
            continue;
        }
        if (taken++ > 0) commandLine += ' ';
        commandLine += argv[i];
    }
    ozn::enroll::runEnroll(commandLine, ozn::enroll::sharedFileTablePath());
    return 0;
}
