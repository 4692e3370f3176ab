// Entry point of the sheet editor: start-up in its fixed order, then the main window's
// event loop. Closing the main window writes the settings file and ends the program.
#include "editor/main_window.h"
#include "platform/prompts.h"
#include "printing/print_command.h"
#include "sheet/model.h"
#include "sheet/startup.h"

#include <QApplication>
#include <QComboBox>

using namespace ozn;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);

    Model model = defaultModel();
    MainWindow window(model);
    qtPrompts().setParent(&window);

    StartupInputs in = StartupInputs::fromEnvironment(app.arguments().mid(1));
    in.view = &window;
    in.hooks.oneTouchAdjust = [&window] { window.runOneTouchAdjust(); };
    in.hooks.importCsv = [&window](const QString &path) {
        if (window.hooks().importCsv) window.hooks().importCsv(path);
    };
    // The start-up document and the batch hand-off are wired here once the document
    // and batch subsystems provide them (in.hooks.loadStartupDocument, runBatchHandOff).

    const StartupResult started = runStartup(model, in);
    window.setPaths(started.paths);
    // A batch hand-off has printed its records; the program ends without writing settings.
    if (started.endProgram) return 0;

    // The print dialog lives for the whole run; it is prepared now, so opening it later
    // only draws the page.
    FormPrt printDialog(model, window.sheetView().preview(), window.sheetView().layoutEnv(), &window);
    printDialog.setPaths(started.paths);
    printDialog.prepare();
    window.hooks().printRun = [&window, &printDialog] {
        PrintCommandHooks print;
        print.notTopmost = [&window] { window.fNOTOPMOST(); };
        print.paperName = [&window] { return window.paperCombo()->currentText(); };
        runPrintCommand(printDialog, print);
    };

    window.show();
    return app.exec();
}
