// Entry point of the sheet editor: start-up in its fixed order, then the main window's
// event loop. Closing the main window writes the settings file and ends the program.
#include "apps/command_line.h"
#include "intake/intake.h"
#include "intake/intake_pdf.h"
#include "documents/document_files.h"
#include "documents/file_window.h"
#include "editor/input_helpers.h"
#include "editor/main_window.h"
#include "editor/picture_menu.h"
#include "platform/prompts.h"
#include "platform/qt_translation.h"
#include "printing/log_settings_dialog.h"
#include "printing/print_command.h"
#include "sheet/model.h"
#include "sheet/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <utility>

using namespace ozn;

// Says when the main window is up and from which program folder (for installation checks).
Q_LOGGING_CATEGORY(lcStartup, "ozn.startup", QtWarningMsg)

namespace {

// Runs a function once, right after the watched widget's first paint has finished: start-up
// counts as done when the user sees the preview, not when show() returns.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *watched, std::function<void()> then) : QObject(watched), then_(std::move(then))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, std::exchange(then_, nullptr));
        }
        return false;
    }

private:
    std::function<void()> then_;
};

const cli::Usage usage{
    QStringLiteral("ozn"),
    {QStringLiteral("[オプション] [ファイル.csv]"), QStringLiteral("MEIBO,用紙,水引,自動"),
     QStringLiteral("--pdf=ファイル.pdf MEIBO,用紙,水引")},
    QStringLiteral("熨斗紙・のし袋・短冊を作って印刷します。\n"
                   "ファイル.csv を指定すると、その最初の行を今のシートに読み込みます。\n"
                   "MEIBO,用紙,水引,自動 は MEIBO からの一括印刷です: 一括ファイルの全行を\n"
                   "用紙番号 (1〜24) の用紙に、水引 (0/1) と自動 (0/1: 印刷ダイアログを出さない)\n"
                   "のとおり印刷して終わります。\n"
                   "--pdf を付けると、印刷せずに1件1部を1ページとして名簿の順に一つの PDF\n"
                   "ファイルに書き出して終わります。各行はその行の用紙番号の用紙になります\n"
                   "（用紙番号のない行は「用紙」の用紙）。"),
    {{{QStringLiteral("pdf")}, QStringLiteral("ファイル.pdf"),
      QStringLiteral("MEIBO,… の一括ファイルを一つの PDF ファイルに書き出します")}},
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

    // The PDF file is named relative to where the command was given. An empty name must not
    // fall back to printing the batch.
    const QString pdfName = commandLine.values.value(QStringLiteral("pdf"));
    const QString batchPdf = pdfName.isEmpty() ? QString() : QFileInfo(pdfName).absoluteFilePath();
    if (commandLine.isSet(QStringLiteral("pdf")) &&
        (pdfName.isEmpty() || !commandLine.arguments.value(0).startsWith(QStringLiteral("MEIBO,")))) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral(
                                         "ozn: --pdf には PDF ファイル名と MEIBO,用紙,水引 の一括印刷の指定が要ります")));
        return 2;
    }

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);
    installQtTranslation(app);

    Model model = defaultModel();
    MainWindow window(model);
    qtPrompts().setParent(&window);
    // A batch without a display: nobody could dismiss a box, so messages go to standard error.
    StandardErrorPrompts headlessPrompts;
    if (QGuiApplication::platformName() == QStringLiteral("offscreen") &&
        commandLine.arguments.value(0).startsWith(QStringLiteral("MEIBO")))
        setPrompts(&headlessPrompts);
    new PictureMenu(window); // owned by the window

    StartupInputs in = StartupInputs::fromEnvironment(commandLine.arguments);
    in.view = &window;
    in.hooks.oneTouchAdjust = [&window] { window.runOneTouchAdjust(); };
    // A CSV file named on the command line or dropped on the preview: its first record.
    window.hooks().importCsv = [&window](const QString &path) { importRecordFile(window, path); };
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
    // A start with a command line lays the end texts out at once (a batch never shows the
    // main window, and its sheets carry end texts).
    if (!in.arguments.isEmpty()) window.sheetView().preview().windowShown = true;
    // The print dialog lives for the whole run, prepared once the folders are known.
    PrintDialog printDialog(model, window.sheetView().preview(), window.sheetView().layoutEnv(), &window);
    auto preparedPrintDialog = [&window, &printDialog]() -> PrintDialog & {
        if (!printDialog.isPrepared()) {
            printDialog.setPaths(window.paths());
            printDialog.prepare();
        }
        return printDialog;
    };
    auto printCommand = [&window, preparedPrintDialog] {
        PrintCommandHooks print;
        print.notTopmost = [&window] { window.fNOTOPMOST(); };
        print.paperName = [&window] { return window.paperCombo()->currentText(); };
        return runPrintCommand(preparedPrintDialog(), print);
    };
    int batchStatus = 0;
    in.hooks.runBatchHandOff = [&window, &batchStatus, preparedPrintDialog, printCommand,
                                batchPdf](const QString &commandLine) {
        BatchOptions options;
        // Without a display nobody could dismiss a message: standard error reports alone.
        options.tellUser = QGuiApplication::platformName() != QStringLiteral("offscreen");
        options.hooks.applyProfile = [preparedPrintDialog] {
            PrintDialog &dialog = preparedPrintDialog();
            dialog.setBatchMode(true); // the batch's own mizuhiki choice stays
            dialog.applyProfile(ProfileSource::Current);
        };
        // Without a display nobody could answer the print dialog either.
        if (options.tellUser)
            options.hooks.runPrintCommand = [printCommand] {
                const PrintCommandReport r = printCommand();
                if (r.outcome == PrintOutcome::Print)
                    return r.job.fate == JobFate::Waiting ? DialogOutcome::Waiting : DialogOutcome::Printed;
                if (r.outcome == PrintOutcome::ImageFile && r.exported == ExportResult::Written) return DialogOutcome::Exported;
                if (r.outcome == PrintOutcome::PdfFile && r.exportedPdf == PdfExportResult::Written) return DialogOutcome::Exported;
                // Cancelled after the printer refused it: the sheet did not print.
                return r.refusals > 0 ? DialogOutcome::Failed : DialogOutcome::Cancelled;
            };
        if (batchPdf.isEmpty()) {
            batchStatus = runBatchHandOff(window, commandLine, options).exitStatus();
            return;
        }
        const BatchPdfResult r = writeBatchPdf(window, commandLine, batchPdf, options);
        if (!r.written) {
            const QString why = QString(r.problem).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            // The batch's end message has told the user already.
            std::fprintf(stderr, "ozn: %s\n", qUtf8Printable(why.simplified()));
        }
        batchStatus = r.written ? r.batch.exitStatus() : 1;
    };

    const StartupResult started = runStartup(model, in);
    window.setPaths(started.paths);
    FileWindow files(model, &window);
    files.setDataFolder(started.paths.dataFolder);
    window.provideCommand(Command::OpenDocument, [&files] { files.run(FileWindow::Role::Open); });
    window.provideCommand(Command::SaveDocument, [&files] { files.run(FileWindow::Role::Save); });
    provideInputHelpers(window);
    // A batch hand-off has printed its records; the program ends without writing settings.
    if (started.endProgram) {
        setPrompts(nullptr);
        return batchStatus;
    }

    preparedPrintDialog();
    window.provideCommand(Command::Print, [printCommand] { printCommand(); });
    window.hooks().printLogSettings = [&window] {
        LogSettingsDialog settings(window.paths().settingsFolder, &window);
        settings.exec();
    };

    new AfterFirstPaint(window.preview(), [&window, &started] {
        qCInfo(lcStartup, "main window shown: %s, program folder %s", qUtf8Printable(window.windowTitle()),
               qUtf8Printable(started.paths.programFolder));
    });
    window.show();
    return app.exec();
}
