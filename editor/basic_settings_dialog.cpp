/*
 * Builds the settings window and ties each control to the live model: load() copies the model into
 * the controls with their signals blocked, and a control's signal writes its new value straight
 * back. Changes to the text switches or the frames go on to the view for layout and then raise
 * sheetChanged, while the two operation switches raise signals of their own. One group number
 * picks the box, its caption and its help text. The reset leaves the model alone: it writes a
 * marker file, starts the program again and quits.
 */
#include "editor/basic_settings_dialog.h"

#include "common/numbers.h"
#include "common/textfile.h"
#include "editor/commands.h"
#include "editor/hover_help.h"
#include "platform/fonts.h"
#include "platform/processes.h"
#include "platform/prompts.h"
#include "sheet/settings_file.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ozn {

namespace {

// Indexed by group number. The order must match kHelps and the fixed groups_ numbers in the
// constructor, where 3 holds the end texts, 5 the wrapping pictures and 6 the print log.
const QString kCaptions[kBasicGroupCount] = {
    QStringLiteral("基本書体設定"), QStringLiteral("すべての設定をリセット"), QStringLiteral("墨色設定"),
    QStringLiteral("端テキスト"),   QStringLiteral("操作設定"),               QStringLiteral("簡易包装紙"),
    QStringLiteral("印刷ログ設定"),
};

// Each help text begins with the point size the help area shows it at.
const QString kHelps[kBasicGroupCount] = {
    QStringLiteral("10基本書体設定：標準で使用するフォントを指定します。文字枠ごとに書体を変更するには､編集画面上の変更したい文字枠をクリックして下さい\n"
                   "基本行間設定：標準の行間を指定します。文字枠ごとに行間を変更するには､編集画面上の変更したい文字枠をクリックして下さい\n"
                   "表書きの文字サイズ倍率：既定の表書き文字サイズをお名前の文字サイズ（表書き登録設定での基本文字サイズ）より大きくまたは小さくできます\n"
                   "自動全角OFF ：半角で入力しても全角文字に自動変換されません\n"
                   "自動文字サイズ調節OFF（均等割付） ：文字が重なる恐れがあります"),
    QStringLiteral("12すべての設定をリセットします\n"
                   "熨斗紙サイズ登録・表書き登録の内容もリセットされます\n"
                   "すべての設定がインストール直後に戻ります"),
    QStringLiteral("12墨色は3色登録できますが\n"
                   "（１）、（２）は墨色の調節程度の変更にして下さい\n"
                   "（３）は自由な色を設定して下さい"),
    QStringLiteral("12熨斗紙の端(下段)に店名・会社名・住所や「賞味期限」などの文字を印刷することができます\n"
                   "短冊の場合は印刷されません"),
    QStringLiteral("10操作設定\n"
                   "熨斗紙サイズ/表書き選択一覧ウィンドウ形式：ON→一覧ウィンドウ形式、OFF→一般的なコンボ形式\n"
                   "フォントサイズ変更スクロールバー表示：文字枠へマウスを移動させるとフォントサイズを変更するためのスクロールバーが表示されます"),
    QStringLiteral("12簡易包装で印刷する包装紙画像を設定します"),
    QStringLiteral("12印刷ログの設定をします"),
};

const QString kResetQuestion = QStringLiteral("すべての設定がリセットされます\n"
                                              "熨斗紙サイズ登録・表書き登録もリセットされ、インストール直後の状態に戻ります");

// A Colour keeps red in its lowest byte, then green, then blue, so 0x0000FF is pure red. Bits
// above the lowest 24 are ignored.
QColor toQColor(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// The reverse packing: red 0x12, green 0x34 and blue 0x56 give 0x563412. Alpha is dropped and the
// top byte stays zero.
Colour fromQColor(const QColor &c)
{
    return Colour(c.red()) | (Colour(c.green()) << 8) | (Colour(c.blue()) << 16);
}

} // namespace

// group must be 0 to kBasicGroupCount - 1, since it indexes the table directly. The same holds for
// captionOf.
QString BasicSettingsDialog::helpOf(int group) { return kHelps[group]; }
QString BasicSettingsDialog::captionOf(int group) { return kCaptions[group]; }

BasicSettingsDialog::BasicSettingsDialog(SheetView &view, QWidget *parent) : QDialog(parent), view_(view)
{
    setObjectName(QStringLiteral("FormBasic"));
    setWindowTitle(QStringLiteral("基本設定"));
    setModal(true);
    // Default services, which a caller can replace through links(). The colour chooser and both
    // window links start empty.
    links_.startProgram = [](const QString &program, const QStringList &arguments) {
        return startProgram(program, arguments);
    };
    // exit() only tells the event loop to stop; control still returns to the caller, so resetAll
    // makes this its last step.
    links_.quit = [] { QCoreApplication::exit(0); };

    auto *hoverHelp = new HoverHelp([this](int group) { showHelp(group); }, this);
    for (int i = 0; i < kBasicGroupCount; ++i) {
        groups_[i] = new QGroupBox(kCaptions[i], this);
        groups_[i]->setObjectName(QStringLiteral("group%1").arg(i));
        // The box is registered under its own index, the number showHelp looks up.
        hoverHelp->watch(groups_[i], i);
    }

    // 0: faces, interval, factor and the text switches.
    face_ = new QComboBox(groups_[0]);
    face_->setObjectName(QStringLiteral("baseFace"));
    QStringList faces;
    for (const FaceInfo &f : installedFaces())
        if (f.vertical) faces << f.name;
    faces.sort();
    face_->addItems(faces);
    face_->setMaxVisibleItems(20);
    interval_ = new QComboBox(groups_[0]);
    interval_->setObjectName(QStringLiteral("baseInterval"));
    // Items go in by ascending index, so the list position is the interval index itself and needs
    // no conversion when read or set. The factor list below works the same way.
    for (int i = 0; i < kIntervalCount; ++i) interval_->addItem(intervalLabel(i));
    factor_ = new QComboBox(groups_[0]);
    factor_->setObjectName(QStringLiteral("factor"));
    for (int i = 0; i < kFactorCount; ++i) factor_->addItem(factorLabel(i));
    factor_->setMaxVisibleItems(16);
    bold_ = new QCheckBox(QStringLiteral("太字"), groups_[0]);
    bold_->setObjectName(QStringLiteral("bold"));
    fullWidthOff_ = new QCheckBox(QStringLiteral("自動全角OFF"), groups_[0]);
    fullWidthOff_->setObjectName(QStringLiteral("autoFullWidthOff"));
    sizeOff_ = new QCheckBox(QStringLiteral("自動文字サイズ調節OFF（均等割付）"), groups_[0]);
    sizeOff_->setObjectName(QStringLiteral("autoSizeOff"));
    {
        auto *g = new QGridLayout(groups_[0]);
        g->addWidget(new QLabel(QStringLiteral("基本書体"), groups_[0]), 0, 0);
        g->addWidget(face_, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("基本行間"), groups_[0]), 1, 0);
        g->addWidget(interval_, 1, 1, Qt::AlignLeft);
        g->addWidget(new QLabel(QStringLiteral("表書きの文字サイズ倍率"), groups_[0]), 2, 0);
        g->addWidget(factor_, 2, 1, Qt::AlignLeft);
        g->addWidget(bold_, 3, 0, 1, 2);
        g->addWidget(fullWidthOff_, 4, 0, 1, 2);
        g->addWidget(sizeOff_, 5, 0, 1, 2);
    }

    // 1: the reset.
    reset_ = new QPushButton(QStringLiteral("すべての設定をリセット"), groups_[1]);
    reset_->setObjectName(QStringLiteral("buttonReset"));
    reset_->setAutoDefault(false); // Enter in a list must not start the reset
    (new QVBoxLayout(groups_[1]))->addWidget(reset_);

    // 2: the three inks, each button filled with its colour.
    {
        auto *g = new QGridLayout(groups_[2]);
        for (int i = 0; i < 3; ++i) {
            inks_[i] = new QPushButton(i == 0 ? QStringLiteral("変更") : QString(), groups_[2]);
            inks_[i]->setObjectName(QStringLiteral("ink%1").arg(i));
            inks_[i]->setFixedSize(64, 28);
            inks_[i]->setAutoDefault(false);
            g->addWidget(new QLabel(inkSlotLabel(static_cast<InkSlot>(i)), groups_[2]), 0, i, Qt::AlignCenter);
            g->addWidget(inks_[i], 1, i, Qt::AlignCenter);
            // i is captured by value because the loop variable no longer exists when a click
            // arrives.
            connect(inks_[i], &QPushButton::clicked, this, [this, i] { changeInk(i); });
        }
    }

    // 3, 5, 6: the doors to other windows.
    auto door = [this](int group, const char *name) {
        auto *b = new QPushButton(QStringLiteral("編集"), groups_[group]);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter from pressing this button and opening another window while the focus is
        // elsewhere in the dialog.
        b->setAutoDefault(false);
        (new QVBoxLayout(groups_[group]))->addWidget(b);
        return b;
    };
    endTexts_ = door(3, "buttonEndTexts");
    wrapping_ = door(5, "buttonWrapping");
    printLog_ = door(6, "buttonPrintLog");
    connect(endTexts_, &QPushButton::clicked, this, [this] {
        // Tested at the click, not when connecting, because the link may be set through links()
        // long after construction.
        if (links_.endTexts) links_.endTexts();
    });
    connect(printLog_, &QPushButton::clicked, this, [this] {
        if (links_.printLog) links_.printLog();
    });
    // Stays disabled until setWrappingAction ties it to a command; refreshLinks handles just the
    // other two doors.
    wrapping_->setEnabled(false);

    // 4: operation settings.
    listWindow_ = new QCheckBox(QStringLiteral("熨斗紙サイズ/表書き選択一覧ウィンドウ形式"), groups_[4]);
    listWindow_->setObjectName(QStringLiteral("listWindowPickers"));
    scrollBar_ = new QCheckBox(QStringLiteral("フォントサイズ変更スクロールバー・文字枠移動ボタン表示"), groups_[4]);
    scrollBar_->setObjectName(QStringLiteral("sizeScrollBar"));
    {
        auto *v = new QVBoxLayout(groups_[4]);
        v->addWidget(listWindow_);
        v->addWidget(scrollBar_);
    }

    // The help area: the caption above, the text below at its own size.
    const HelpArea helpArea = makeHelpArea(this);
    QWidget *help = helpArea.box;
    helpCaption_ = helpArea.caption;
    helpText_ = helpArea.text;
    help->setMinimumSize(640, 170);

    auto *grid = new QGridLayout;
    // The left column holds two tall boxes, group 0 over three rows and group 4 over two, beside
    // five one-row boxes on the right. Another box on the right needs these spans adjusted.
    grid->addWidget(groups_[0], 0, 0, 3, 1);
    grid->addWidget(groups_[4], 3, 0, 2, 1);
    grid->addWidget(groups_[2], 0, 1);
    grid->addWidget(groups_[3], 1, 1);
    grid->addWidget(groups_[5], 2, 1);
    grid->addWidget(groups_[6], 3, 1);
    grid->addWidget(groups_[1], 4, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(help, 1);

    // Connected only after the lists are filled: adding the first item to an empty combo box
    // changes its current index, which would already put the question about all frames.
    connect(face_, &QComboBox::currentIndexChanged, this,
            [this] { offerToAllFrames({AllFramesSetting::Face, face_->currentText()}); });
    connect(interval_, &QComboBox::currentIndexChanged, this,
            [this] { offerToAllFrames({AllFramesSetting::LineSpacing, {}, interval_->currentIndex()}); });
    connect(factor_, &QComboBox::currentIndexChanged, this, &BasicSettingsDialog::factorChosen);
    connect(bold_, &QCheckBox::toggled, this, &BasicSettingsDialog::boldToggled);
    connect(fullWidthOff_, &QCheckBox::toggled, this, [this](bool on) {
        view_.model().basic.autoFullWidthOff = on;
        relayAll();
    });
    connect(sizeOff_, &QCheckBox::toggled, this, [this](bool on) {
        view_.model().basic.autoSizeOff = on;
        relayAll();
    });
    connect(listWindow_, &QCheckBox::toggled, this, [this](bool on) {
        view_.model().basic.listWindowPickers = on;
        emit pickersStyleChanged(on);
    });
    connect(scrollBar_, &QCheckBox::toggled, this, [this](bool on) {
        view_.model().basic.sizeScrollBar = on;
        emit sizeScrollBarChanged(on);
    });
    connect(reset_, &QPushButton::clicked, this, &BasicSettingsDialog::resetAll);

    showHelp(0);
    load();
    refreshLinks();
}

// resetAll takes its folders, version line and captions from this copy, so the context must be set
// before a reset can write its marker.
void BasicSettingsDialog::setContext(const BasicSettingsContext &context)
{
    context_ = context;
    groups_[1]->setVisible(!context.hideReset);
    groups_[5]->setVisible(!context.hideWrappingPictures);
}

void BasicSettingsDialog::setWrappingAction(QAction *action) { bindToAction(wrapping_, action); }

void BasicSettingsDialog::load()
{
    const Model &m = view_.model();
    // Without the blockers, setting the face or interval would ask about all frames and each
    // changed check box would write back and lay out the sheet. They release the signals when the
    // function returns.
    const QSignalBlocker b0(face_), b1(interval_), b2(factor_), b3(bold_), b4(fullWidthOff_), b5(sizeOff_),
        b6(listWindow_), b7(scrollBar_);
    // A stored face missing from the list is put at the top so that it can be shown. Later loads
    // find it there and do not add it twice. An empty name is not added: findText then gives -1
    // and the list shows no selection.
    if (face_->findText(m.basic.baseFace) < 0 && !m.basic.baseFace.isEmpty()) face_->insertItem(0, m.basic.baseFace);
    face_->setCurrentIndex(face_->findText(m.basic.baseFace));
    interval_->setCurrentIndex(m.basic.baseIntervalIndex);
    factor_->setCurrentIndex(m.basic.omotegakiSizeFactorIndex);
    bold_->setChecked(m.basic.bold);
    fullWidthOff_->setChecked(m.basic.autoFullWidthOff);
    sizeOff_->setChecked(m.basic.autoSizeOff);
    listWindow_->setChecked(m.basic.listWindowPickers);
    scrollBar_->setChecked(m.basic.sizeScrollBar);
    for (int i = 0; i < 3; ++i) paintInk(i);
}

// Shows the ink on its own button, with white text on dark colours and black on light ones. The
// style sheet wants red first, so colour 0x563412 is written as #123456.
void BasicSettingsDialog::paintInk(int slot)
{
    const InkColour &ink = view_.model().inks[slot];
    const QColor c = toQColor(ink.colour);
    inks_[slot]->setProperty("colour", QVariant::fromValue<uint>(ink.colour));
    inks_[slot]->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid black; }")
                                   .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
    inks_[slot]->setToolTip(ink.printCorrection);
}

// An empty std::function converts to false, which disables its button. This runs again at each
// show to pick up links set since the last one.
void BasicSettingsDialog::refreshLinks()
{
    endTexts_->setEnabled(bool(links_.endTexts));
    printLog_->setEnabled(bool(links_.printLog));
}

// The dialog outlives its closing and the model can change while it is hidden, so each show reads
// the settings and links afresh before the window appears.
void BasicSettingsDialog::showEvent(QShowEvent *e)
{
    load();
    refreshLinks();
    QDialog::showEvent(e);
}

// Splits a help text into size and words: "12墨色…" is shown at 12 points as "墨色…". Every entry of
// kHelps therefore needs exactly two leading digits; a one-digit size would swallow the first
// character.
void BasicSettingsDialog::showHelp(int group)
{
    const QString help = kHelps[group];
    helpCaption_->setText(kCaptions[group]);
    QFont f = helpText_->font();
    f.setPointSize(help.left(2).toInt());
    helpText_->setFont(f);
    helpText_->setText(help.mid(2));
}

// The layout comes before the signal, so that whoever repaints on sheetChanged finds the frames
// already laid out.
void BasicSettingsDialog::relayAll()
{
    view_.relayAll();
    emit sheetChanged();
}

void BasicSettingsDialog::offerToAllFrames(const FrameChoice &choice)
{
    // Stored before the question is asked: answering no still keeps the choice as the base
    // setting, and only the existing frames stay as they are, with no layout and no signal.
    setAsBase(view_.model().basic, choice);
    if (!askForAllFrames(windowTitle(), choice.setting)) return;
    setOnAllFrames(view_.model().sheet, choice);
    relayAll();
}

void BasicSettingsDialog::factorChosen()
{
    Model &m = view_.model();
    const int index = factor_->currentIndex();
    // The factor is kept even when no valid paper row is selected; the check below then leaves the
    // inscription frame untouched.
    m.basic.omotegakiSizeFactorIndex = index;
    const int row = m.sheet.paperIndex;
    if (row < 0 || row >= kPaperRows) return;
    // Computed from the paper's base font and not from the frame's present size, so choosing
    // factors one after another does not compound. A base of 36 with a factor value of 1.25 gives
    // 45 whatever the size was before.
    m.sheet.frame(FrameSlot::Omotegaki).sizePt =
        int(roundHalfEven(baseFontOf(m.paperTable[row]) * factorValue(index)));
    // Only this frame's size has changed, so it alone is laid out before the frames are placed,
    // instead of going through relayAll.
    view_.layoutFrame(FrameSlot::Omotegaki);
    view_.placeFrames();
    emit sheetChanged();
}

// Unlike face and line spacing, bold is applied without a question and overwrites the bold setting
// of each frame.
void BasicSettingsDialog::boldToggled(bool on)
{
    Model &m = view_.model();
    m.basic.bold = on;
    for (TextFrame &f : m.sheet.frames) f.bold = on;
    relayAll();
}

void BasicSettingsDialog::changeInk(int slot)
{
    if (slot < 0 || slot >= 3) return;
    Model &m = view_.model();
    // Taken before the slot is overwritten, because the frames written in this ink are found by
    // their old colour.
    const Colour previous = m.inks[slot].colour;
    std::optional<Colour> chosen;
    // An injected chooser replaces the toolkit's dialog. Either way a cancel leaves chosen empty:
    // QColorDialog reports it as an invalid colour.
    if (links_.chooseColour) {
        chosen = links_.chooseColour(previous);
    } else {
        const QColor c = QColorDialog::getColor(toQColor(previous), this, QStringLiteral("色の変更"));
        if (c.isValid()) chosen = fromQColor(c);
    }
    if (!chosen) return;
    m.inks[slot].colour = *chosen & 0xFFFFFF;
    paintInk(slot);
    // The celebration and mourning inks are shades of one ink: frames written in the old
    // shade take the new one. The free ink is a colour of its own and recolours nothing.
    if (slot != static_cast<int>(InkSlot::Free)) {
        // Frames are matched by colour number, not by slot. If the ink goes from 0x000000 to
        // 0x202020, frames at 0x000000 follow and a frame at 0x0000FF keeps its colour.
        for (TextFrame &f : m.sheet.frames)
            if (f.colour == previous) f.colour = m.inks[slot].colour;
    }
    relayAll();
}

void BasicSettingsDialog::resetAll()
{
    if (!prompts().ask(context_.mainCaption, kResetQuestion, PromptIcon::Warning)) return;
    const QString marker = QDir(context_.settingsFolder).filePath(kResetMarkerName);
    // The empty folder is tested first, which skips the write: a path built from it would be
    // relative and point into the working directory. On failure nothing has been changed yet, so
    // the program simply carries on.
    if (context_.settingsFolder.isEmpty() || !writeTextLines(marker, {context_.versionLabel}).written) {
        // Without the marker the next start would read the old settings again.
        prompts().message(context_.mainCaption,
                          QStringLiteral("設定をリセットできませんでした（%1 を書き込めません）").arg(marker),
                          PromptIcon::Error);
        return;
    }
    prompts().message(context_.mainCaption, QStringLiteral("Orizenを再起動します"), PromptIcon::None);
    // Joins the running executable's file name to the context's program folder: running /a/tool
    // with the folder /b starts /b/tool.
    const QString program =
        QDir(context_.programFolder).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // A failed restart does not undo the reset. The marker is already on disk, so the user is
    // asked to start the program by hand and this instance still quits.
    if (!links_.startProgram || !links_.startProgram(program, {}))
        prompts().message(context_.mainCaption,
                          QStringLiteral("Orizenを再起動できませんでした。もう一度起動して下さい"),
                          PromptIcon::Warning);
    // The settings file is not written: the next start resets from the marker.
    if (links_.quit) links_.quit();
}

} // namespace ozn
