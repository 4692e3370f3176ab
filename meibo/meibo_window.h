#pragma once
// MEIBO's one window: the entry panel, the batch list, the import and list buttons, the
// failure box and the print run. The list's rules live in meibo_list and meibo_run; this
// window calls them from its events.
#include "batch/meibo_files.h"
#include "batch/meibo_list.h"
#include "platform/processes.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace ozn {

class OznLauncher;
class PaperPrompter;
class PrintPromptDialog;

class MeiboWindow : public QWidget {
    Q_OBJECT
public:
    MeiboWindow(const MeiboPaths &paths, const MeiboRegistries &registries, QWidget *parent = nullptr);
    ~MeiboWindow() override;

    // The rest of start-up: the list file, the order choice, then the command line.
    void loadSavedState();
    void handleCommandLine(const QString &commandLine);

    void registerRecord();
    void importList(const QString &path);
    // A named or dropped file: the extension check, then the import.
    void importNamedFile(const QString &path);
    // A customer's spreadsheet (or CSV file with a header row) through "列の割り当て".
    void importSpreadsheet(const QString &path);
    // The list as a CSV file with a header row, for spreadsheet programs.
    void exportList(const QString &path);
    void exportListAs();
    void importFromClipboard();
    void removeSelected();
    void moveSelected(int step);
    void clearList();
    void runBatch();
    // "PDFファイル": the whole list handed to ozn to be written as one PDF on the desktop.
    void writeListPdf();
    void sendOne();
    // Writes "meibo.ini" and "list.lst"; false when the list could not be written.
    bool saveFiles();

    QStringList entries() const;
    void setEntries(const QStringList &list);
    EntryPanel panel() const;
    void setPanel(const EntryPanel &p);

    // Stand-ins for tests; the window's own are used when none is set.
    void setPaperPrompter(PaperPrompter *prompter);
    void setLauncher(OznLauncher *launcher);
    // Shows the clipboard import window on the text, which the user may edit; true when
    // "インポート実行" closed it.
    void setClipboardEditor(std::function<bool(QString &text)> editor);
    void setWaitPollInterval(int ms) { waitPollMs_ = ms; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class MeiboHandOff;
    void buildWindow();
    void fillFromEntry(int row);
    void copyEntry(int row);
    void stepCopies(int step);
    int selectedRow() const;
    void warnNoSelection();
    // Waits, behind a modal note, for the ozn of the last hand-off to end; an ozn that
    // crashed or was killed is reported.
    void awaitBatchOzn();
    void reportOznEnd(const ProcessStatus &status, int records);
    // Puts the records ozn handed back (those that did not print) at the top of the list,
    // marked; tells the user and returns how many came back.
    int takeBackUnprinted();
    void tidyHandOffFile();
    OznLauncher &launcher();
    PaperPrompter &prompter();

    MeiboPaths paths_;
    MeiboRegistries registries_;

    QComboBox *paper_ = nullptr;
    QLineEdit *reserved_ = nullptr;
    QLineEdit *copies_ = nullptr;
    QComboBox *inscription_ = nullptr;
    std::array<QLineEdit *, EntryPanel::kTextCount> texts_{}; // by field - 3; the inscription's slot stays empty
    QListWidget *list_ = nullptr;
    QPlainTextEdit *failures_ = nullptr;
    QComboBox *order_ = nullptr;
    QLabel *version_ = nullptr;

    PrintPromptDialog *printPrompt_ = nullptr;
    PaperPrompter *prompterOverride_ = nullptr;
    OznLauncher *launcherOverride_ = nullptr;
    OznLauncher *ownLauncher_ = nullptr;
    std::function<bool(QString &text)> clipboardEditor_;

    long long batchOzn_ = -1;  // the ozn of the last hand-off, while it may still read the batch file
    int batchRecords_ = 0;
    bool batchToPdf_ = false;  // the last hand-off writes a PDF file rather than printing
    long long sendOzn_ = -1;   // the ozn of the last "Orizenへ"
    int waitPollMs_ = 200;
    bool running_ = false;       // a print run walks a copy of the list
    QSet<QString> unprinted_;    // lines handed back, shown marked until handed over again
};

} // namespace ozn
