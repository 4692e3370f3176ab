// Entry point of the batch list printer: folders, ozn's registries, the list window.
// Closing the window writes the list and ends the program.
#include "apps/command_line.h"
#include "batch/meibo_files.h"
#include "meibo/meibo_window.h"
#include "platform/processes.h"
#include "platform/prompts.h"
#include "platform/qt_translation.h"

#include <QApplication>

using namespace ozn;

namespace {

const cli::Usage usage{
    QStringLiteral("MEIBO"),
    {QStringLiteral("[オプション] [ファイル.csv]")},
    QStringLiteral("名簿の熨斗紙を ozn で一枚ずつまとめて印刷します。\n"
                   "ファイル.csv を指定すると、その名簿を一覧に取り込みます。"),
    {},
    true,
};

} // namespace

int main(int argc, char **argv)
{
    const cli::Parsed commandLine = cli::parseCommandLine(usage, cli::argumentsOf(argc, argv));
    if (commandLine.exitStatus) {
        cli::print(commandLine);
        return *commandLine.exitStatus;
    }

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);
    installQtTranslation(app);

    const MeiboPaths paths = meiboPathsFromEnvironment();
    MeiboWindow window(paths, readRegistries(paths.settingsFolder));
    qtPrompts().setParent(&window);
    window.loadSavedState();
    window.show();
    window.handleCommandLine(wholeCommandLine(commandLine.arguments));
    return app.exec();
}
