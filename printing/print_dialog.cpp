/*
 * Runs the modal window in which the user picks printer, paper, position, tag count and copies,
 * sees a preview, and chooses to print, export or cancel. Widget signals copy choices into the
 * model's print options as they are made; loadOptions and syncFromOptions go the other way, with
 * signals blocked so that nothing echoes back. prepare fills the lists once and must come before a
 * profile is applied, because a profile picks entries from those lists. Changes that affect the
 * page go through requestRedraw, which either draws at once or only marks the preview stale while
 * redraws are deferred. The buttons and Escape leave through closePrintDialog, which prints, logs
 * and stores the paper's profile before finishClosing records the outcome; the close box goes
 * straight to finishClosing.
 */
#include "printing/print_dialog.h"

#include "common/folders.h"
#include "common/numbers.h"
#include "platform/button_box.h"
#include "common/textfile.h"
#include "common/widths.h"
#include "engine/frame_layout.h"
#include "engine/renderer.h"
#include "platform/known_folders.h"
#include "platform/printers.h"
#include "platform/prompts.h"
#include "printing/print_files.h"
#include "printing/print_log.h"
#include "printing/printer_profile.h"
#include "printing/typed_length_limit.h"
#include "sheet/version.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ozn {

namespace {

const QString kCentreFeedQuestion = QStringLiteral(
    "選択したプリンタは用紙を中央に寄せてセットするプリンタですか？\r\n（レーザープリンタやFAX複合、一部のインクジェットプリンタなど）");
// These two captions are also saved data: writeLastPrinter stores the shown paper text and prepare
// looks it up again with findText. After a change of wording, an older saved choice is no longer
// found and falls back to the first entry.
const QString kAutoPaper = QStringLiteral("Auto");
const QString kKeepPaper = QStringLiteral("プリンタの設定のまま");
constexpr int kPreviewFrameWidth = 250;
constexpr int kPreviewFrameHeight = 300;

// Full-width digits are converted before the number is read, so a count typed with a Japanese
// input method steps like any other.
double entryNumber(const QString &text) { return leadingNumber(toHalfWidth(text)); }

// An adjustment as entered: the listed value chosen when there is one, the text kept as is.
void setAdjustment(QComboBox *c, const QString &text)
{
    // The order matters, because setCurrentIndex replaces the edit text with the list entry. A
    // typed value such as "2.5" is not in the list, so the index stays on the earlier entry while
    // the box shows "2.5". Read these boxes through currentText, not through their index. Unless
    // the caller blocks signals, the change also reaches the model.
    const int index = c->findText(text);
    if (index >= 0) c->setCurrentIndex(index);
    c->setEditText(text);
}

QToolButton *arrowButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    // Without focus of its own the arrow leaves the typing position to the number field, which
    // stepField focuses after each step. Auto-repeat sends clicked again and again while the
    // button is held, so one long press runs through many values.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    return b;
}

QCheckBox *checkBox(const QString &caption, const QString &name, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

// Only widgets and connections are made here; the printer, paper and adjustment lists stay empty
// until prepare runs. The handlers made in build hold a reference to the model's print options, so
// the model has to outlive the dialog.
PrintDialog::PrintDialog(Model &model, Preview &preview, const LayoutEnv &env, QWidget *parent)
    : QDialog(parent), model_(model), pv_(preview), env_(env)
{
    setObjectName(QStringLiteral("FormPrt"));
    setWindowTitle(kPrintCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    build();
    // The log is a replaceable function that closePrintDialog calls only when it is set. The ozn::
    // prefix is needed because the member of the same name hides the free function.
    takePrintLog = [](PrintDialog &dialog) { ozn::takePrintLog(dialog.printLogShot(), driveRoot()); };
}

PrintLogShot PrintDialog::printLogShot()
{
    // The settings are read first so that the window is grabbed only when a picture or a log page
    // is wanted. Otherwise the shot goes back with its settings alone, and the picture, printer
    // and face name keep their defaults.
    PrintLogShot shot;
    shot.settings = readPrintLogSettings(paths_.settingsFolder);
    if (!shot.settings.savePicture && !shot.settings.printPage) return shot;
    shot.picture = grab().toImage();
    shot.dialogPrinter = model_.print.printerName;
    shot.faceName = QFontInfo(font()).family();
    return shot;
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::build()
{
    auto *outer = new QVBoxLayout(this);
    // The window follows its layout's size hint and cannot be resized by hand. When offerStrip
    // hides or shows the strip controls, the dialog adjusts by itself.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Printer and paper.
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("プリンタ名"), this), 0, 0);
    printerList_ = new QComboBox(this);
    printerList_->setObjectName(QStringLiteral("ComboPrt"));
    printerList_->setMinimumWidth(300);
    top->addWidget(printerList_, 0, 1);
    properties_ = new QToolButton(this);
    properties_->setObjectName(QStringLiteral("CommandProperties"));
    properties_->setText(QStringLiteral("…"));
    top->addWidget(properties_, 0, 2);
    auto *checks = new QHBoxLayout;
    laser_ = checkBox(QStringLiteral("中央に寄せて給紙するプリンタ"), QStringLiteral("CheckLaser"), this);
    colourMode_ = checkBox(QStringLiteral("カラーモード"), QStringLiteral("CheckPColMode"), this);
    monoMode_ = checkBox(QStringLiteral("モノクロ印刷"), QStringLiteral("CheckPMonoMode"), this);
    checks->addWidget(laser_);
    checks->addWidget(colourMode_);
    checks->addWidget(monoMode_);
    checks->addStretch();
    top->addLayout(checks, 1, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("用紙指定"), this), 2, 0);
    paperList_ = new QComboBox(this);
    paperList_->setObjectName(QStringLiteral("ComboPSL"));
    top->addWidget(paperList_, 2, 1, 1, 2);
    manualTray_ = checkBox(QStringLiteral("手差しトレーから給紙"), QStringLiteral("CheckPBin"), this);
    top->addWidget(manualTray_, 3, 1, 1, 2);
    outer->addLayout(top);

    auto *adjust = new QGroupBox(QStringLiteral("印刷位置調節[ (-)～(+) mm ] "), this);
    auto *adjustRow = new QHBoxLayout(adjust);
    left_ = new QComboBox(adjust);
    left_->setObjectName(QStringLiteral("ComboPLeft"));
    top_ = new QComboBox(adjust);
    top_->setObjectName(QStringLiteral("ComboPTop"));
    for (QComboBox *c : {left_, top_}) {
        c->setEditable(true);
        // Without this, pressing Enter in the box would add the typed value to the list.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(70);
    }
    adjustRow->addWidget(new QLabel(QStringLiteral("横方向"), adjust));
    adjustRow->addWidget(left_);
    adjustRow->addWidget(new QLabel(QStringLiteral("縦方向"), adjust));
    adjustRow->addWidget(top_);
    adjustRow->addWidget(new QLabel(QStringLiteral("※入力も可能"), adjust));
    adjustRow->addStretch();
    outer->addWidget(adjust);

    // Left column and preview.
    auto *middle = new QHBoxLayout;
    leftColumn_ = new QWidget(this);
    auto *leftBox = new QVBoxLayout(leftColumn_);
    leftBox->setContentsMargins(0, 0, 0, 0);
    mizuhiki_ = checkBox(QStringLiteral("水引も印刷する"), QStringLiteral("CheckMizuhiki"), leftColumn_);
    strip_ = checkBox(QStringLiteral("連札印刷にする"), QStringLiteral("CheckRen"), leftColumn_);
    leftBox->addWidget(mizuhiki_);
    leftBox->addWidget(strip_);
    auto *tagRow = new QHBoxLayout;
    tagLabel_ = new QLabel(QStringLiteral("連札数"), leftColumn_);
    tagCount_ = new QLineEdit(leftColumn_);
    tagCount_->setObjectName(QStringLiteral("TextRen"));
    limitTypedLength(tagCount_, 3);
    tagCount_->setFixedWidth(48);
    tagUp_ = arrowButton(QStringLiteral("▲"), QStringLiteral("CommandRenUp"), leftColumn_);
    tagDown_ = arrowButton(QStringLiteral("▼"), QStringLiteral("CommandRenDown"), leftColumn_);
    tagRow->addSpacing(20);
    tagRow->addWidget(tagLabel_);
    tagRow->addWidget(tagCount_);
    tagRow->addWidget(tagUp_);
    tagRow->addWidget(tagDown_);
    tagRow->addStretch();
    leftBox->addLayout(tagRow);
    orientation_ = checkBox(QStringLiteral("印刷方向を変更する"), QStringLiteral("CheckOrientation"), leftColumn_);
    leftBox->addWidget(orientation_);
    leftBox->addStretch();
    optionsButton_ = new QPushButton(QStringLiteral("印刷ダイアログオプション"), leftColumn_);
    optionsButton_->setObjectName(QStringLiteral("CommandOptions"));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would then take the Enter key from the print button. The other push buttons here are
    // switched off for the same reason.
    optionsButton_->setAutoDefault(false);
    leftBox->addWidget(optionsButton_);
    middle->addWidget(leftColumn_);

    auto *right = new QVBoxLayout;
    paperName_ = new QLabel(this);
    paperName_->setObjectName(QStringLiteral("LabelPaperName"));
    paperName_->setAlignment(Qt::AlignCenter);
    previewFrame_ = new QFrame(this);
    previewFrame_->setObjectName(QStringLiteral("FramePreview"));
    previewFrame_->setFixedSize(kPreviewFrameWidth, kPreviewFrameHeight);
    // The picture label sits in the frame without a layout; redrawPreview places and sizes it by
    // hand to suit the page's proportions.
    previewPicture_ = new QLabel(previewFrame_);
    previewPicture_->setObjectName(QStringLiteral("PicturePreview"));
    orientationLabel_ = new QLabel(QStringLiteral("印刷方向↓"), this);
    orientationLabel_->setObjectName(QStringLiteral("LabelOrientation"));
    orientationLabel_->setAlignment(Qt::AlignCenter);
    right->addWidget(paperName_);
    right->addWidget(previewFrame_);
    right->addWidget(orientationLabel_);
    middle->addLayout(right);
    outer->addLayout(middle);

    // Bottom row.
    auto *bottom = new QHBoxLayout;
    imageButton_ = new QPushButton(QStringLiteral("画像ファイル"), this);
    imageButton_->setObjectName(QStringLiteral("CommandImage"));
    imageButton_->setAutoDefault(false);
    bottom->addWidget(imageButton_);
    auto *pdfButton = new QPushButton(QStringLiteral("PDFファイル"), this);
    pdfButton->setObjectName(QStringLiteral("CommandPdf"));
    pdfButton->setAutoDefault(false);
    connect(pdfButton, &QPushButton::clicked, this, [this] { closePrintDialog(PrintOutcome::PdfFile); });
    bottom->addWidget(pdfButton);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("印刷部数"), this));
    copies_ = new QLineEdit(this);
    copies_->setObjectName(QStringLiteral("TextPrt"));
    limitTypedLength(copies_, 3);
    copies_->setFixedWidth(48);
    copiesUp_ = arrowButton(QStringLiteral("▲"), QStringLiteral("CommandPrtUp"), this);
    copiesDown_ = arrowButton(QStringLiteral("▼"), QStringLiteral("CommandPrtDown"), this);
    bottom->addWidget(copies_);
    bottom->addWidget(copiesUp_);
    bottom->addWidget(copiesDown_);
    bottom->addStretch();
    // No wider than the two buttons, so the copies box stays where it was.
    auto *buttons = okFirstButtonBox(this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    printButton_ = buttons->addButton(QStringLiteral("印刷開始"), QDialogButtonBox::AcceptRole);
    printButton_->setObjectName(QStringLiteral("CommandPrint"));
    printButton_->setDefault(true);
    cancelButton_ = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancelButton_->setObjectName(QStringLiteral("CommandCancel"));
    cancelButton_->setAutoDefault(false);
    bottom->addWidget(buttons);
    outer->addLayout(bottom);

    // The options panel lies over the left column while it is open.
    optionsPanel_ = new QFrame(this);
    optionsPanel_->setObjectName(QStringLiteral("FrameOptions"));
    optionsPanel_->setFrameShape(QFrame::Box);
    // The panel is laid over the left column, so it must paint its own background or the covered
    // controls would show through.
    optionsPanel_->setAutoFillBackground(true);
    auto *panel = new QVBoxLayout(optionsPanel_);
    auto *panelTop = new QHBoxLayout;
    panelTop->addStretch();
    optionsClose_ = new QToolButton(optionsPanel_);
    optionsClose_->setObjectName(QStringLiteral("CommandOptionsClose"));
    optionsClose_->setText(QStringLiteral("×"));
    panelTop->addWidget(optionsClose_);
    panel->addLayout(panelTop);
    preview180_ = checkBox(QStringLiteral("プレビュー180度回転"), QStringLiteral("CheckOrientationOp"), optionsPanel_);
    resetCopies_ = checkBox(QStringLiteral("印刷完了後印刷部数をリセットする"), QStringLiteral("CheckPrtOp"), optionsPanel_);
    copiesByRepeat_ = checkBox(QStringLiteral("指定した印刷部数で印刷できない"), QStringLiteral("CheckPrtVOp"), optionsPanel_);
    startupProfile_ = new QPushButton(QStringLiteral("この用紙サイズの起動時の設定に戻す"), optionsPanel_);
    startupProfile_->setObjectName(QStringLiteral("CommandStartupProfile"));
    startupProfile_->setAutoDefault(false);
    panel->addWidget(preview180_);
    panel->addWidget(resetCopies_);
    panel->addWidget(copiesByRepeat_);
    panel->addWidget(startupProfile_);
    panel->addStretch();
    optionsPanel_->hide();

    // Every control writes the model's print options at once.
    PrintOptions &o = model_.print;
    // The activated signal comes only from a choice by the user, so selecting an entry in code
    // does not run choosePrinter a second time. The paper list below uses currentIndexChanged
    // instead, so that a paper set by prepare or by a profile reaches the model too.
    connect(printerList_, &QComboBox::activated, this, &PrintDialog::choosePrinterFromList);
    connect(properties_, &QToolButton::clicked, this, [this] {
        // The system page set-up works on the same cached QPrinter that the print later uses. What
        // is set here holds until another printer is chosen and that object is dropped.
        QPageSetupDialog dialog(&printer(), this);
        dialog.exec();
    });
    connect(laser_, &QCheckBox::toggled, this, [&o](bool on) { o.centreFeed = on; });
    connect(colourMode_, &QCheckBox::toggled, this, [&o](bool on) { o.colourMode = on; });
    connect(monoMode_, &QCheckBox::toggled, this, [&o](bool on) { o.monochrome = on; });
    connect(paperList_, &QComboBox::currentIndexChanged, this, &PrintDialog::paperChoiceChanged);
    connect(manualTray_, &QCheckBox::toggled, this, [&o](bool on) { o.manualTray = on; });
    connect(left_, &QComboBox::currentTextChanged, this, [&o](const QString &t) { o.horizontalMm = t; });
    connect(top_, &QComboBox::currentTextChanged, this, [&o](const QString &t) { o.verticalMm = t; });
    connect(mizuhiki_, &QCheckBox::toggled, this, [this, &o](bool on) {
        o.printMizuhiki = on;
        requestRedraw();
    });
    connect(strip_, &QCheckBox::toggled, this, [this, &o](bool on) {
        o.multiTag = on;
        // The casts give the braced list a single element type, since a line edit and a tool
        // button would not deduce to one.
        for (QWidget *w : {static_cast<QWidget *>(tagCount_), static_cast<QWidget *>(tagUp_), static_cast<QWidget *>(tagDown_)})
            w->setEnabled(on);
        requestRedraw();
    });
    connect(tagCount_, &QLineEdit::textChanged, this, &PrintDialog::tagCountEdited);
    connect(tagUp_, &QToolButton::clicked, this, [this] { stepField(tagCount_, 1, 2); });
    connect(tagDown_, &QToolButton::clicked, this, [this] { stepField(tagCount_, -1, 2); });
    connect(orientation_, &QCheckBox::toggled, this, [this, &o](bool on) {
        o.orientationChanged = on;
        updateOrientationLabel();
    });
    connect(optionsButton_, &QPushButton::clicked, this, [this] { showOptionsPanel(true); });
    connect(optionsClose_, &QToolButton::clicked, this, [this] { showOptionsPanel(false); });
    connect(preview180_, &QCheckBox::toggled, this, [this, &o](bool on) {
        o.preview180 = on;
        updateOrientationLabel();
        requestRedraw();
    });
    connect(resetCopies_, &QCheckBox::toggled, this, [&o](bool on) { o.resetCopiesAfterPrint = on; });
    connect(copiesByRepeat_, &QCheckBox::toggled, this, [&o](bool on) { o.copiesByRepeat = on; });
    connect(startupProfile_, &QPushButton::clicked, this, [this] {
        // Applying the profile changes the controls, and storing it then makes it the paper's
        // current profile at once. Without the second step the restored values would be lost if
        // the user left by the close box, which stores no profile.
        applyProfile(ProfileSource::Startup);
        storeProfile();
    });
    connect(copies_, &QLineEdit::textChanged, this, [&o](const QString &t) { o.copies = t; });
    connect(copiesUp_, &QToolButton::clicked, this, [this] { stepField(copies_, 1, 1); });
    connect(copiesDown_, &QToolButton::clicked, this, [this] { stepField(copies_, -1, 1); });
    connect(printButton_, &QPushButton::clicked, this, [this] {
        // Characters too small to read are said once; the user may print anyway.
        const QString small = framesPrintedSmall(model_, pv_);
        // The question comes before closePrintDialog, so answering no leaves the dialog open with
        // nothing printed, logged or stored. When no frame is listed, printing goes ahead without
        // a question.
        if (!small.isEmpty() &&
            !prompts().ask(mainWindowTitle(),
                           QStringLiteral("文字が 3mm より小さく印刷される枠があります（読みにくくなります）\r\n\r\n%1"
                                          "\r\n\r\nこのまま印刷しますか？")
                               .arg(small),
                           PromptIcon::Warning))
            return;
        closePrintDialog(PrintOutcome::Print);
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { closePrintDialog(PrintOutcome::Cancel); });
    connect(imageButton_, &QPushButton::clicked, this, [this] { closePrintDialog(PrintOutcome::ImageFile); });
    tagCount_->installEventFilter(this);
    copies_->installEventFilter(this);
}

void PrintDialog::setPaths(const AppPaths &paths)
{
    // Call this before prepare, which looks in the settings folder for the last printer and in the
    // program folder for the marker that fixes the printer. The renderer's resources get the same
    // folders, so both sides read from one place.
    paths_ = paths;
    res_.programFolder = paths.programFolder;
    res_.dataFolder = paths.dataFolder;
    res_.settingsFolder = paths.settingsFolder;
}

void PrintDialog::syncFromOptions()
{
    // The two adjustment boxes are handled here and not in loadOptions, because prepare calls
    // loadOptions before their lists are filled. Their signals are blocked so that loading does
    // not write back to the model.
    loadOptions();
    const QSignalBlocker b1(left_), b2(top_);
    setAdjustment(left_, model_.print.horizontalMm);
    setAdjustment(top_, model_.print.verticalMm);
}

void PrintDialog::loadOptions()
{
    // Blocking the signals stops each loaded value from being written back and from asking for a
    // redraw. It also silences the handlers that enable the tag controls and set the direction
    // label, so both are done by hand below.
    const PrintOptions &o = model_.print;
    const QSignalBlocker b1(laser_), b2(colourMode_), b3(monoMode_), b4(manualTray_), b5(mizuhiki_), b6(strip_),
        b7(tagCount_), b8(orientation_), b9(preview180_), b10(resetCopies_), b11(copiesByRepeat_), b12(copies_);
    laser_->setChecked(o.centreFeed);
    colourMode_->setChecked(o.colourMode);
    monoMode_->setChecked(o.monochrome);
    manualTray_->setChecked(o.manualTray);
    mizuhiki_->setChecked(o.printMizuhiki);
    strip_->setChecked(o.multiTag);
    for (QWidget *w : {static_cast<QWidget *>(tagCount_), static_cast<QWidget *>(tagUp_), static_cast<QWidget *>(tagDown_)})
        w->setEnabled(o.multiTag);
    tagCount_->setText(o.tagCount);
    orientation_->setChecked(o.orientationChanged);
    preview180_->setChecked(o.preview180);
    resetCopies_->setChecked(o.resetCopiesAfterPrint);
    copiesByRepeat_->setChecked(o.copiesByRepeat);
    copies_->setText(o.copies);
    updateOrientationLabel();
}

void PrintDialog::prepare()
{
    // The work is done once per dialog; later openings only sync from the model. The flag is set
    // at the start, so a nested call returns at once.
    if (prepared_) return;
    prepared_ = true;
    RedrawBatch batch(*this);
    loadOptions();
    // This copy has to be taken now, because choosePrinter overwrites the name in the model.
    // Suppose the settings name B and the last-printer file names A: A is chosen first with its
    // saved paper, then B at the end if it is listed, and that second choice puts the paper back
    // to "Auto".
    const QString saved = model_.print.printerName; // the settings file's printer

    // 1. The printer and paper of the last close.
    QString wantedPrinter = programPrinter();
    QString wantedPaper;
    const QString lastPath = lastPrinterPath(paths_.settingsFolder);
    if (QFileInfo::exists(lastPath)) {
        const LastPrinter last = parseLastPrinter(readTextLines(lastPath).lines);
        wantedPrinter = last.printer;
        wantedPaper = last.paperChoice;
    }
    const bool fixed = !paths_.programFolder.isEmpty() &&
                       QFileInfo::exists(joinPath(paths_.programFolder, kPrinterFixedMarker));
    if (fixed) {
        // 2. An administrator fixed the printer: only the program's printer is offered.
        {
            const QSignalBlocker block(printerList_);
            printerList_->clear();
            printerList_->addItem(programPrinter());
        }
        choosePrinter(programPrinter());
        const int c = paperList_->findText(wantedPaper);
        // When the saved paper is not offered, the list simply stays on "Auto", where
        // choosePrinter has just put it.
        if (c >= 0) paperList_->setCurrentIndex(c);
    } else {
        // 3. Every installed printer.
        const QStringList installed = printerService().installedPrinters();
        {
            const QSignalBlocker block(printerList_);
            printerList_->clear();
            printerList_->addItems(installed);
        }
        if (installed.isEmpty()) {
            // Told when the user prints (start-up goes on without a box nobody asked for).
            const QSignalBlocker block(paperList_);
            paperList_->clear();
            paperCodes_.clear();
        } else {
            // The choice falls back in three steps: the printer of the last close, the program's
            // printer, then the first one installed. With A and B installed, a remembered C and a
            // program printer D, the dialog ends on A.
            QString chosen = installed.contains(wantedPrinter) ? wantedPrinter : programPrinter();
            if (!installed.contains(chosen)) chosen = installed.first();
            choosePrinter(chosen);
            // 4. The paper of the last close, else "Auto".
            const int c = paperList_->findText(wantedPaper);
            paperList_->setCurrentIndex(c >= 0 ? c : 0);
        }
    }
    // 5. The adjustment lists.
    for (QComboBox *c : {left_, top_}) {
        // The first entry added to an empty combo box becomes current. With signals on, clearing
        // and filling would store an empty text and then "-10" in the model, and the user's
        // adjustment would be gone before it is read below.
        const QSignalBlocker block(c);
        c->clear();
        for (int v = -10; v <= 10; ++v) c->addItem(QString::number(v));
    }
    const QString h = model_.print.horizontalMm.isEmpty() ? QStringLiteral("0") : model_.print.horizontalMm;
    const QString v = model_.print.verticalMm.isEmpty() ? QStringLiteral("0") : model_.print.verticalMm;
    setAdjustment(left_, h);
    setAdjustment(top_, v);
    // The shown text is written back explicitly, so an empty setting becomes "0" in the model
    // whether or not the boxes sent a signal.
    model_.print.horizontalMm = left_->currentText();
    model_.print.verticalMm = top_->currentText();

    // The settings file's printer, when it names another installed printer.
    if (!saved.isEmpty() && saved != printerList_->currentText() && printerList_->findText(saved) >= 0)
        choosePrinter(saved);
    // This also covers a machine without printers, where choosePrinter never ran: the list is
    // empty, and so the model's printer name becomes empty.
    model_.print.printerName = printerList_->currentText();
    requestRedraw();
}

bool PrintDialog::hasPrinters() const { return printerList_->count() > 0; }

void PrintDialog::choosePrinter(const QString &name)
{
    // A name that is not listed changes nothing. For a listed one the program's printer must be
    // switched before the papers are filled, since fillPaperChoices asks for the papers of the
    // program's printer and not of the name given here.
    const int index = printerList_->findText(name);
    if (index < 0) return;
    {
        const QSignalBlocker block(printerList_);
        printerList_->setCurrentIndex(index);
    }
    // 1. The program prints on it for the rest of the run.
    if (name != programPrinter()) setProgramPrinter(name);
    // The cached printer object belongs to one device, so it is dropped here and rebuilt by the
    // next call to printer. A reference obtained earlier is no longer valid after that.
    if (printer_ && printer_->printerName() != name) printer_.reset();
    model_.print.printerName = name;
    // 2. Its papers.
    fillPaperChoices();
    // 3. Printers that feed paper centred.
    if (isVisible() && (name.contains(QLatin1String("LBP")) || name.contains(QLatin1String("LP")))) {
        // The question is asked only while the dialog is on screen, so choices made during
        // preparation stay silent. Answering no leaves the tick as it was. Both name tests are
        // needed, because "LBP" does not contain "LP".
        if (prompts().ask(mainWindowTitle(), kCentreFeedQuestion, PromptIcon::Warning)) laser_->setChecked(true);
    }
    // 4. A fax or a file printer is shown in red.
    setRedBackground(name.contains(QLatin1String("Fax")) || name.contains(QLatin1String("PDF")) ||
                     name.contains(QLatin1String("XPS")));
}

void PrintDialog::choosePrinterFromList(int index)
{
    if (index >= 0) choosePrinter(printerList_->itemText(index));
}

void PrintDialog::setRedBackground(bool red)
{
    printerList_->setProperty("warning", red);
    QPalette p = printerList_->palette();
    // The normal colours come from the application's palette, because the list's own may still be
    // red from the printer chosen before.
    const QPalette normal = QApplication::palette(printerList_);
    const QColor colour = red ? QColor(Qt::red) : normal.color(QPalette::Base);
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, red ? QColor(Qt::red) : normal.color(QPalette::Button));
    printerList_->setPalette(p);
}

void PrintDialog::fillPaperChoices()
{
    // The list and paperCodes_ are built together and must stay in step: entries 0 and 1 are the
    // fixed choices, and entry n from 2 on has its code at n - 2. A first paper numbered 9 and
    // named A4 becomes "009 A4" at entry 2, with 9 in paperCodes_[0]. As signals are blocked, the
    // model is told by the direct call at the end.
    const QSignalBlocker block(paperList_);
    paperList_->clear();
    paperCodes_.clear();
    paperList_->addItem(kAutoPaper);
    paperList_->addItem(kKeepPaper);
    for (const PrinterPaper &paper : printerService().papers(programPrinter())) {
        QString name = paper.name;
        // A name may carry characters after a terminating null; they are cut off so that they do
        // not end up in the entry text, which is saved and compared later.
        const qsizetype nul = name.indexOf(QChar(0));
        if (nul >= 0) name.truncate(nul);
        paperList_->addItem(QStringLiteral("%1 %2").arg(paper.number, 3, 10, QChar(u'0')).arg(name));
        paperCodes_.append(paper.number);
    }
    paperList_->setCurrentIndex(0);
    paperChoiceChanged(0);
}

void PrintDialog::paperChoiceChanged(int index)
{
    PrintOptions &o = model_.print;
    // An index of -1, which an empty list gives, counts as "Auto". The code is kept at 0 unless a
    // listed paper is chosen, so no code from an earlier choice lingers.
    if (index <= 0) {
        o.paperChoice = PaperChoice::Auto;
        o.listedPaperCode = 0;
    } else if (index == 1) {
        o.paperChoice = PaperChoice::KeepPrinter;
        o.listedPaperCode = 0;
    } else {
        o.paperChoice = PaperChoice::Listed;
        o.listedPaperCode = index - 2 < paperCodes_.size() ? paperCodes_[index - 2] : 0;
    }
}

QPrinter &PrintDialog::printer()
{
    // The object is made on first use and again whenever the program's printer has another name by
    // then, so a change made outside this dialog is noticed too. Ask for it anew each time and do
    // not keep the reference.
    const QString name = programPrinter();
    if (!printer_ || printer_->printerName() != name) {
        printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    }
    return *printer_;
}

void PrintDialog::applyProfile(ProfileSource which)
{
    const int row = model_.sheet.paperIndex;
    if (row < 0 || row >= kPaperRows) return;
    RedrawBatch batch(*this);
    // The two sources differ in age: the paper table holds what storeProfile last wrote, while the
    // start-up list keeps the line the startup button goes back to.
    const QString line = which == ProfileSource::Current ? model_.paperTable[row].printerProfile : model_.startupProfiles[row];
    const ParsedProfile parsed = parseProfile(line);
    // 1. No profile: only the adjustments go back to 0.
    if (!parsed.present) {
        setAdjustment(left_, QStringLiteral("0"));
        setAdjustment(top_, QStringLiteral("0"));
        return;
    }
    // The printer has to come first: choosing it refills the paper list, resets it to "Auto" and
    // may ask about centred feeding, and the profile's own feed and paper are then set over that.
    // A field that could not be read leaves its control alone. The setters run with signals on,
    // which is how the values reach the model, and the batch above gathers the redraws they ask
    // for.
    const PrinterProfile &p = parsed.profile;
    // 2. Its printer, when it is still listed.
    if (printerList_->findText(p.printerName) >= 0) choosePrinter(p.printerName);
    // 3-6. The strip, the tag count, the direction, the feed and the mizuhiki.
    if (parsed.readable(ProfileMultiTag)) strip_->setChecked(p.multiTag);
    if (parsed.readable(ProfileTagCount)) tagCount_->setText(p.tagCount);
    if (parsed.readable(ProfileOrientationChanged)) orientation_->setChecked(p.orientationChanged);
    if (parsed.readable(ProfileCentreFeed)) laser_->setChecked(p.centreFeed);
    if (parsed.readable(ProfileManualTray)) manualTray_->setChecked(p.manualTray);
    // In batch mode the mizuhiki tick is left as it stands, whatever the paper's profile says.
    if (parsed.readable(ProfilePrintMizuhiki) && !batchMode_) mizuhiki_->setChecked(p.printMizuhiki);
    // 7. The paper choice, when that position exists.
    if (parsed.readable(ProfilePaperChoiceIndex) && p.paperChoiceIndex < paperList_->count())
        paperList_->setCurrentIndex(p.paperChoiceIndex);
    // 8. The adjustments.
    if (parsed.readable(ProfileHorizontalMm)) setAdjustment(left_, p.horizontalMm);
    if (parsed.readable(ProfileVerticalMm)) setAdjustment(top_, p.verticalMm);
}

void PrintDialog::storeProfile()
{
    const int row = model_.sheet.paperIndex;
    if (row < 0 || row >= kPaperRows) return;
    PrinterProfile p;
    p.savedAt = QDateTime::currentDateTime();
    p.paperIndexAtSave = row;
    p.multiTag = strip_->isChecked();
    // Only the print path has run normaliseCounts by now, so full-width digits are converted here:
    // "１２" is stored as "12".
    p.tagCount = toHalfWidth(tagCount_->text());
    p.orientationChanged = orientation_->isChecked();
    p.centreFeed = laser_->isChecked();
    p.manualTray = manualTray_->isChecked();
    p.printMizuhiki = mizuhiki_->isChecked();
    // An empty paper list has index -1, which is stored as 0, the place of "Auto".
    p.paperChoiceIndex = std::max(0, paperList_->currentIndex());
    p.horizontalMm = left_->currentText();
    p.verticalMm = top_->currentText();
    p.printerName = printerList_->currentText();
    model_.paperTable[row].printerProfile = writeProfile(p);
}

void PrintDialog::requestRedraw()
{
    // While redraws are deferred, any number of requests leave a single mark, so a group of
    // changes costs one drawing instead of one each.
    if (deferRedraw_ > 0) {
        redrawPending_ = true;
        return;
    }
    redrawPreview();
}

void PrintDialog::redrawPreview()
{
    redrawPending_ = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    renderSheet(raster_, model_, pv_, res_, env_);
    ++renders_;
    QApplication::restoreOverrideCursor();
    // The page raster set-up normalises the tag count; show it as the renderer left it.
    if (tagCount_->text() != model_.print.tagCount) {
        // With signals on, showing the corrected count would run tagCountEdited and start another
        // redraw from inside this one.
        const QSignalBlocker block(tagCount_);
        tagCount_->setText(model_.print.tagCount);
        tagCount_->setCursorPosition(tagCount_->text().size());
    }
    const QRectF box = previewBoxIn(QSizeF(previewFrame_->size()), raster_.image().size());
    const QRect r = box.toAlignedRect();
    if (r.isEmpty()) {
        previewPicture_->clear();
        return;
    }
    previewPicture_->setGeometry(r);
    previewPicture_->setPixmap(QPixmap::fromImage(previewPicture(raster_.image(), r.size(), model_.print.preview180)));
}

void PrintDialog::tagCountEdited(const QString &text)
{
    // The text goes to the model exactly as typed, even if it is full-width or half finished; the
    // redraw then shows the count as the renderer left it.
    model_.print.tagCount = text;
    requestRedraw();
}

void PrintDialog::stepField(QLineEdit *field, int delta, int minimum)
{
    // Only steps down are held at the minimum. Copies at 1 stay at 1, since 0 is below the minimum
    // of 1; tags go from 3 to 2 and stop there; a step up from 1 gives 2. Setting the text sends
    // textChanged, so the model follows, and for tags the preview as well.
    const double v = entryNumber(field->text()) + delta;
    if (delta > 0 || v >= minimum) field->setText(plainNumber(v));
    field->setFocus();
    field->setCursorPosition(field->text().size());
}

QString PrintDialog::orientationLabel(bool orientationChanged, bool preview180)
{
    // Turning the preview by 180 degrees reverses the arrow: down becomes up when the direction is
    // unchanged, and right becomes left when it is changed.
    if (!orientationChanged) return preview180 ? QStringLiteral("印刷方向↑") : QStringLiteral("印刷方向↓");
    return preview180 ? QStringLiteral("印刷方向←") : QStringLiteral("印刷方向→");
}

void PrintDialog::updateOrientationLabel()
{
    orientationLabel_->setText(orientationLabel(orientation_->isChecked(), preview180_->isChecked()));
}

void PrintDialog::offerStrip(bool offered)
{
    for (QWidget *w : {static_cast<QWidget *>(strip_), static_cast<QWidget *>(tagLabel_), static_cast<QWidget *>(tagCount_),
                       static_cast<QWidget *>(tagUp_), static_cast<QWidget *>(tagDown_)})
        w->setVisible(offered);
    // Hiding the box alone would leave strip printing on in the model. Unticking it runs the
    // toggled handler, which clears the option, disables the tag controls and asks for a redraw.
    if (!offered) strip_->setChecked(false);
}

void PrintDialog::setCopies(const QString &copies) { copies_->setText(copies); }

void PrintDialog::setPaperName(const QString &name) { paperName_->setText(name); }

void PrintDialog::showOptionsPanel(bool on)
{
    if (on) {
        // The panel belongs to no layout, so its place is worked out at each opening, in dialog
        // coordinates, from where the left column lies at that moment.
        optionsPanel_->setGeometry(QRect(leftColumn_->mapTo(this, QPoint(0, 0)), leftColumn_->size()));
        optionsPanel_->raise();
    }
    optionsPanel_->setVisible(on);
}

PrintOutcome PrintDialog::showModal()
{
    if (!prepared_) prepare();
    // The outcome starts as a cancel, so an end of exec that set no outcome is not mistaken for a
    // print or carried over from the previous opening.
    outcome_ = PrintOutcome::Cancel;
    showOptionsPanel(false);
    exec();
    return outcome_;
}

void PrintDialog::closePrintDialog(PrintOutcome outcome)
{
    // The print goes out first: a print that did not happen takes no log.
    if (outcome == PrintOutcome::Print && printNow) {
        // The counts are put right before printing because the print reads them from the model.
        // When printNow returns false the dialog stays open, and log, profile and outcome are
        // untouched.
        normaliseCounts();
        if (!printNow()) return;
    }
    // 1. The log, while the dialog is still on screen. 2. The profile.
    if (takePrintLog) takePrintLog(*this);
    // Cancel and Escape store the profile as well, so position changes made before cancelling are
    // kept for this paper.
    storeProfile();
    finishClosing(outcome);
}

void PrintDialog::finishClosing(PrintOutcome outcome)
{
    // 3. The outcome for the caller.
    outcome_ = outcome;
    // 4. Copies and tag count as plain half-width numbers of at least 1.
    normaliseCounts();
    // 5. The last printer and paper.
    writeLastPrinter();
    // 6. Hidden, ready for the next print command.
    done(static_cast<int>(outcome));
    hide();
}

void PrintDialog::normaliseCounts()
{
    // For example "１２" becomes "12" and "0" becomes "1". The fields are changed with signals
    // blocked, which avoids a redraw while closing, so both values are copied to the model
    // afterwards.
    for (QLineEdit *field : {copies_, tagCount_}) {
        QString t = toHalfWidth(field->text());
        if (leadingNumber(t) < 1) t = QStringLiteral("1");
        if (t != field->text()) {
            const QSignalBlocker block(field);
            field->setText(t);
        }
    }
    model_.print.copies = copies_->text();
    model_.print.tagCount = tagCount_->text();
}

void PrintDialog::writeLastPrinter()
{
    // Without a settings folder nothing is remembered. The paper is saved by its text, unlike the
    // profile, which saves its position in the list; prepare looks the text up again among the
    // printer's papers.
    if (paths_.settingsFolder.isEmpty()) return;
    LastPrinter last;
    last.printer = printerList_->currentText();
    last.paperChoice = paperList_->currentText();
    writeTextLines(lastPrinterPath(paths_.settingsFolder), ozn::writeLastPrinter(last));
}

void PrintDialog::reject()
{
    // The Escape key is the cancel button.
    closePrintDialog(PrintOutcome::Cancel);
}

void PrintDialog::closeEvent(QCloseEvent *event)
{
    // The close box cancels without the log and without storing the profile.
    if (isVisible()) finishClosing(PrintOutcome::Cancel);
    // The event is accepted here and not passed to QDialog, whose own handler would call reject
    // and so take the log and store the profile after all.
    event->accept();
}

void PrintDialog::changeEvent(QEvent *event)
{
    // The options panel closes each time the dialog becomes the active window, for instance when
    // the user returns from a message box.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) showOptionsPanel(false);
    QDialog::changeEvent(event);
}

bool PrintDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == tagCount_ || watched == copies_)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool tags = watched == tagCount_;
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The minimums match those of the arrow buttons, 2 for tags and 1 for copies. The key
            // counts as handled even when the step was refused at the minimum, so it goes no
            // further.
            stepField(tags ? tagCount_ : copies_, key == Qt::Key_Up ? 1 : -1, tags ? 2 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ozn
