#pragma once
// ozn's intake of batch records: a CSV file's first record put into the sheet (named on the
// command line, dropped on the preview, or handed over by MEIBO's "Orizenへ"), and the
// batch hand-off that prints every record of MEIBO's batch file and ends the program.
// Records go into the sheet through the main window's own operations, so a record comes
// out exactly as the same edit made by hand would.
#include "batch/batch_record.h"
#include "sheet/model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QPrinter;

namespace ozn {

class MainWindow;

// The end texts' switch and text before the first record; an empty end-text field gives
// them back.
struct EndTextState {
    std::array<bool, 2> enabled{};
    std::array<QString, 2> text;
};
EndTextState rememberEndTexts(const Model &m);
void restoreEndTexts(Model &m, const EndTextState &s);

// The record's texts: the seven frames (field 4 without its "NN:") and the end texts.
void applyRecordTexts(MainWindow &w, const BatchRecord &r, const EndTextState &before);
// The record's rules: its inscription row picked, or the one-touch adjustment; then its ink.
void applyRecordRules(MainWindow &w, const BatchRecord &r);
// Both, in that order.
void applyRecord(MainWindow &w, const BatchRecord &r, const EndTextState &before);
// Why a record cannot be applied as a whole (its paper number only when paperCounts);
// empty when it can.
QString unusableBecause(const RecordRead &read, bool paperCounts);

// How the print dialog ended for one record: printed, sent to a printer that holds it,
// written as an image, cancelled, or cancelled after the printer refused the sheet.
enum class DialogOutcome { Printed, Waiting, Exported, Cancelled, Failed };

// Operations of the print dialog the intake borrows; an empty one is missing.
struct IntakeHooks {
    // The current paper's printer profile into the print options (the mizuhiki choice of a
    // batch stays as the batch gave it).
    std::function<void()> applyProfile;
    // The print dialog for the current sheet; the user prints, exports or cancels.
    std::function<DialogOutcome()> runPrintCommand;
};

struct ImportResult {
    bool imported = false;
    QString problem; // what was shown to the user when nothing was imported
};

// Imports the first record of a CSV file into the sheet: its paper as if the user chose it,
// its copies, its texts (through the inscription and name boxes) and its rules. A record
// that cannot be applied as a whole changes nothing and says why. MEIBO's one-record
// hand-off file "TOOZN.csv" in the settings folder is removed once it has been read.
ImportResult importRecordFile(MainWindow &w, const QString &path);

// One record of a batch as it went.
// Waiting: the print service took the sheet but its printer has not (stopped, held, queued).
enum class RecordOutcome { Printed, Exported, Cancelled, Skipped, Failed, NotReached, Waiting };
struct BatchRecordReport {
    int lineNumber = 0;
    QString name;   // the name frame's text, one line
    RecordOutcome outcome = RecordOutcome::NotReached;
    QString reason; // why it was skipped, failed or waits
    int job = -1;   // the print job its sheet went into, counted from 0; -1: none
    QString line;   // the record's line in the batch file
};

struct BatchOptions {
    IntakeHooks hooks;
    // Messages to the user at the end (also on standard error). Off for headless runs,
    // where standard error alone reports and nobody could dismiss a box.
    bool tellUser = true;
    // The small window that shows the progress and offers "中止".
    bool showProgress = true;
    // Called with each job's printer before it is set up, with the index of the job's first
    // record (a PDF file in the benchmark); the program's printer is used as it is otherwise.
    std::function<void(QPrinter &printer, int recordIndex)> preparePrinter;
    // Called after each record (tests stop a batch from here).
    std::function<void(int recordIndex)> afterRecord;
    // Set when the batch is written as one PDF file instead of printed (drawn through
    // preparePrinter): each record on the paper its own line asks (the command line's when
    // the field is empty), every record in the one document whatever its paper, records
    // with characters no face draws left out. placeOutputFile puts the drawn file at
    // outputFile once every record is drawn and answers why it could not (empty when it
    // could); then every record drawn fails and goes back to MEIBO's list.
    QString outputFile;
    std::function<QString()> placeOutputFile;
};

struct BatchReport {
    bool fileOpened = false;
    QString batchFile;
    QString problem;   // a fault that stopped the whole batch
    bool stopped = false; // "中止" was pressed
    bool toFile = false;  // written as a file: Printed means drawn into it and the file written
    QList<BatchRecordReport> records;
    int count(RecordOutcome o) const;
    // 0 when every record was handled as asked (printed, sent to a waiting printer,
    // exported or cancelled by the user).
    int exitStatus() const;
    // The lines of the records that did not print (failed, skipped, not reached), as read.
    QStringList unprintedLines() const;
};

// MEIBO's hand-off on the command line: "MEIBO," paper number, mizuhiki flag, automatic flag.
struct HandOff {
    QString paperText; // as given, for the message that refuses it
    int paperRow = -1; // from 0; out of range when the number is
    bool mizuhiki = false;
    bool automatic = false;
};
HandOff parseHandOff(const QString &commandLine);

// The message at the end of a batch: what did not print, what was not reached, the records
// handed back (handedBack, as told) and what waits at a printer; for a file, first what
// was written to it (written, as told). Empty when every record came out and nothing was
// written; a warning when any did not come out.
struct BatchMessage {
    QString text;
    bool warning = false;
};
BatchMessage batchEndMessage(const BatchReport &report, const QString &handedBack, const QString &written = {});

// The batch hand-off: "MEIBO," paper row, mizuhiki flag, automatic flag. Every record of
// the batch file is put into the sheet and printed on the chosen paper, at once onto the
// printer (automatic) or through the print dialog. Records that cannot be applied whole
// are skipped and reported together at the end. The caller ends the program afterwards
// without writing the settings file.
// Printed at once, consecutive records share one print job, each sheet on its own pages,
// while their printer set-up is the same and their copies are pages of the job (copies
// by repeating pages, or one copy); a record that needs another set-up, or copies made by
// the printer, starts a new job. Skipped records leave the job open; "中止" ends it after
// the current sheet and sends what was drawn.
// A job counts as printed only once the print service has taken it and, looked at again
// within a few seconds, has not aborted it; every record of a refused job fails. Records
// that did not print are handed back beside the batch file (kUnprintedFileName) for MEIBO.
BatchReport runBatchHandOff(MainWindow &w, const QString &commandLine, const BatchOptions &options = {});

} // namespace ozn
