#pragma once
// The print run: the list handed to ozn paper by paper or in registration order. The
// window supplies the prompt, the batch file and the started ozn through HandOffPort, so
// the walk itself runs and is tested without a window or a process.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ozn {

enum class PrintOrder { ByPaper = 0, Registration = 1 };
inline const QStringList kPrintOrderTexts = {QStringLiteral("用紙サイズ順"), QStringLiteral("登録順")};

class HandOffPort {
public:
    virtual ~HandOffPort() = default;
    // Writes the records of the next hand-off as the batch file. Called only once no ozn
    // started earlier still reads it. False: not written (the user has been told).
    virtual bool writeBatchFile(const QStringList &lines) = 0;
    // The prompt window; true for "O  K".
    virtual bool askPaper(const QString &text) = 0;
    // Starts ozn on the batch file for the 1-based paper row, with the prompt's check
    // boxes. False: not started (the user has been told); the records stay in the list.
    virtual bool startBatch(int paperRow, int records) = 0;
    // Appends lines to the run log.
    virtual void appendLog(const QStringList &lines) = 0;
    // The list right after a hand-off took its records out, before the next prompt.
    virtual void listChanged(const QStringList &list) { (void)list; }
};

// The prompt: the paper entry, " 紙を", the sheets to load, and how to go on.
QString paperPromptText(const QString &paperEntry, double sheets);

struct RunSummary {
    int prompts = 0;
    int handOffs = 0;
    QStringList handedOver; // in the order they were removed from the list
};

// Walks the list in the chosen order, removing what was handed over. The run log gets
// the header (stamped with now) and every line handed over.
RunSummary runBatchList(QStringList &list, const QStringList &paperEntries, PrintOrder order,
                        HandOffPort &port, const QDateTime &now);

} // namespace ozn
