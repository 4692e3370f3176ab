// MEIBO's hand-offs to ozn: the list printed or written as one PDF file, one record sent to
// the editor, and what comes back when ozn ends.
#include "meibo/meibo_window.h"

#include "batch/batch_record.h"
#include "batch/meibo_files.h"
#include "common/folders.h"
#include "common/textfile.h"
#include "meibo/meibo_launcher.h"
#include "meibo/meibo_pdf.h"
#include "meibo/meibo_print_prompt.h"
#include "meibo/meibo_run.h"
#include "platform/known_folders.h"
#include "platform/prompts.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

namespace ozn {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void warn(const QString &text) { prompts().message(kMeiboCaption, text, PromptIcon::Warning); }
void fail(const QString &text) { prompts().message(kMeiboCaption, text, PromptIcon::Error); }

} // namespace

// The print run's view of the window: files, prompt, process and log.
class MeiboHandOff : public HandOffPort {
public:
    explicit MeiboHandOff(MeiboWindow &w) : w_(w) {}

    bool writeBatchFile(const QStringList &lines) override
    {
        w_.awaitBatchOzn();
        const QString path = joinPath(w_.paths_.workFolder, kBatchFileName);
        if (writeTextLines(path, lines, TextWriting::Cp932OrUtf8).written) return true;
        fail(QStringLiteral("ファイル書き込みエラー") + kCrLf + kCrLf + path);
        return false;
    }
    bool askPaper(const QString &text) override { return w_.prompter().askPaper(text); }
    bool startBatch(int paperRow, int records) override
    {
        PaperPrompter &p = w_.prompter();
        const QString arg = QStringLiteral("MEIBO,%1,%2,%3")
                                .arg(paperRow)
                                .arg(p.printMizuhiki() ? 1 : 0)
                                .arg(p.automatic() ? 1 : 0);
        const long long id = w_.launcher().start({arg});
        if (id < 0) {
            fail(QStringLiteral("Orizen を起動できません") + kCrLf + kCrLf + w_.launcher().programPath());
            return false;
        }
        w_.batchOzn_ = id;
        w_.batchRecords_ = records;
        w_.batchToPdf_ = false;
        return true;
    }
    void appendLog(const QStringList &lines) override { appendRunLog(w_.paths_.workFolder, lines); }
    // What was handed over leaves the window at once, so no printed row stays on screen
    // behind the next paper's prompt.
    void listChanged(const QStringList &list) override { w_.setEntries(list); }

private:
    MeiboWindow &w_;
};

void MeiboWindow::setPaperPrompter(PaperPrompter *prompter) { prompterOverride_ = prompter; }
void MeiboWindow::setLauncher(OznLauncher *launcher) { launcherOverride_ = launcher; }

PaperPrompter &MeiboWindow::prompter()
{
    if (prompterOverride_) return *prompterOverride_;
    if (!printPrompt_) printPrompt_ = new PrintPromptDialog(this);
    return *printPrompt_;
}

OznLauncher &MeiboWindow::launcher()
{
    if (launcherOverride_) return *launcherOverride_;
    if (!ownLauncher_) ownLauncher_ = new ProcessOznLauncher(paths_.programFolder);
    return *ownLauncher_;
}

int MeiboWindow::takeBackUnprinted()
{
    // A run walks its own copy of the list; what came back joins once the run is over.
    if (running_) return 0;
    const QStringList back = takeHandedBackRecords(paths_.workFolder);
    if (back.isEmpty()) return 0;
    for (const QString &line : back) unprinted_.insert(line);
    setEntries(back + entries());
    list_->scrollToTop();
    saveFiles();
    if (batchToPdf_)
        warn(QStringLiteral("Orizen がPDFファイルに書き出せなかった %1 件を、一覧の先頭に赤い文字で戻しました。").arg(back.size()) +
             kCrLf + QStringLiteral("Orizen のお知らせで理由を確かめてから、もう一度「PDFファイル」を押して下さい。"));
    else
        warn(QStringLiteral("Orizen が印刷できなかった %1 件を、一覧の先頭に赤い文字で戻しました。").arg(back.size()) + kCrLf +
             QStringLiteral("プリンタを確かめてから、もう一度「印　　刷」を押して下さい（戻したものだけが印刷されます）。"));
    return static_cast<int>(back.size());
}

void MeiboWindow::reportOznEnd(const ProcessStatus &status, int records)
{
    const bool bad = status.state == ProcessState::Crashed ||
                     (status.state == ProcessState::Exited && status.exitCode != 0);
    // Records that did not print come back to the list (once a run under way is over); the
    // note that says so is all the user needs.
    if (QFileInfo::exists(joinPath(paths_.workFolder, kUnprintedFileName))) {
        takeBackUnprinted();
        return;
    }
    if (!bad) return;
    fail(QStringLiteral("Orizen が印刷の途中で終了しました。") + kCrLf +
         QStringLiteral("渡した %1 件のうち印刷されていないものがないか確かめて下さい。").arg(records) + kCrLf +
         QStringLiteral("渡したデータは ") + joinPath(paths_.workFolder, kRunLogName) +
         QStringLiteral(" に残っています。"));
}

void MeiboWindow::awaitBatchOzn()
{
    if (batchOzn_ <= 0) return;
    const long long id = batchOzn_;
    batchOzn_ = -1;
    OznWaitNote note(launcher(), id, waitNoteText(batchRecords_, batchToPdf_), this, waitPollMs_);
    reportOznEnd(note.waitForEnd(), batchRecords_);
}

void MeiboWindow::runBatch()
{
    if (list_->count() == 0) return warn(QStringLiteral("データがありません"));
    QStringList list = entries();
    MeiboHandOff port(*this);
    const PrintOrder order = order_->currentIndex() == 1 ? PrintOrder::Registration : PrintOrder::ByPaper;
    running_ = true;
    const RunSummary run = runBatchList(list, registries_.papers, order, port, QDateTime::currentDateTime());
    running_ = false;
    for (const QString &line : run.handedOver) unprinted_.remove(line);
    setEntries(list);
    takeBackUnprinted();
    // "印刷完了" only when something went to ozn.
    prompts().message(windowTitle(), run.handOffs > 0 ? QStringLiteral("印刷完了") : QStringLiteral("印刷を中止しました"),
                      PromptIcon::Information);
}

void MeiboWindow::writeListPdf()
{
    if (list_->count() == 0) return warn(QStringLiteral("データがありません"));
    const QString desktop = desktopFolder();
    QDir().mkpath(desktop);
    const QFileInfo folder(desktop);
    const QString path = folder.isDir() && folder.isWritable()
        ? listPdfPath(desktop, kListPdfDefaultName, QDate::currentDate())
        : QString();
    if (path.isEmpty())
        return fail(QStringLiteral("デスクトップにPDFファイルを作成できません（フォルダがないか、書き込めません）") + kCrLf +
                    kCrLf + QDir::toNativeSeparators(desktop));
    const QStringList list = entries();
    MeiboHandOff port(*this);
    if (!port.writeBatchFile(list)) return;
    const QString text = QStringLiteral("一覧の %1 件を一つのPDFファイルにして、デスクトップに作成します").arg(list.size()) +
                         kCrLf + kCrLf + QFileInfo(path).fileName() + kCrLf + kCrLf +
                         QStringLiteral("よろしければ [O K] をクリックして下さい");
    if (!port.askPaper(text)) return;
    // The paper of records that name none: the entry panel's.
    const int paperRow = paper_->currentIndex() >= 0 ? paper_->currentIndex() + 1 : 3;
    const long long id = launcher().start(listPdfArguments(path, paperRow, prompter().printMizuhiki()));
    if (id < 0) return fail(QStringLiteral("Orizen を起動できません") + kCrLf + kCrLf + launcher().programPath());
    batchOzn_ = id;
    batchRecords_ = static_cast<int>(list.size());
    batchToPdf_ = true;
    // Handed over as a print run hands them: out of the list, into the run log; what does
    // not make it into the file comes back.
    port.appendLog(QStringList{runLogHeader(QDateTime::currentDateTime())} + list);
    for (const QString &line : list) unprinted_.remove(line);
    setEntries({});
    prompts().message(windowTitle(),
                      QStringLiteral("PDFファイルの作成を Orizen に渡しました。できあがると Orizen がお知らせします。") +
                          kCrLf + kCrLf + QDir::toNativeSeparators(path),
                      PromptIcon::Information);
}

// The hand-off file is ozn's to remove once read; one left behind by an ozn that has
// ended without reading it (or never started) is removed here.
void MeiboWindow::tidyHandOffFile()
{
    if (sendOzn_ <= 0) return;
    if (launcher().poll(sendOzn_).state == ProcessState::Running) return;
    sendOzn_ = -1;
    QFile::remove(joinPath(paths_.settingsFolder, kHandOffFileName));
}

void MeiboWindow::sendOne()
{
    const int row = selectedRow();
    if (row < 0) return warn(QStringLiteral("Orizen へ送るデータをリストから選択してやり直して下さい"));
    const QString path = joinPath(paths_.settingsFolder, kHandOffFileName);
    // The record an earlier ozn has not read yet is never replaced under it; the user sends
    // again once it has (ozn removes the file as it reads it).
    if (sendOzn_ > 0 && QFileInfo::exists(path) && launcher().poll(sendOzn_).state == ProcessState::Running)
        return warn(QStringLiteral("前に送ったデータを Orizen がまだ読み込んでいません。") + kCrLf +
                    QStringLiteral("Orizen の画面が開いてから、もう一度送って下さい"));
    sendOzn_ = -1;
    if (!writeTextLines(path, {list_->item(row)->text()}, TextWriting::Cp932OrUtf8).written)
        return fail(QStringLiteral("ファイル書き込みエラー") + kCrLf + kCrLf + path);
    const long long id = launcher().start({path});
    if (id < 0) {
        QFile::remove(path);
        return fail(QStringLiteral("Orizen を起動できません") + kCrLf + kCrLf + launcher().programPath());
    }
    sendOzn_ = id;
}

// ---- Closing ----


} // namespace ozn
