/*
 * Lets the user match spreadsheet columns to record fields, shows the outcome, and emits the
 * finished lines only on acceptance. Picking a sheet refills the column boxes and applies a
 * mapping, either remembered or recognised from the first row; later choices map the table again
 * for the preview and the counts. The boxes themselves hold the mapping, so mapping() reads them
 * and setMapping() writes them. filling_ silences their change signals while code, not the user,
 * sets them.
 */
#include "meibo/meibo_mapping_dialog.h"

#include "batch/batch_record.h"
#include "batch/meibo_files.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ozn {

namespace {

// Only these two targets get a second box; for the others joined_ stays null, which is why the
// loops over it test each pointer.
bool hasJoined(MapTarget t) { return t == MapTarget::NameLine1 || t == MapTarget::NameLine2; }

// "A", "B" .. "Z", "AA" ...: the column letters the spreadsheet shows.
QString columnLetters(int column)
{
    QString s;
    // The letters have no zero, hence n - 1 in both steps. Column 25 has n = 26 and gives "Z";
    // column 26 has n = 27, gives "A", then n = 1 puts another "A" in front.
    for (int n = column + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

// The ellipsis counts towards max: with the default, 17 characters become 15 plus "…", while 16
// stay whole. Line breaks turn into spaces so that a multi-line cell stays on one line.
QString shortText(QString s, int max = 16)
{
    s.replace(u'\n', u' ');
    return s.size() > max ? s.left(max - 1) + QStringLiteral("…") : s;
}

} // namespace

QString refusedRowsQuestion(const QList<RefusedRow> &refused, int importable, int shown)
{
    QStringList lines{QStringLiteral("取り込めない行が %1 行あります。").arg(refused.size()), QString()};
    for (int i = 0; i < refused.size() && i < shown; ++i) {
        const RefusedRow &r = refused[i];
        // Reason and cell text go in through one two-argument arg call, so a "%1" inside the
        // customer's text is not taken for a placeholder.
        lines << QStringLiteral("%1 行目: %2（%3）").arg(r.rowNumber).arg(r.reason, shortText(r.text, 40));
    }
    // With 20 refused rows and shown at 15, fifteen are listed and this line counts the other 5.
    if (refused.size() > shown) lines << QStringLiteral("ほか %1 行").arg(refused.size() - shown);
    lines << QString() << QStringLiteral("これらの行を除いて %1 件を取り込みますか？").arg(importable);
    return lines.join(u'\n');
}

ColumnMappingDialog::ColumnMappingDialog(const QString &fileName, const QList<SheetTable> &sheets,
                                         const QStringList &paperEntries, int defaultPaper,
                                         const QString &workFolder, QWidget *parent)
    : QDialog(parent), workFolder_(workFolder), sheets_(sheets), papers_(paperEntries)
{
    // table() clamps its index to 0 .. size - 1 and needs at least one entry, so an empty file is
    // given one empty table.
    if (sheets_.isEmpty()) sheets_ << SheetTable();
    setObjectName(QStringLiteral("FormColumnMapping"));
    setWindowTitle(QStringLiteral("列の割り当て"));
    setModal(true);

    auto *file = new QLabel(QStringLiteral("ファイル: ") + QFileInfo(fileName).fileName(), this);
    file->setObjectName(QStringLiteral("LabelFile"));

    sheet_ = new QComboBox(this);
    sheet_->setObjectName(QStringLiteral("ComboSheet"));
    for (const SheetTable &t : sheets_) sheet_->addItem(t.name.isEmpty() ? QStringLiteral("（シート）") : t.name);
    sheet_->setEnabled(sheets_.size() > 1);
    header_ = new QCheckBox(QStringLiteral("1 行目は見出し"), this);
    header_->setObjectName(QStringLiteral("CheckHeader"));
    defaultPaper_ = new QComboBox(this);
    defaultPaper_->setObjectName(QStringLiteral("ComboDefaultPaper"));
    defaultPaper_->addItems(papers_);
    // An index outside the paper list leaves the box without a choice, and -1 is then what mapRows
    // receives as the default paper.
    defaultPaper_->setCurrentIndex(defaultPaper >= 0 && defaultPaper < papers_.size() ? defaultPaper : -1);
    defaultPaper_->setToolTip(QStringLiteral("用紙の列がない行、用紙が空欄の行はこの用紙になります"));

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("シート"), this), 0, 0);
    top->addWidget(sheet_, 0, 1);
    top->addWidget(header_, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("用紙が空欄のとき"), this), 1, 0);
    top->addWidget(defaultPaper_, 1, 1);
    top->setColumnStretch(1, 1);

    auto *fields = new QGroupBox(QStringLiteral("項目ごとの列"), this);
    auto *grid = new QGridLayout(fields);
    for (int t = 0; t < kMapTargetCount; ++t) {
        const auto target = static_cast<MapTarget>(t);
        // Targets run down seven rows, then start a new block three grid columns to the right:
        // label, box, and a spacer. Index 9 would land in row 2 with its label in column 3 and its
        // box in column 4.
        const int row = t % 7, col = (t / 7) * 3;
        grid->addWidget(new QLabel(mapTargetLabel(target), fields), row, col, Qt::AlignRight);
        auto *box = new QComboBox(fields);
        box->setObjectName(QStringLiteral("ComboColumn%1").arg(t));
        box->setMinimumContentsLength(12);
        // Without this policy a long header text among the choices would widen the box and with it
        // the whole window.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        column_[static_cast<size_t>(t)] = box;
        if (hasJoined(target)) {
            auto *join = new QComboBox(fields);
            join->setObjectName(QStringLiteral("ComboJoined%1").arg(t));
            join->setMinimumContentsLength(8);
            join->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            join->setToolTip(QStringLiteral("この列を全角の空白に続けてつなぎます（姓と名が別の列のとき）"));
            joined_[static_cast<size_t>(t)] = join;
            auto *pair = new QHBoxLayout;
            pair->addWidget(box, 1);
            pair->addWidget(new QLabel(QStringLiteral("＋"), fields));
            pair->addWidget(join, 1);
            grid->addLayout(pair, row, col + 1);
        } else {
            grid->addWidget(box, row, col + 1);
        }
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 12);

    preview_ = new QTableWidget(this);
    preview_->setObjectName(QStringLiteral("TablePreview"));
    preview_->setColumnCount(6);
    preview_->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("用紙"), QStringLiteral("部数"),
                                         QStringLiteral("表書き"), QStringLiteral("お名前"), QStringLiteral("その他")});
    preview_->verticalHeader()->hide();
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setSelectionMode(QAbstractItemView::NoSelection);
    preview_->horizontalHeader()->setStretchLastSection(true);
    preview_->setWordWrap(false);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("LabelSummary"));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName(QStringLiteral("ButtonBox"));
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("取り込む"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // This reaches the accept override below, so the window closes only after its checks have
    // passed.
    connect(buttons_, &QDialogButtonBox::accepted, this, &ColumnMappingDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ColumnMappingDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addLayout(top);
    layout->addWidget(fields);
    layout->addWidget(new QLabel(QStringLiteral("はじめの %1 行の取り込み結果").arg(kPreviewRows), this));
    layout->addWidget(preview_, 1);
    layout->addWidget(summary_);
    layout->addWidget(buttons_);
    resize(820, 640);

    // Runs after every widget exists, because it fills the boxes and the preview, and before the
    // change signals are connected, so the first fill sets off no handlers.
    applyRemembered();
    connect(sheet_, &QComboBox::currentIndexChanged, this, [this] { applyRemembered(); });
    connect(header_, &QCheckBox::toggled, this, [this] {
        if (filling_) return;
        // The choices must be read before the refill, which puts every column box back to its
        // first item; setMapping then restores them and redraws the preview with the new header
        // setting.
        const ColumnMapping m = mapping();
        fillColumnChoices();
        setMapping(m);
    });
    connect(defaultPaper_, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
    for (QComboBox *box : column_) connect(box, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
    for (QComboBox *box : joined_)
        if (box) connect(box, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
}

const SheetTable &ColumnMappingDialog::table() const
{
    // The combo box reports -1 when nothing is selected; the clamp turns that into the first
    // sheet.
    const int i = std::clamp(sheet_->currentIndex(), 0, static_cast<int>(sheets_.size()) - 1);
    return sheets_[i];
}

int ColumnMappingDialog::sheetIndex() const { return sheet_->currentIndex(); }
void ColumnMappingDialog::setSheetIndex(int index) { sheet_->setCurrentIndex(index); }

// Each column by its letter and what its first row says: its header, or its first value.
void ColumnMappingDialog::fillColumnChoices()
{
    const SheetTable &t = table();
    QStringList names;
    // A sheet without columns still offers one, "A 列", so the lists are never left with the empty
    // choice alone.
    for (int c = 0; c < std::max(1, t.columnCount()); ++c) {
        const QString first = shortText(t.cell(0, c));
        names << (first.isEmpty() ? QStringLiteral("%1 列").arg(columnLetters(c))
                                  : QStringLiteral("%1 列: %2").arg(columnLetters(c), first));
    }
    // The earlier value is kept and put back because applyRemembered calls this with filling_
    // already set; clearing it here would let half-filled boxes trigger previews.
    const bool was = filling_;
    filling_ = true;
    for (QComboBox *box : column_) {
        box->clear();
        // Item data carries the zero-based column number, with -1 for no column. mapping() and
        // setMapping() work with this data and not with the item's position, which is one higher.
        box->addItem(QStringLiteral("（なし）"), -1);
        for (int c = 0; c < names.size(); ++c) box->addItem(names[c], c);
    }
    for (QComboBox *box : joined_) {
        if (!box) continue;
        box->clear();
        box->addItem(QStringLiteral("（なし）"), -1);
        for (int c = 0; c < names.size(); ++c) box->addItem(names[c], c);
    }
    filling_ = was;
}

// Starts the current sheet afresh: the choices are filled first because setMapping can select only
// columns already in the boxes. A mapping remembered for the same header row wins over one
// recognised from the header words.
void ColumnMappingDialog::applyRemembered()
{
    filling_ = true;
    fillColumnChoices();
    // value(0) yields an empty row when the sheet has none, where indexing would fail.
    const QStringList header = table().rows.value(0);
    ColumnMapping m;
    if (!rememberedMapping(workFolder_, header, &m)) m = recogniseHeaders(header);
    setMapping(m);
    filling_ = false;
    // The update inside setMapping was held back by filling_, so the preview is worked out once,
    // here, with all boxes settled.
    updatePreview();
}

ColumnMapping ColumnMappingDialog::mapping() const
{
    ColumnMapping m;
    m.headerRow = header_->isChecked();
    for (int t = 0; t < kMapTargetCount; ++t) {
        FieldSource &f = m.fields[static_cast<size_t>(t)];
        f.column = column_[static_cast<size_t>(t)]->currentData().toInt();
        // For targets without a second box, joined keeps the default that FieldSource gives it.
        if (QComboBox *j = joined_[static_cast<size_t>(t)]) f.joined = j->currentData().toInt();
    }
    return m;
}

void ColumnMappingDialog::setMapping(const ColumnMapping &m)
{
    const bool was = filling_;
    filling_ = true;
    header_->setChecked(m.headerRow);
    const auto choose = [](QComboBox *box, int column) {
        // A column this sheet does not have is not found and falls back to item 0, "（なし）", so a
        // mapping from a wider sheet can be applied to a narrower one.
        const int i = box->findData(column);
        box->setCurrentIndex(i >= 0 ? i : 0);
    };
    for (int t = 0; t < kMapTargetCount; ++t) {
        choose(column_[static_cast<size_t>(t)], m.fields[static_cast<size_t>(t)].column);
        if (QComboBox *j = joined_[static_cast<size_t>(t)]) choose(j, m.fields[static_cast<size_t>(t)].joined);
    }
    filling_ = was;
    // Does nothing when the caller had already set filling_; that caller must then update the
    // preview itself.
    updatePreview();
}

MappedRecords ColumnMappingDialog::mapped() const
{
    return mapRows(table(), mapping(), papers_, defaultPaper_->currentIndex());
}

// Maps the whole sheet for the counts and then again with the kPreviewRows limit for the table, so
// the summary covers rows the preview does not show.
void ColumnMappingDialog::updatePreview()
{
    if (filling_) return;
    const MappedRecords all = mapped();
    summary_->setText(QStringLiteral("取り込める行: %1 件　取り込めない行: %2 件").arg(all.lines.size()).arg(all.refused.size()));
    const MappedRecords first = mapRows(table(), mapping(), papers_, defaultPaper_->currentIndex(), kPreviewRows);

    struct Shown { int row; QStringList cells; bool refused; };
    QList<Shown> rows;
    for (int i = 0; i < first.lines.size(); ++i) {
        // The finished line is read back as a record, so the preview shows what the list would
        // hold and not the raw cells.
        const BatchRecord r = readRecord(first.lines[i]).record;
        const int paper = recordPaperRow(r);
        QStringList others;
        for (FrameSlot s : {FrameSlot::UpperRight, FrameSlot::UpperLeft, FrameSlot::CentreSmall, FrameSlot::LowerRight, FrameSlot::LowerLeft}) {
            const QString f = r.frames[static_cast<size_t>(s)];
            // The minor frames share one cell, so their line breaks become spaces; the two main
            // frames keep theirs as line feeds and get taller rows below.
            if (!f.isEmpty()) others << frameTextFromField(f).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        }
        for (const QString &e : r.endTexts)
            if (!e.isEmpty()) others << e;
        if (!r.ink.isEmpty()) others << QStringLiteral("インク %1").arg(r.ink);
        // rowNumbers runs parallel to lines. A paper outside the list is shown as the record's own
        // text, and the cells must number five, as the loop below reads exactly that many.
        rows.append({first.rowNumbers[i],
                     {paper >= 0 && paper < papers_.size() ? papers_[paper] : r.paper, r.copies,
                      frameTextFromField(r.frames[static_cast<size_t>(FrameSlot::Omotegaki)]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                      frameTextFromField(r.frames[static_cast<size_t>(FrameSlot::Name)]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                      others.join(QStringLiteral(" / "))},
                     false});
    }
    for (const RefusedRow &r : first.refused)
        rows.append({r.rowNumber, {QString(), QString(), QString(), QString(), QStringLiteral("取り込めません: ") + r.reason}, true});
    // Accepted and refused rows were gathered separately; sorting by row number puts them back in
    // sheet order, with refused ones in between.
    std::sort(rows.begin(), rows.end(), [](const Shown &a, const Shown &b) { return a.row < b.row; });

    preview_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto *number = new QTableWidgetItem(QString::number(rows[i].row));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table owns its items, and setItem deletes the one it replaces, so repeated updates
        // need no clean-up.
        preview_->setItem(i, 0, number);
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(rows[i].cells[c]);
            if (rows[i].refused) item->setForeground(QColor(0xc0, 0, 0));
            preview_->setItem(i, c + 1, item);
        }
    }
    preview_->resizeColumnsToContents();
    preview_->resizeRowsToContents();
}

// Maps the whole sheet again, not the preview. With no usable line, or when the user declines to
// drop the refused rows, it returns without calling the base class, so the window stays open with
// its choices.
void ColumnMappingDialog::accept()
{
    const MappedRecords m = mapped();
    if (m.lines.isEmpty()) {
        prompts().message(kMeiboCaption, QStringLiteral("取り込めるデータがありません。列の割り当てを確かめて下さい。"),
                          PromptIcon::Warning);
        return;
    }
    if (!m.refused.isEmpty() &&
        !prompts().ask(kMeiboCaption, refusedRowsQuestion(m.refused, static_cast<int>(m.lines.size())), PromptIcon::Question))
        return; // back to the choices; nothing imported
    const ColumnMapping chosen = mapping();
    // The first row is the key a mapping is remembered under, so a sheet whose first row is data
    // stores nothing.
    if (chosen.headerRow) rememberMapping(workFolder_, table().rows.value(0), chosen);
    // The signal goes out before the window closes; a directly connected receiver has finished
    // adding the records by the time exec returns.
    emit recordsAccepted(m.lines, m.refused);
    QDialog::accept();
}

} // namespace ozn
