// Entry point of the batch list printer: folders, ozn's registries, the list window.
// Closing the window writes the list and ends the program.
#include "batch/meibo_files.h"
#include "batch/meibo_window.h"
#include "platform/processes.h"
#include "platform/prompts.h"

#include <QApplication>

using namespace ozn;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);

    const MeiboPaths paths = meiboPathsFromEnvironment();
    MeiboWindow window(paths, readRegistries(paths.settingsFolder));
    qtPrompts().setParent(&window);
    window.loadSavedState();
    window.show();
    window.handleCommandLine(wholeCommandLine(app.arguments().mid(1)));
    return app.exec();
}
