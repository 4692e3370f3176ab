// Entry point of the sheet editor: start-up in its fixed order, then the main window's
// event loop. Closing the main window writes the settings file and ends the program.
#include "documents/document_files.h"
#include "documents/file_window.h"
#include "editor/main_window.h"
#include "editor/picture_menu.h"
#include "platform/prompts.h"
#include "sheet/model.h"
#include "sheet/startup.h"

#include <QApplication>
#include <QFileInfo>

using namespace ozn;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);

    Model model = defaultModel();
    MainWindow window(model);
    qtPrompts().setParent(&window);
    new PictureMenu(window); // owned by the window

    StartupInputs in = StartupInputs::fromEnvironment(app.arguments().mid(1));
    in.view = &window;
    in.hooks.oneTouchAdjust = [&window] { window.runOneTouchAdjust(); };
    in.hooks.importCsv = [&window](const QString &path) {
        if (window.hooks().importCsv) window.hooks().importCsv(path);
    };
    // The start-up document is shown as an opened one is.
    in.hooks.loadStartupDocument = [&window](const QString &path) {
        const DocumentEnv env{QFileInfo(path).path(), {}};
        const LoadOutcome r = FileLoad(window.model(), QFileInfo(path).fileName(), LoadMode::Normal, env);
        window.showSheet();
        return r.status == LoadStatus::Loaded;
    };
    // The batch hand-off is wired here once the batch subsystem provides it (runBatchHandOff).

    const StartupResult started = runStartup(model, in);
    window.setPaths(started.paths);
    FileWindow files(model, &window);
    files.setDataFolder(started.paths.dataFolder);
    window.provideCommand(Command::OpenDocument, [&files] { files.run(FileWindow::Role::Open); });
    window.provideCommand(Command::SaveDocument, [&files] { files.run(FileWindow::Role::Save); });
    // A batch hand-off has printed its records; the program ends without writing settings.
    if (started.endProgram) return 0;

    window.show();
    return app.exec();
}
