/*
 * Checks the first record of a CSV file and writes it into the main window's model, then has the
 * window show the result. The work has two stages: applyRecordTexts fills the frames and end
 * texts, then applyRecordRules lets the inscription row or the one-touch adjustment act on those
 * texts and sets the ink last. A snapshot of the end texts, taken beforehand, serves records that
 * leave those fields empty. Refusals come before the first change to the model.
 */
#include "intake/intake.h"

#include "editor/inscription_rules.h"
#include "editor/main_window.h"
#include "intake/intake_log.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>

namespace ozn {
namespace {

// The slot has to be a valid index into the model's inks; applyRecordRules calls this only for 0
// or above.
void setInk(MainWindow &w, int slot)
{
    Model &m = w.model();
    for (TextFrame &f : m.sheet.frames) f.colour = m.inks[slot].colour;
    w.sheetView().relayAll();
    w.preview()->update();
}

} // namespace

QString unusableBecause(const RecordRead &read, bool paperCounts)
{
    QStringList why;
    if (paperCounts && read.has(RecordIssueKind::PaperOutOfRange))
        why << QStringLiteral("用紙番号「%1」は 1～%2 の範囲にありません").arg(read.record.paper).arg(kPaperRows);
    if (read.has(RecordIssueKind::InscriptionOutOfRange)) {
        const InscriptionField f = readInscriptionField(read.record.frames[slotIndex(FrameSlot::Omotegaki)]);
        // The number is padded to two digits, so 7 is shown as 07.
        why << QStringLiteral("表書き番号 %1 は登録（01～%2）にありません")
                   .arg(f.number, 2, 10, QChar(u'0'))
                   .arg(kOmotegakiRows);
    }
    // Both reasons can apply at once; with none the joined text is empty, which importRecordFile
    // takes as usable.
    return why.join(QStringLiteral("、"));
}

// Take this before a record's texts are applied, or that record's end texts would pass for the
// original ones.
EndTextState rememberEndTexts(const Model &m)
{
    EndTextState s;
    for (int i = 0; i < 2; ++i) {
        s.enabled[i] = m.endTexts[i].enabled;
        s.text[i] = m.endTexts[i].text;
    }
    return s;
}

void restoreEndTexts(Model &m, const EndTextState &s)
{
    for (int i = 0; i < 2; ++i) {
        m.endTexts[i].enabled = s.enabled[i];
        m.endTexts[i].text = s.text[i];
    }
}

// Writes the model only; the caller refreshes the boxes and the view, as importRecordFile does.
void applyRecordTexts(MainWindow &w, const BatchRecord &r, const EndTextState &before)
{
    Model &m = w.model();
    for (int slot = 0; slot < kFrameCount; ++slot) {
        m.sheet.frames[slot].text = slot == slotIndex(FrameSlot::Omotegaki) ? readInscriptionField(r.frames[slot]).text
                                                                            : frameTextFromField(r.frames[slot]);
    }
    // An empty field restores both switch and text, so an end text from the previous record does
    // not carry over. A filled field turns the switch on even if it was off.
    for (int i = 0; i < 2; ++i) {
        if (r.endTexts[i].isEmpty()) {
            m.endTexts[i].enabled = before.enabled[i];
            m.endTexts[i].text = before.text[i];
        } else {
            m.endTexts[i].enabled = true;
            m.endTexts[i].text = r.endTexts[i];
        }
    }
}

void applyRecordRules(MainWindow &w, const BatchRecord &r)
{
    // The inscription row is picked even when it is the selected one already: the kind and
    // the ink come from the row, whatever the previous record left.
    const int row = readInscriptionField(r.frames[slotIndex(FrameSlot::Omotegaki)]).row();
    if (row >= 0) {
        // The row brings the kind and the ink; the text stays the record's own ("01御祝"
        // keeps its digits), as the box and the frame showed it before the pick.
        TextFrame &frame = w.model().sheet.frame(FrameSlot::Omotegaki);
        // A copy is needed because frame refers to the live model, whose text the pick may
        // replace.
        const QString text = frame.text;
        w.pickInscriptionRow(row);
        if (frame.text != text) {
            frame.text = text;
            w.showSheetTexts();
            w.sheetView().layoutFrame(FrameSlot::Omotegaki);
            w.sheetView().placeFrames();
        }
    } else {
        w.runOneTouchAdjust();
    }
    // The ink comes after the pick because the row brings its own, which would replace it. A
    // negative slot leaves the colours alone.
    const int ink = recordInkSlot(r);
    if (ink >= 0) setInk(w, ink);
}

void applyRecord(MainWindow &w, const BatchRecord &r, const EndTextState &before)
{
    applyRecordTexts(w, r, before);
    applyRecordRules(w, r);
}

ImportResult importRecordFile(MainWindow &w, const QString &path)
{
    ImportResult result;
    const QString caption = w.windowTitle();
    const EndTextState before = rememberEndTexts(w.model());
    const RecordFileRead file = readRecordFile(path, true);
    const QString shown = QDir::toNativeSeparators(path);
    if (!file.opened) {
        result.problem = QStringLiteral("CSVファイルを開けませんでした\r\n\r\n%1").arg(shown);
    } else if (file.records.isEmpty()) {
        result.problem = QStringLiteral("CSVファイルに取り込めるデータがありません\r\n\r\n%1").arg(shown);
    } else {
        const QString why = unusableBecause(file.records.first().read, true);
        // The reason and the path go in through one arg call, so a "%3" inside the reason is not
        // taken for a place marker.
        if (!why.isEmpty())
            result.problem = QStringLiteral("CSVファイルのデータを取り込めませんでした（%1行目）\r\n%2\r\n\r\n%3")
                                 .arg(file.records.first().lineNumber)
                                 .arg(why, shown);
    }
    if (!result.problem.isEmpty()) {
        // simplified() turns the line breaks into single spaces, keeping the log entry on one
        // line.
        logLine(result.problem.simplified());
        prompts().message(caption, result.problem, PromptIcon::Warning);
        return result;
    }
    if (!file.undecodableLines.isEmpty()) {
        logLine(QStringLiteral("読み取れない文字を含む行: %1").arg(file.undecodableLines.first().first));
        const QString ask = undecodableLinesMessage(
            file.undecodableLines, QStringLiteral("%1\r\n\r\nこのまま取り込みますか？").arg(shown));
        // Declining returns with imported false and problem empty, which tells it apart from a
        // failure.
        if (!prompts().ask(caption, ask, PromptIcon::Warning)) return result;
    }

    const BatchRecord &r = file.records.first().read.record;
    Model &m = w.model();
    w.choosePaper(recordPaperRow(r));
    m.print.copies = QString::number(recordCopies(r));
    applyRecordTexts(w, r, before);
    w.showSheetTexts();
    w.sheetView().relayAll();
    applyRecordRules(w, r);
    // applyRecordRules itself calls relayAll only when the record gives an ink, so the sheet is
    // laid out again here.
    w.sheetView().relayAll();
    w.preview()->update();
    result.imported = true;

    // MEIBO's one-record hand-off is read once; nothing else removes it.
    const QFileInfo fi(path);
    const QString settings = w.paths().settingsFolder;
    // The name alone is not enough: a file of the same name in another folder is kept. Canonical
    // paths make links and relative spellings of the folder compare equal. The earlier returns
    // leave the file in place.
    if (!settings.isEmpty() && fi.fileName() == kHandOffFileName &&
        QFileInfo(fi.absolutePath()).canonicalFilePath() == QFileInfo(settings).canonicalFilePath())
        QFile::remove(path);
    return result;
}

} // namespace ozn
