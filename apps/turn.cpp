// turn: turns a BMP picture a quarter turn. It needs no display and shows no window.
#include "apps/command_line.h"
#include "turn/turn.h"

namespace {

const ozn::cli::Usage usage{
    QStringLiteral("turn"),
    {QStringLiteral("[0,|1,]画像.bmp")},
    QStringLiteral("BMP 画像を 90 度回して、同じフォルダーに vuvazuv.bmp として書き出します。\n"
                   "0, (または指定なし) は時計回り、1, は反時計回りです。ozn が使います。"),
    {},
    false,
};

} // namespace

int main(int argc, char **argv)
{
    const ozn::cli::Parsed commandLine = ozn::cli::parseCommandLine(usage, ozn::cli::argumentsOf(argc, argv));
    if (commandLine.exitStatus) {
        ozn::cli::print(commandLine);
        return *commandLine.exitStatus;
    }
    // The whole command line, as the callers compose it: the arguments joined by spaces.
    return ozn::turn::runTurn(commandLine.arguments.join(u' ')) ? 0 : 1;
}
