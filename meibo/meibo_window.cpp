/*
 * Builds the window's widgets, wires them to its actions, and carries out the entry panel, list
 * editing, import and closing. The list widget itself holds the records, one text line per row:
 * registering and importing append lines, entries() reads them out, and setEntries() replaces them
 * all and colours those found in unprinted_. Spreadsheet and clipboard data take their own first
 * steps, the clipboard text passing through a work file into importList(). A one-second timer
 * follows the processes started for hand-offs by means of batchOzn_ and sendOzn_. After
 * construction, loadSavedState() is meant to run before handleCommandLine(), so that imported
 * lines join the saved list rather than being replaced by it.
 */
#include "meibo/meibo_window.h"

#include "batch/batch_record.h"
#include "batch/list_mapping.h"
#include "meibo/meibo_clipboard_dialog.h"
#include "meibo/meibo_launcher.h"
#include "meibo/meibo_pdf.h"
#include "meibo/meibo_print_prompt.h"
#include "meibo/meibo_run.h"
#include "common/folders.h"
#include "common/numbers.h"
#include "common/textfile.h"
#include "platform/prompts.h"
#include "sheet/version.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace ozn {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void warn(const QString &text) { prompts().message(kMeiboCaption, text, PromptIcon::Warning); }
void fail(const QString &text) { prompts().message(kMeiboCaption, text, PromptIcon::Error); }

QLineEdit *makeField(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

MeiboWindow::MeiboWindow(const MeiboPaths &paths, const MeiboRegistries &registries, QWidget *parent)
    : QWidget(parent), paths_(paths), registries_(registries)
{
    setObjectName(QStringLiteral("FormMeibo"));
    setWindowTitle(kMeiboCaption);
    // Must come first: the lines below fill widgets that are null until buildWindow() has created
    // them.
    buildWindow();
    version_->setText(versionLabelText());
    paper_->addItems(registries_.papers);
    inscription_->addItems(registries_.inscriptions);
    // Adding items to an empty combo box selects the first one, so the choice and its text are
    // cleared again to start with a blank inscription.
    inscription_->setCurrentIndex(-1);
    inscription_->setEditText(QString());
    // Starts on the third paper, or on no paper when fewer than three are registered.
    // writeListPdf() falls back to paper row 3 when nothing is chosen, which is this same paper
    // counted from 1.
    paper_->setCurrentIndex(registries_.papers.size() > 2 ? 2 : -1);
    order_->addItems(kPrintOrderTexts);
    // The position carries the meaning: runBatch() takes index 1 as registration order and any
    // other index as order by paper, so the texts must keep that sequence.
    order_->setCurrentIndex(0);

    // A crashed hand-off is told as soon as it is noticed, not only at the next one.
    auto *watch = new QTimer(this);
    watch->setInterval(1000);
    connect(watch, &QTimer::timeout, this, [this] {
        if (QApplication::activeModalWidget()) return; // a prompt or a run is under way
        // An id above zero means a hand-off is still being followed; -1 means there is none.
        // awaitBatchOzn() clears the same field when it takes over the waiting, so one ending is
        // reported from one place.
        if (batchOzn_ > 0) {
            const ProcessStatus s = launcher().poll(batchOzn_);
            if (s.state != ProcessState::Running) {
                // Cleared before the report, because the report can open a message during which
                // this timer may fire again, and the same ending would then be told twice.
                batchOzn_ = -1;
                reportOznEnd(s, batchRecords_);
            }
        }
        tidyHandOffFile();
    });
    watch->start();
}

// This launcher is made on first use in launcher() and has no Qt parent to delete it. The pointer
// is still null if none was needed, which delete accepts. A launcher given through setLauncher()
// is not deleted here.
MeiboWindow::~MeiboWindow() { delete ownLauncher_; }

void MeiboWindow::buildWindow()
{
    const auto button = [this](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };

    // Along the top.
    auto *clip = button(QStringLiteral("クリップボードからインポート"), QStringLiteral("ButtonClipboard"));
    auto *remove = button(QStringLiteral("リストから削除"), QStringLiteral("ButtonRemove"));
    auto *up = button(QStringLiteral("▲"), QStringLiteral("ButtonUp"));
    auto *down = button(QStringLiteral("▼"), QStringLiteral("ButtonDown"));
    auto *clear = button(QStringLiteral("全削除"), QStringLiteral("ButtonClear"));
    auto *toOzn = button(QStringLiteral("Orizenへ"), QStringLiteral("ButtonToOzn"));
    auto *exportCsv = button(QStringLiteral("CSV で保存"), QStringLiteral("ButtonExport"));
    auto *top = new QHBoxLayout;
    for (QPushButton *b : {clip, remove, up, down, clear, toOzn, exportCsv}) top->addWidget(b);
    top->addStretch();

    // The entry panel.
    auto *panel = new QGridLayout;
    int row = 0;
    // Takes either a widget or a layout for the second column, and moves the shared row counter
    // on, so the order of the calls is the order on screen. Only a widget can become the label's
    // buddy; the copies row, passed as a layout, gets none.
    const auto addRow = [&](const QString &label, QWidget *w, QLayout *l = nullptr) {
        auto *lab = new QLabel(label, this);
        panel->addWidget(lab, row, 0, Qt::AlignRight);
        if (w) panel->addWidget(w, row, 1);
        if (l) panel->addLayout(l, row, 1);
        if (w) lab->setBuddy(w);
        ++row;
    };
    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("ComboPaper"));
    paper_->setEditable(false);
    paper_->setMaxVisibleItems(24);
    addRow(QStringLiteral("用紙"), paper_);
    reserved_ = makeField(this, QStringLiteral("TextReserved"));
    // The user cannot type here, but panel() and setPanel() still carry the text, so a value that
    // came with a list entry survives being loaded and registered again.
    reserved_->setReadOnly(true);
    reserved_->setEnabled(false);
    addRow(QStringLiteral("予約"), reserved_);
    copies_ = makeField(this, QStringLiteral("TextCopies"));
    copies_->setText(QStringLiteral("1"));
    copies_->setMaximumWidth(70);
    auto *copiesDown = button(QStringLiteral("▼"), QStringLiteral("ButtonCopiesDown"));
    auto *copiesUp = button(QStringLiteral("▲"), QStringLiteral("ButtonCopiesUp"));
    for (QPushButton *b : {copiesDown, copiesUp}) b->setMaximumWidth(32);
    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(copies_);
    copiesRow->addWidget(copiesDown);
    copiesRow->addWidget(copiesUp);
    copiesRow->addStretch();
    addRow(QStringLiteral("部数"), nullptr, copiesRow);

    // Indexed by field number minus kFirstText, so the labels must stay in the order of the
    // EntryPanel fields, with one for each field before kInk.
    static const char16_t *labels[] = {u"上段右側", u"表書き", u"上段左側", u"中央小枠", u"下段右側",
                                       u"お名前", u"下段左側", u"端（下段右）", u"端（下段左）"};
    for (int field = EntryPanel::kFirstText; field < EntryPanel::kInk; ++field) {
        const QString label = QString::fromUtf16(labels[field - EntryPanel::kFirstText]);
        if (field == EntryPanel::kInscription) {
            inscription_ = new QComboBox(this);
            inscription_->setObjectName(QStringLiteral("ComboInscription"));
            inscription_->setEditable(true);
            // Text typed by the user stays in the edit line and is not added to the registered
            // choices when Enter is pressed.
            inscription_->setInsertPolicy(QComboBox::NoInsert);
            inscription_->setMaxVisibleItems(20);
            addRow(label, inscription_);
            // Skips the texts_ assignment, so the inscription's slot stays null. Code that walks
            // the fields must branch on kInscription before it uses texts_.
            continue;
        }
        QLineEdit *e = makeField(this, QStringLiteral("TextField%1").arg(field));
        texts_[static_cast<size_t>(field - EntryPanel::kFirstText)] = e;
        addRow(label, e);
    }
    QLineEdit *ink = makeField(this, QStringLiteral("TextInk"));
    // The limit also applies to setText(), so a longer value coming from setPanel() is cut to its
    // first character.
    ink->setMaxLength(1);
    ink->setMaximumWidth(32);
    ink->setToolTip(QStringLiteral("墨色: 1 慶事 2 仏事 3 自由"));
    texts_[static_cast<size_t>(EntryPanel::kInk - EntryPanel::kFirstText)] = ink;
    panel->addWidget(ink, row++, 1, Qt::AlignLeft);
    auto *reg = button(QStringLiteral("登録"), QStringLiteral("ButtonRegister"));
    panel->addWidget(reg, row++, 1, Qt::AlignRight);
    // By now row is one past the last widget. Giving that empty row the stretch keeps the fields
    // packed at the top when the window grows.
    panel->setRowStretch(row, 1);
    panel->setColumnStretch(1, 1);

    // The print order and the run, at the bottom left.
    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("ComboOrder"));
    auto *print = button(QStringLiteral("印　　刷"), QStringLiteral("ButtonPrint"));
    print->setMinimumHeight(36);
    auto *pdf = button(kListPdfCaption, QStringLiteral("ButtonPdf"));
    pdf->setMinimumHeight(36);
    pdf->setToolTip(QStringLiteral("印刷する代わりに、一覧の全件を一つのPDFファイルにしてデスクトップに作成します"));
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("LabelVersion"));
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(order_);
    runRow->addWidget(print, 1);
    runRow->addWidget(pdf);

    auto *left = new QVBoxLayout;
    left->addLayout(panel, 1);
    left->addLayout(runRow);
    left->addWidget(version_);
    auto *leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(300);

    // The list and the failure box under it.
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListMeibo"));
    // selectedRow() looks at the first selected item alone, so removing and moving rely on there
    // being at most one.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setDragDropMode(QAbstractItemView::NoDragDrop);
    // Has to follow setDragDropMode(), which switches accepting drops off for NoDragDrop. The
    // view's own item dragging stays off, while dropped files are handled in eventFilter().
    list_->setAcceptDrops(true);
    list_->viewport()->setAcceptDrops(true);
    // Mouse and drop events of a scrolling view arrive at its viewport, not at the list widget, so
    // the filter is installed there.
    list_->viewport()->installEventFilter(this);
    failures_ = new QPlainTextEdit(this);
    failures_->setObjectName(QStringLiteral("TextFailures"));
    failures_->setReadOnly(true);
    failures_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *right = new QVBoxLayout;
    right->addWidget(list_, 85);
    right->addWidget(failures_, 15);

    auto *middle = new QHBoxLayout;
    middle->addWidget(leftBox);
    middle->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    setMinimumSize(760, 560);
    resize(900, 640);

    connect(clip, &QPushButton::clicked, this, &MeiboWindow::importFromClipboard);
    connect(remove, &QPushButton::clicked, this, &MeiboWindow::removeSelected);
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(clear, &QPushButton::clicked, this, &MeiboWindow::clearList);
    connect(toOzn, &QPushButton::clicked, this, &MeiboWindow::sendOne);
    connect(exportCsv, &QPushButton::clicked, this, &MeiboWindow::exportListAs);
    connect(copiesDown, &QPushButton::clicked, this, [this] { stepCopies(-1); });
    connect(copiesUp, &QPushButton::clicked, this, [this] { stepCopies(1); });
    connect(reg, &QPushButton::clicked, this, &MeiboWindow::registerRecord);
    connect(print, &QPushButton::clicked, this, &MeiboWindow::runBatch);
    connect(pdf, &QPushButton::clicked, this, &MeiboWindow::writeListPdf);
}

void MeiboWindow::loadSavedState()
{
    // The saved list and order must be in place before takeBackUnprinted(). That call puts
    // returned records in front of the current entries and saves both files, so running it earlier
    // would overwrite the saved list and order with the start-up state.
    setEntries(readListFile(paths_.workFolder));
    const int order = readOrderChoice(paths_.workFolder);
    // A negative result leaves the first order, set in the constructor, selected.
    if (order >= 0) order_->setCurrentIndex(order);
    // An ozn that ended while MEIBO was closed may have handed records back.
    takeBackUnprinted();
}

void MeiboWindow::handleCommandLine(const QString &commandLine)
{
    // With no argument nothing is imported and no warning appears. Otherwise the whole command
    // line is taken as one path, not split at spaces.
    if (commandLine.isEmpty()) return;
    importNamedFile(unquotedPath(commandLine));
}

// ---- The entry panel ----

EntryPanel MeiboWindow::panel() const
{
    EntryPanel p;
    // The position counts from 0 and is -1 when no paper is chosen. Nothing is checked here; the
    // texts are passed on exactly as typed.
    p.paperPosition = paper_->currentIndex();
    p.reserved = reserved_->text();
    p.copies = copies_->text();
    for (int field = EntryPanel::kFirstText; field <= EntryPanel::kInk; ++field) {
        if (field == EntryPanel::kInscription) p.text(field) = inscription_->currentText();
        else p.text(field) = texts_[static_cast<size_t>(field - EntryPanel::kFirstText)]->text();
    }
    return p;
}

void MeiboWindow::setPanel(const EntryPanel &p)
{
    // A position outside the registered papers clears the choice instead of keeping the previous
    // entry's paper. With 5 papers, position 4 is selected, while 5 or -1 gives no selection.
    paper_->setCurrentIndex(p.paperPosition >= 0 && p.paperPosition < paper_->count() ? p.paperPosition : -1);
    reserved_->setText(p.reserved);
    copies_->setText(p.copies);
    for (int field = EntryPanel::kFirstText; field <= EntryPanel::kInk; ++field) {
        if (field == EntryPanel::kInscription) inscription_->setEditText(p.text(field));
        else texts_[static_cast<size_t>(field - EntryPanel::kFirstText)]->setText(p.text(field));
    }
}

void MeiboWindow::registerRecord()
{
    // Appends at the end even if the same line is already listed. The panel keeps its contents, so
    // the next record can start from this one.
    list_->addItem(registerLine(panel()));
}

void MeiboWindow::stepCopies(int step)
{
    long long v = roundHalfEven(leadingNumber(copies_->text())) + step;
    // Keeps the buttons within 1 to 999: stepping up from 999 gives 1000 and is set back to 999,
    // stepping down from 1 gives 0 and is set back to 1. The range is applied when a button is
    // pressed, not while the user types.
    v = std::clamp(v, 1LL, 999LL);
    copies_->setText(QString::number(v));
}

// ---- The list ----

QStringList MeiboWindow::entries() const
{
    QStringList l;
    l.reserve(list_->count());
    for (int i = 0; i < list_->count(); ++i) l << list_->item(i)->text();
    return l;
}

void MeiboWindow::setEntries(const QStringList &list)
{
    list_->clear();
    list_->addItems(list);
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem *item = list_->item(i);
        // Marks go by text, not by row: if unprinted_ holds A and the list is A, B, A, both the
        // first and the third row turn red. The colour is not part of the line, so entries() and
        // the saved file do not carry it.
        if (!unprinted_.contains(item->text())) continue;
        item->setForeground(QColor(0xc0, 0, 0));
        item->setToolTip(QStringLiteral("前回の一括印刷で印刷できなかったデータです"));
    }
}

int MeiboWindow::selectedRow() const
{
    // Asks for the selection rather than the current row, because a list can have a current row
    // with nothing selected. Callers must treat -1 as no selection.
    const QList<QListWidgetItem *> sel = list_->selectedItems();
    return sel.isEmpty() ? -1 : list_->row(sel.first());
}

void MeiboWindow::warnNoSelection() { warn(QStringLiteral("データを選択してからやり直して下さい")); }

void MeiboWindow::fillFromEntry(int row)
{
    // The row may be out of date, since the click handler calls this after a delay and the list
    // can shrink in between.
    if (row < 0 || row >= list_->count()) return;
    setPanel(panelFromEntry(list_->item(row)->text()));
}

void MeiboWindow::copyEntry(int row)
{
    if (row < 0 || row >= list_->count()) return;
    QClipboard *cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(list_->item(row)->text());
}

bool MeiboWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true below ends an event here; events that break out of the switch go on to the
    // base class and then to the list as usual.
    if (watched != list_->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            QListWidgetItem *item = list_->itemAt(me->position().toPoint());
            // Runs after the list has finished handling the click itself. The row number is kept
            // rather than the item pointer, which would dangle if the item were deleted first;
            // fillFromEntry() checks the row again.
            if (item) QTimer::singleShot(0, this, [this, row = list_->row(item)] { fillFromEntry(row); });
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton) {
            QListWidgetItem *item = list_->itemAt(me->position().toPoint());
            // Shift with the right button copies the line, provided the row under the pointer is
            // already selected. As the right button does not select, the row has to be chosen with
            // a left click or the keyboard beforehand.
            if (item && item->isSelected() && (me->modifiers() & Qt::ShiftModifier)) copyEntry(list_->row(item));
            return true; // the right button never changes the selection
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The enter and move events both derive from QDropEvent, so one cast serves both. They
        // must be accepted here, or Qt would not deliver the drop.
        auto *de = static_cast<QDropEvent *>(event);
        if (de->mimeData()->hasUrls()) {
            de->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *de = static_cast<QDropEvent *>(event);
        const QList<QUrl> urls = de->mimeData()->urls();
        if (!urls.isEmpty()) {
            de->acceptProposedAction();
            // Only the first file counts; the import runs after the drop has finished.
            const QString path = urls.first().toLocalFile();
            // The path is copied into the call because the event and its data are gone by the time
            // it runs. Prompts opened by the import therefore do not hold up the program the file
            // was dragged from.
            QTimer::singleShot(0, this, [this, path] { importNamedFile(path); });
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void MeiboWindow::removeSelected()
{
    const int row = selectedRow();
    if (row < 0) return warnNoSelection();
    const QString line = list_->item(row)->text();
    if (!prompts().ask(kMeiboCaption, line + kCrLf + kCrLf + QStringLiteral("　を削除しますか？"), PromptIcon::Question))
        return;
    // takeItem() hands ownership to the caller, so the item must be deleted here.
    delete list_->takeItem(row);
    if (list_->count() == 0) return;
    // Selects the record that moved up into the gap, or the new last one. Removing row 0 of 3
    // selects row 0 again; removing row 2 of 3 leaves two rows, so min(2, 1) selects row 1.
    const int next = std::min(row, list_->count() - 1);
    list_->setCurrentRow(next);
    list_->item(next)->setSelected(true);
}

void MeiboWindow::moveSelected(int step)
{
    const int row = selectedRow();
    if (row < 0) return warnNoSelection();
    const int to = row + step;
    // The first row cannot go up nor the last one down; the list does not wrap round.
    if (to < 0 || to >= list_->count()) return;
    // Once the item is out, the rows after it close up, so the target index is right in both
    // directions: moving row 1 down takes it out, the old row 2 becomes 1, and inserting at 2
    // lands behind it. Reusing the same item keeps its red mark and tooltip.
    QListWidgetItem *item = list_->takeItem(row);
    list_->insertItem(to, item);
    // Taking the item out dropped its selection. Selecting it again lets the user press the button
    // repeatedly to move the same record.
    list_->setCurrentRow(to);
    item->setSelected(true);
}

void MeiboWindow::clearList()
{
    if (list_->count() == 0) return warn(QStringLiteral("データ項目がありません"));
    if (prompts().ask(kMeiboCaption, QStringLiteral("リスト項目をすべて削除しますか？"), PromptIcon::Question))
        list_->clear();
}

// ---- Imports ----

void MeiboWindow::importNamedFile(const QString &path)
{
    // Tested before the extension, because a CSV file with a header row can also belong to the
    // column mapping and would otherwise go straight to importList().
    if (opensWithColumnMapping(path)) return importSpreadsheet(path);
    if (!hasCsvExtension(path)) return warn(QStringLiteral("インポートできるファイル拡張子ではありません"));
    importList(path);
}

void MeiboWindow::importList(const QString &path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ListFileImport r = importListFile(path, registries_.papers);
    // Restored right after reading, before any return or prompt, so the wait cursor cannot stay on
    // behind a message.
    QApplication::restoreOverrideCursor();
    // A file that cannot be read leaves the half-typed entry as it was.
    if (!r.opened) return fail(QStringLiteral("ファイル読み込みエラー"));
    // Garbled lines are named before anything enters the list; they go to the failure box.
    if (!r.undecodableLines.isEmpty() &&
        !prompts().ask(kMeiboCaption,
                       undecodableLinesMessage(r.undecodableLines,
                                               QStringLiteral("これらの行を除いてインポートしますか？")),
                       PromptIcon::Warning))
        return;
    list_->setUpdatesEnabled(false);
    // An import can succeed in part: good lines join the list even when others failed, and those
    // are reported below. Repainting is paused while the rows are added.
    list_->addItems(r.outcome.registered);
    list_->setUpdatesEnabled(true);
    setPanel(clearedPanel());
    if (r.outcome.failed.isEmpty()) return;
    warn(QStringLiteral("インポートに失敗したデータがあります"));
    // Text is inserted at the cursor, which the user may have moved by clicking in the box. Going
    // to the end first keeps the reports in order, each new one below the earlier ones.
    failures_->moveCursor(QTextCursor::End);
    failures_->insertPlainText(failureReport(r.outcome.failed, QDateTime::currentDateTime()).remove(u'\r'));
    failures_->verticalScrollBar()->setValue(failures_->verticalScrollBar()->maximum());
}

void MeiboWindow::setClipboardEditor(std::function<bool(QString &text)> editor)
{
    // Passing an empty function brings back the built-in dialog, as importFromClipboard() tests
    // whether an editor is set.
    clipboardEditor_ = std::move(editor);
}

void MeiboWindow::importFromClipboard()
{
    QString text = clipboardImportText(QGuiApplication::clipboard()->text());
    bool run = false;
    if (clipboardEditor_) {
        // The editor changes the text in place, and its return value says whether to import,
        // matching what the dialog branch reads from its result and text().
        run = clipboardEditor_(text);
    } else {
        ClipboardImportDialog dialog(text, this);
        run = dialog.exec() == QDialog::Accepted;
        text = dialog.text();
    }
    // Checked before the cancel test, so closing the window with blank text also shows this
    // message; cancelling with text present ends silently.
    if (isBlankImportText(text)) return warn(QStringLiteral("データがありません"));
    if (!run) return;
    const QString path = joinPath(paths_.workFolder, kClipboardFileName);
    // The text goes through a file so that importList() does the parsing and error reporting for
    // both sources. A failed write must stop here, or importList() could read what an earlier
    // paste left in that file.
    if (!writeTextLines(path, splitLines(text), TextWriting::Cp932OrUtf8).written)
        return fail(QStringLiteral("ファイル書き込みエラー") + kCrLf + kCrLf + path);
    importList(path);
}

// ---- The print run and the hand-offs ----

bool MeiboWindow::saveFiles()
{
    // No selection is stored as 0, the first order. The return value speaks for the list file
    // alone; the result of writing the order is not passed on.
    writeOrderChoice(paths_.workFolder, std::max(0, order_->currentIndex()));
    return writeListFile(paths_.workFolder, entries());
}

void MeiboWindow::closeEvent(QCloseEvent *event)
{
    // The question appears only if saving failed. Answering no keeps the window open with the list
    // intact; answering yes closes it and gives up the unsaved changes. A hand-off still running
    // is not waited for, since loadSavedState() picks up returned records at the next start.
    if (!saveFiles() &&
        !prompts().ask(kMeiboCaption,
                       QStringLiteral("リストを保存できませんでした。") + kCrLf +
                           joinPath(paths_.workFolder, kListFileName) + kCrLf + kCrLf +
                           QStringLiteral("保存せずに終了しますか？"),
                       PromptIcon::Warning)) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace ozn
