/*
 * Joins the boxes, lists, menus and dialogs of the editor to the one Model and its SheetView. An
 * edit normally writes the model, has the view lay out or place the frames, then ends in
 * afterFramesChanged, which moves the size panel along and repaints the preview. Texts also flow
 * back from the model into the boxes, and two flags keep that from looping: echo_ marks text set
 * by the program, mirroring_ marks one inscription box copying the other. Commands run as work
 * inside a frame set up in wireCommands, and windows opened from here first take the always-on-top
 * state away where it would cover them.
 */
#include "editor/main_window.h"

#include "editor/drop_dispatch.h"
#include "editor/inscription_rules.h"
#include "editor/pickers.h"
#include "platform/prompts.h"
#include "sheet/settings_file.h"
#include "sheet/version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace ozn {

namespace {

// The inscription box has a single line, so a stored line break is shown as a TAB: "A\r\nB" (4
// characters) becomes "A\tB" (3). The copy is needed because QString::replace changes the string
// it is called on.
QString frameToBox(const QString &text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\t")); }

} // namespace

// The order matters: commands_ must exist before anything asks for an action, the preview before
// the size panel that is built on it, and the lists can be filled only once their combo boxes have
// been built.
MainWindow::MainWindow(Model &model, QWidget *parent)
    : QWidget(parent), model_(model), view_(model)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(mainWindowTitle());
    // A default that callers can replace through hooks().
    hooks_.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    commands_ = new CommandSet(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 233, 216));
    setPalette(pal);
    setAutoFillBackground(true);

    // End texts wait for the window to be shown.
    view_.preview().windowShown = false;
    preview_ = new PreviewWidget(view_, this);
    sizePanel_ = new SizePanel(view_, preview_);
    buildBanner();
    buildLeftColumn();
    buildMenus();
    wireCommands();

    frameDialog_ = new FrameEditDialog(view_, this);
    // Just the inscription and name frames have a box in the left column to refresh; the other
    // slots need no more than the repaint.
    connect(frameDialog_, &FrameEditDialog::wroteBack, this, [this](FrameSlot slot) {
        if (slot == FrameSlot::Omotegaki) showInscriptionText(model_.sheet.frame(slot).text);
        if (slot == FrameSlot::Name) showNameText(model_.sheet.frame(slot).text);
        afterFramesChanged();
    });
    connect(frameDialog_, &QDialog::finished, this, [this] {
        // Closing the dialog on the small centre frame lays the name frame out again before
        // placing, whether or not the dialog wrote anything back.
        if (frameDialog_->slot() == FrameSlot::CentreSmall) {
            view_.layoutFrame(FrameSlot::Name);
            view_.placeFrames();
            afterFramesChanged();
        }
    });

    connect(preview_, &PreviewWidget::frameLeftReleased, this, &MainWindow::openFrameDialog);
    connect(preview_, &PreviewWidget::frameHovered, this, [this](FrameSlot slot) {
        // An open panel stays with its frame: hovering another frame does not move it there. It
        // has to be hidden first, for instance by hovering the mizuhiki.
        if (model_.basic.sizeScrollBar && !sizePanel_->isVisible()) sizePanel_->openFor(slot);
    });
    connect(preview_, &PreviewWidget::mizuhikiHovered, sizePanel_, &QWidget::hide);
    connect(preview_, &PreviewWidget::endTextDoubleClicked, this, [this](int i) {
        if (hooks_.endTextDialog) hooks_.endTextDialog(i);
    });
    connect(preview_, &PreviewWidget::filesDropped, this, &MainWindow::dispatchDroppedFiles);
    connect(preview_, &PreviewWidget::frameMoved, this, [this](FrameSlot slot) {
        if (sizePanel_->isVisible() && sizePanel_->slot() == slot) sizePanel_->follow();
    });
    connect(sizePanel_, &SizePanel::sizeChanged, this, [this] { afterFramesChanged(); });

    auto *gaiji = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    // Application-wide, so Ctrl+G also works while another window of the program has the focus.
    gaiji->setContext(Qt::ApplicationShortcut);
    connect(gaiji, &QShortcut::activated, command(Command::PrivateCharacters), &QAction::trigger);

    preview_->tooltips = frameBoxTooltips();
    version_->setText(versionLabelText());
    refillPaperList();
    refillInscriptionList();
    resize(1024, 720);
    showSheet();
}

MainWindow::~MainWindow() = default;

// The folders must reach the view before showPictures, so that the pictures are shown with the new
// paths.
void MainWindow::setPaths(const AppPaths &paths)
{
    paths_ = paths;
    view_.setFolders(paths.programFolder, paths.dataFolder, paths.settingsFolder);
    view_.showPictures();
    preview_->update();
}

// ---- commands ----

void MainWindow::provideCommand(Command id, std::function<void()> run) { commands_->provide(id, std::move(run)); }

// setFrame stores what happens around a command and provideCommand the work inside it, so the work
// can be supplied or replaced elsewhere without repeating these surroundings. A frame that returns
// without calling work() cancels the command.
void MainWindow::wireCommands()
{
    using Work = CommandSet::Work;
    auto notTopmost = [this](const Work &work) {
        fNOTOPMOST();
        work();
    };
    for (Command id : {Command::NewSheet, Command::SaveDocument, Command::SupportPage, Command::Manual,
                       Command::NameSearch})
        commands_->setFrame(id, notTopmost);
    // Declining the glyph notice cancels the print.
    commands_->setFrame(Command::Print, [this](const Work &work) {
        fNOTOPMOST();
        if (glyphNotice_.confirmPrint(model_.sheet)) work();
    });
    commands_->setFrame(Command::OpenDocument, [this](const Work &work) {
        fNOTOPMOST();
        work();
        showSheet();
    });
    // The table is copied before the registry runs because the work edits it in place; the copy is
    // the one record of the old sizes. Choosing the current paper again at the end applies its
    // possibly changed size to the sheet.
    commands_->setFrame(Command::PaperRegistry, [this](const Work &work) {
        // A paper whose size text changed loses its printer profiles, the start-up one too.
        const auto before = model_.paperTable;
        work();
        for (int row = 0; row < kPaperRows; ++row) {
            PaperSize &p = model_.paperTable[row];
            if (p.heightMm == before[row].heightMm && p.widthMm == before[row].widthMm) continue;
            p.printerProfile.clear();
            model_.startupProfiles[row].clear();
        }
        refillPaperList();
        choosePaper(model_.sheet.paperIndex);
    });
    // Rebuilding the list must not alter the inscription, so its text is put back, under echo_ to
    // keep it from being written into the frame as if typed.
    commands_->setFrame(Command::InscriptionRegistry, [this](const Work &work) {
        work();
        const QString kept = inscriptionEdit_->text();
        refillInscriptionList();
        const QScopedValueRollback guard(echo_, true);
        inscriptionEdit_->setText(kept);
    });
    // Positions are cleared before the settings work runs, so placeFrames afterwards computes them
    // afresh instead of keeping the old ones.
    commands_->setFrame(Command::FrameLayoutSettings, [this](const Work &work) {
        fNOTOPMOST();
        clearFramePositions(model_.sheet);
        work();
        view_.placeFrames();
        afterFramesChanged();
    });
    commands_->setFrame(Command::VariantSearch, [this](const Work &work) {
        fNOTOPMOST();
        if (nameBox_->toPlainText().isEmpty()) {
            prompts().message(windowTitle(), QStringLiteral("お名前欄（文字枠）に何も入力されていません"),
                              PromptIcon::Warning);
            return;
        }
        // The work reports through setVariantsFound and setVariantTableMissing, so both flags are
        // reset first; otherwise the result of an earlier search would choose the closing message.
        variantsFound_ = false;
        variantTableMissing_ = false;
        work();
        if (variantTableMissing_) return; // its own message said it all
        prompts().message(windowTitle(),
                          variantsFound_ ? QStringLiteral("異字体変換 - 完了")
                                         : QStringLiteral("異字体に変換できる文字が見つかりません"),
                          PromptIcon::Information);
    });

    // What the window does itself.
    provideCommand(Command::NewSheet, [this] { newSheet(); });
    provideCommand(Command::SupportPage, [this] {
        if (hooks_.openUrl) hooks_.openUrl(QUrl(kSupportPageUrl));
    });
    provideCommand(Command::Manual, [this] { openManual(); });
    // The modifiers are read at the moment of triggering, so Ctrl+Shift reaches the export branch
    // by this route too.
    provideCommand(Command::Settings, [this] { settingsButtonReleased(QGuiApplication::keyboardModifiers()); });
    provideCommand(Command::CycleInk, [this] { runCycleInk(); });
    provideCommand(Command::OneTouchAdjust, [this] { runOneTouchAdjust(); });
    provideCommand(Command::PrivateCharacterEditor, [this] {
        if (hooks_.startProgram) hooks_.startProgram(QStringLiteral("eudcedit.exe"));
    });
    wireSettingsWindows();
    provideCommand(Command::PrivateCharacterPage, [this] {
        if (hooks_.openUrl) hooks_.openUrl(QUrl(kPrivateCharacterPageUrl));
    });
}

// The other entries stay hidden after the menu closes; settingsButtonReleased therefore calls
// restoreSettingsMenu before it pops up the same menu.
void MainWindow::showOnlySettingsEntry(Command id, const QPoint &at)
{
    // A picker's close image offers its own registry only.
    for (QAction *a : settingsMenu_->actions()) a->setVisible(a == command(id));
    settingsMenu_->popup(at);
}

// ---- lists and boxes ----

void MainWindow::refillPaperList()
{
    // Clearing and refilling a combo box changes its current index, which must not be taken for a
    // choice of paper.
    const QSignalBlocker block(paperCombo_);
    paperCombo_->clear();
    for (const PaperSize &p : model_.paperTable) paperCombo_->addItem(p.name);
    paperCombo_->setCurrentIndex(model_.sheet.paperIndex);
    refreshPaperLabel();
}

// Clearing an editable combo box also empties its edit field. mirroring_ keeps that emptiness away
// from the inscription box, index -1 undoes the automatic selection of the first row, and the text
// is then copied back. echo_ spans all of it, so the frame is not touched.
void MainWindow::refillInscriptionList()
{
    const QScopedValueRollback echo(echo_, true);
    {
        const QScopedValueRollback mirroring(mirroring_, true);
        inscriptionCombo_->clear();
        for (const OmotegakiEntry &e : model_.omotegakiTable) inscriptionCombo_->addItem(e.text);
        inscriptionCombo_->setCurrentIndex(-1);
    }
    inscriptionCombo_->setEditText(inscriptionEdit_->text());
}

void MainWindow::refreshPaperLabel()
{
    const int row = model_.sheet.paperIndex;
    if (row >= 0 && row < kPaperRows) paperLabel_->setText(model_.paperTable[row].name);
}

void MainWindow::showInscriptionText(const QString &frameText)
{
    const QScopedValueRollback echo(echo_, true);
    inscriptionEdit_->setText(frameToBox(frameText));
}

// An equal text is left alone, because setPlainText would reset the caret and the undo history.
void MainWindow::showNameText(const QString &frameText)
{
    const QScopedValueRollback echo(echo_, true);
    const QString plain = QString(frameText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (nameBox_->toPlainText() != plain) nameBox_->setPlainText(plain);
}

// Handles both inscription boxes. Typing in one copies the text to the other, whose own change
// signal returns at once because mirroring_ is set. Text set by the program is still mirrored but
// stops at echo_, so the frame's text is written just for real input.
void MainWindow::inscriptionTyped(const QString &text, QObject *from)
{
    if (mirroring_) return;
    {
        const QScopedValueRollback mirroring(mirroring_, true);
        if (from == inscriptionEdit_) {
            if (inscriptionCombo_->currentText() != text) inscriptionCombo_->setEditText(text);
        } else if (inscriptionEdit_->text() != text) {
            inscriptionEdit_->setText(text);
        }
    }
    if (echo_) return;
    model_.sheet.frame(FrameSlot::Omotegaki).text = text;
    view_.layoutFrame(FrameSlot::Omotegaki);
    view_.placeFrames();
    afterFramesChanged();
}

void MainWindow::nameTyped()
{
    if (echo_) return;
    // The box separates lines with LF while the frame stores CR LF: "A\nB" is stored as "A\r\nB".
    // showNameText does the reverse.
    model_.sheet.frame(FrameSlot::Name).text =
        nameBox_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    view_.layoutFrame(FrameSlot::Name);
    view_.placeFrames();
    afterFramesChanged();
}

void MainWindow::afterFramesChanged()
{
    if (sizePanel_->isVisible()) sizePanel_->follow();
    preview_->update();
}

// The item shows whenever a pasted picture is visible, but stays disabled until a pictureMenu hook
// is set.
void MainWindow::updatePictureItem()
{
    pictureItem_->setVisible(view_.preview().pasted.visible);
    pictureItem_->setEnabled(bool(hooks_.pictureMenu));
}

void MainWindow::showSheet()
{
    refillPaperList();
    const int row = model_.sheet.omotegakiIndex;
    {
        const QSignalBlocker block(inscriptionCombo_);
        // A stored row outside the table selects nothing. The signal is blocked so that selecting
        // the row does not apply its inscription over the sheet's own text, which is shown next.
        inscriptionCombo_->setCurrentIndex(row >= 0 && row < kOmotegakiRows ? row : -1);
    }
    showSheetTexts();
    relayout();
}

void MainWindow::showSheetTexts()
{
    showInscriptionText(model_.sheet.frame(FrameSlot::Omotegaki).text);
    showNameText(model_.sheet.frame(FrameSlot::Name).text);
}

// ---- actions ----

void MainWindow::choosePaper(int row)
{
    if (row < 0 || row >= kPaperRows) return;
    // keepsPlacement() is true when the last picker choice was made with Ctrl alone; the frames
    // then keep their places.
    view_.applyPaper(row, true, keepsPlacement());
    {
        const QSignalBlocker block(paperCombo_);
        paperCombo_->setCurrentIndex(row);
    }
    refreshPaperLabel();
    // The check box and the picture item are read back from the view after the paper is applied,
    // not assumed unchanged.
    syncSimpleWrappingBox();
    updatePictureItem();
    afterFramesChanged();
}

void MainWindow::choosePaperFromPicker(int row)
{
    // The list selection is cleared first, so the same row is applied again.
    {
        const QSignalBlocker block(paperCombo_);
        paperCombo_->setCurrentIndex(-1);
    }
    // Must be set before choosePaper, which reads it through keepsPlacement().
    lastPaperFromPicker_ = true;
    choosePaper(row);
}

void MainWindow::pickInscriptionRow(int row)
{
    if (row < 0 || row >= kOmotegakiRows) return;
    {
        const QSignalBlocker block(inscriptionCombo_);
        inscriptionCombo_->setCurrentIndex(row);
    }
    // The rule changes the kind, the text and the inks in the model alone, so the box, the
    // pictures and the layout each have to be brought up to date after it.
    pickInscription(model_, row);
    showInscriptionText(model_.sheet.frame(FrameSlot::Omotegaki).text);
    view_.showPictures();
    view_.relayAll();
    afterFramesChanged();
}

void MainWindow::runCycleInk()
{
    cycleInk(model_);
    view_.relayAll();
    afterFramesChanged();
}

void MainWindow::runOneTouchAdjust()
{
    oneTouchAdjust(model_);
    view_.relayAll();
    view_.showPictures();
    afterFramesChanged();
}

void MainWindow::cycleMizuhiki() { setMizuhikiKind(nextMizuhikiKind(model_.sheet.mizuhikiKind)); }

// The kind affects the pictures but not the frames' texts, so nothing is laid out again here.
void MainWindow::setMizuhikiKind(MizuhikiKind kind)
{
    model_.sheet.mizuhikiKind = kind;
    view_.showPictures();
    preview_->update();
}

// Setting the box must not look like a click, which would run toggleSimpleWrapping again.
void MainWindow::syncSimpleWrappingBox()
{
    if (simpleWrapping_->isChecked() == view_.simpleWrapping()) return;
    const QSignalBlocker block(simpleWrapping_);
    simpleWrapping_->setChecked(view_.simpleWrapping());
}

// When the view refuses the mode the box goes back to unticked. The current paper is then applied
// again in either case, so the sheet matches the mode now in force.
void MainWindow::toggleSimpleWrapping(bool on)
{
    if (!view_.setSimpleWrapping(on)) {
        const QSignalBlocker block(simpleWrapping_);
        simpleWrapping_->setChecked(false);
    }
    sizePanel_->hide();
    choosePaper(model_.sheet.paperIndex);
}

void MainWindow::newSheet()
{
    // A refusal leaves the sheet untouched, since nothing has been reset yet.
    if (!prompts().ask(windowTitle(), QStringLiteral("現在の編集を破棄しますか？"), PromptIcon::Warning)) return;
    for (int s = 0; s < kFrameCount; ++s) defaultFrame(model_, static_cast<FrameSlot>(s));
    showNameText(QString());
    choosePaper(model_.sheet.paperIndex);
    // The selected list row survives a new sheet: it is applied again after the frames got their
    // defaults, restoring its text, kind and ink. Without a selection the box shows the default
    // frame's text.
    const int selected = inscriptionCombo_->currentIndex();
    if (selected >= 0) pickInscriptionRow(selected);
    else showInscriptionText(model_.sheet.frame(FrameSlot::Omotegaki).text);
}

void MainWindow::openManual()
{
    const QString path = QDir(paths_.programFolder).filePath(QStringLiteral("hlp.htm"));
    if (hooks_.openUrl) hooks_.openUrl(QUrl::fromLocalFile(path));
}

void MainWindow::settingsButtonReleased(Qt::KeyboardModifiers modifiers)
{
    fNOTOPMOST();
    // Other bits, such as the keypad one, are masked out, then the match is exact: Ctrl+Shift
    // exports the settings, while Ctrl+Shift+Alt opens the menu.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == (Qt::ShiftModifier | Qt::ControlModifier)) {
        SettingsContext ctx;
        ctx.settingsFolder = paths_.settingsFolder;
        ctx.desktopFolder = paths_.desktopFolder;
        exportSettings(model_, ctx);
        return;
    }
    restoreSettingsMenu();
    settingsMenu_->popup(settingsButton_->mapToGlobal(QPoint(0, settingsButton_->height())));
}

void MainWindow::openFrameDialog(FrameSlot slot)
{
    fNOTOPMOST();
    sizePanel_->hide();
    // The frame is loaded before the dialog is shown, so it never appears with the previous
    // frame's content.
    frameDialog_->loadFrom(slot);
    frameDialog_->setWindowModality(Qt::ApplicationModal);
    frameDialog_->show();
    frameDialog_->raise();
    frameDialog_->activateWindow();
}

// Files that are neither a batch list nor a picture are ignored, and so is a drop whose hook is
// empty.
void MainWindow::dispatchDroppedFiles(const QStringList &files, const QPointF &paperUnits)
{
    const DropDecision d = dispatchDrop(files);
    if (d.kind == DropKind::CsvImport) {
        if (hooks_.importCsv) hooks_.importCsv(d.path);
    } else if (d.kind == DropKind::Picture) {
        if (hooks_.pastePicture) hooks_.pastePicture(d.path, paperUnits);
        updatePictureItem();
        preview_->update();
    }
}

PaperPicker *MainWindow::openPaperPicker(bool fromButton)
{
    if (fromButton) fNOTOPMOST();
    auto *picker = new PaperPicker(model_, this);
    // keepsPlacement() uses these keys while the choice is being applied, so they must be recorded
    // before chosen arrives.
    connect(picker, &PaperPicker::modifiersRecorded, this, [this](int keys) { paperModifiers_ = keys; });
    connect(picker, &PickerWindow::chosen, this, &MainWindow::choosePaperFromPicker);
    connect(picker, &PickerWindow::settingsMenuRequested, this,
            [this](const QPoint &at) { showOnlySettingsEntry(Command::PaperRegistry, at); });
    picker->popUp();
    return picker;
}

InscriptionPicker *MainWindow::openInscriptionPicker(bool fromButton)
{
    if (fromButton) fNOTOPMOST();
    auto *picker = new InscriptionPicker(model_, paths_.programFolder, this);
    connect(picker, &PickerWindow::chosen, this, &MainWindow::pickInscriptionRow);
    connect(picker, &PickerWindow::settingsMenuRequested, this,
            [this](const QPoint &at) { showOnlySettingsEntry(Command::InscriptionRegistry, at); });
    picker->popUp();
    return picker;
}

void MainWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Later show events, such as after minimising, must not move the caret again. windowShown is
    // set before relayout so that this layout already counts the window as shown.
    if (!shownOnce_) {
        shownOnce_ = true;
        view_.preview().windowShown = true;
        relayout();
        // The caret waits in the name box: typing the name is the first thing to do.
        nameBox_->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    // Without a settings folder there is nowhere to write, so the settings are skipped.
    if (!paths_.settingsFolder.isEmpty()) writeSettingsOnClose(model_, paths_);
    // The window leaves itself out, as closing itself here would enter this handler again.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    e->accept();
}

// ---- always on top ----

void MainWindow::setTopmost(bool on)
{
    if (topmostNow_ == on) return;
    topmostNow_ = on;
    // The flag is set on the native window because changing a QWidget's window flags hides the
    // widget. Before the native window exists there is no handle and just the state is recorded.
    if (QWindow *w = windowHandle()) w->setFlag(Qt::WindowStaysOnTopHint, on);
}

void MainWindow::fNOTOPMOST() { setTopmost(false); }

// Completes the cycle begun by fNOTOPMOST: the state is dropped when another window opens and
// returns when this one becomes active again, if the option is on.
void MainWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && alwaysOnTop_ && isActiveWindow()) setTopmost(true);
}

// ---- hover highlight ----

void MainWindow::showHighlight(QWidget *item)
{
    if (!item) {
        highlight_->hide();
        return;
    }
    // mapTo needs an ancestor, so the item must lie somewhere inside toolStrip_.
    const QPoint topLeft = item->mapTo(toolStrip_, QPoint(0, 0));
    highlight_->setGeometry(QRect(topLeft, item->size()));
    highlight_->show();
    highlight_->raise();
}

// Enter and Leave are observed and passed on; the double-click that opens the picker is consumed,
// so the line edit does not also select a word.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::Enter && w && w != inscriptionEdit_) showHighlight(w);
    else if (event->type() == QEvent::Leave && w && w != inscriptionEdit_) showHighlight(nullptr);
    else if (watched == inscriptionEdit_ && event->type() == QEvent::MouseButtonDblClick && model_.basic.listWindowPickers) {
        openInscriptionPicker(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ozn
