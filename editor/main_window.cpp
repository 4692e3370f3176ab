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

constexpr int kBannerHeight = 80; // the version row and the toolbar strip
constexpr int kVersionRow = 18;
constexpr int kToolWidth = 54;
constexpr int kColumnLeft = 12;
constexpr int kColumnWidth = 230;
constexpr int kPreviewGap = 16;

QString frameToBox(const QString &text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\t")); }

QFont sizedFont(const QFont &base, int points, bool bold = false)
{
    QFont f = base;
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

} // namespace

MainWindow::MainWindow(Model &model, QWidget *parent)
    : QWidget(parent), model_(model), view_(model)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(mainWindowTitle());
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
    frameDialog_->afterWriteBack = [this](FrameSlot slot) {
        if (slot == FrameSlot::Omotegaki) showInscriptionText(model_.sheet.frame(slot).text);
        if (slot == FrameSlot::Name) showNameText(model_.sheet.frame(slot).text);
        afterFramesChanged();
    };
    connect(frameDialog_, &QDialog::finished, this, [this] {
        if (frameDialog_->slot() == FrameSlot::CentreSmall) {
            view_.layoutFrame(FrameSlot::Name);
            view_.placeFrames();
            afterFramesChanged();
        }
    });

    connect(preview_, &PreviewWidget::frameLeftReleased, this, &MainWindow::openFrameDialog);
    connect(preview_, &PreviewWidget::frameHovered, this, [this](FrameSlot slot) {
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

void MainWindow::setPaths(const AppPaths &paths)
{
    paths_ = paths;
    view_.setFolders(paths.programFolder, paths.dataFolder, paths.settingsFolder);
    view_.showPictures();
    preview_->update();
}

// ---- building ----

void MainWindow::buildBanner()
{
    banner_ = new QWidget(this);
    banner_->setObjectName(QStringLiteral("banner"));
    banner_->setAutoFillBackground(true);
    QPalette bp = banner_->palette();
    bp.setColor(QPalette::Window, QColor(122, 28, 38));
    bp.setColor(QPalette::WindowText, Qt::white);
    banner_->setPalette(bp);
    version_ = new QLabel(banner_);
    version_->setObjectName(QStringLiteral("versionLabel"));
    version_->setPalette(bp);

    toolStrip_ = new QWidget(banner_);
    toolStrip_->setObjectName(QStringLiteral("toolbarStrip"));
    toolStrip_->setAutoFillBackground(true);
    QPalette tp = toolStrip_->palette();
    tp.setColor(QPalette::Window, QColor(248, 244, 230));
    tp.setColor(QPalette::WindowText, Qt::black);
    tp.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 150, 150)); // items not built yet
    toolStrip_->setPalette(tp);

    auto tool = [this](Command id, QStyle::StandardPixmap icon, const char *name) {
        auto *b = new QToolButton(toolStrip_);
        b->setObjectName(QLatin1String(name));
        command(id)->setIcon(style()->standardIcon(icon));
        b->setDefaultAction(command(id));
        b->setIconSize(QSize(22, 22));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFixedSize(kToolWidth, 50);
        b->installEventFilter(this);
        return b;
    };
    QToolButton *const leftTools[3] = {tool(Command::NewSheet, QStyle::SP_FileIcon, "buttonNew"),
                                       tool(Command::OpenDocument, QStyle::SP_DialogOpenButton, "buttonOpen"),
                                       tool(Command::SaveDocument, QStyle::SP_DialogSaveButton, "buttonSave")};
    supportButton_ = tool(Command::SupportPage, QStyle::SP_DriveNetIcon, "buttonSupport");
    settingsButton_ = tool(Command::Settings, QStyle::SP_FileDialogDetailedView, "buttonSettings");
    QToolButton *const rightTools[3] = {supportButton_,
                                        tool(Command::Manual, QStyle::SP_DialogHelpButton, "buttonManual"),
                                        settingsButton_};

    menuBar_ = new QWidget(toolStrip_);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    auto item = [this](const QString &text, const char *name) {
        auto *i = new MenuBarItem(text, menuBar_);
        i->setObjectName(QLatin1String(name));
        i->setFrameShape(QFrame::StyledPanel);
        i->installEventFilter(this);
        return i;
    };
    MenuBarItem *ink = item(QStringLiteral("墨　　色"), "menuInk");
    mizuhikiItem_ = item(QStringLiteral("水　　引"), "menuMizuhiki");
    MenuBarItem *frameLayout = item(QStringLiteral("文字枠レイアウト"), "menuFrameLayout");
    MenuBarItem *oneTouch = item(QStringLiteral("ワンタッチ調整"), "menuOneTouch");
    pictureItem_ = item(QStringLiteral("画像調整"), "menuPicture");
    simpleWrapping_ = new QCheckBox(QStringLiteral("簡易包装"), menuBar_);
    simpleWrapping_->setObjectName(QStringLiteral("checkSimpleWrapping"));
    simpleWrapping_->installEventFilter(this);

    bindToAction(ink, command(Command::CycleInk));
    bindToAction(frameLayout, command(Command::FrameLayoutSettings));
    bindToAction(oneTouch, command(Command::OneTouchAdjust));
    connect(mizuhikiItem_, &MenuBarItem::released, this, [this](Qt::MouseButton b, const QPoint &at) {
        if (b == Qt::LeftButton) {
            cycleMizuhiki();
        } else {
            fNOTOPMOST();
            mizuhikiMenu_->popup(at);
        }
    });
    connect(pictureItem_, &MenuBarItem::released, this, [this](Qt::MouseButton, const QPoint &at) {
        if (hooks_.pictureMenu) hooks_.pictureMenu(at);
    });
    connect(simpleWrapping_, &QCheckBox::toggled, this, &MainWindow::toggleSimpleWrapping);

    // Layout of the strip: three buttons, the menu bar, three buttons.
    int x = 6;
    for (QToolButton *b : leftTools) {
        b->move(x, 4);
        x += kToolWidth + 2;
    }
    int mx = 0;
    const int mh = 30;
    for (MenuBarItem *w : {ink, mizuhikiItem_, frameLayout, oneTouch, pictureItem_}) {
        if (w == oneTouch) {
            const int cw = simpleWrapping_->sizeHint().width() + 6;
            simpleWrapping_->setGeometry(mx, 0, cw, mh);
            mx += cw + 4;
        }
        const int iw = w->sizeHint().width() + 8;
        w->setGeometry(mx, 0, iw, mh);
        mx += iw + 4;
    }
    menuBar_->resize(mx - 4, mh);
    const int stripWidth = x + 8 + menuBar_->width() + 8 + 3 * (kToolWidth + 2) + 6;
    toolStrip_->resize(stripWidth, kBannerHeight - kVersionRow - 2);
    int rx = stripWidth - 6 - 3 * (kToolWidth + 2);
    for (QToolButton *b : rightTools) {
        b->move(rx, 4);
        rx += kToolWidth + 2;
    }
    setMinimumSize(std::max(stripWidth + 16, kColumnLeft + kColumnWidth + kPreviewGap + 300), 440);
    highlight_ = new HighlightOverlay(toolStrip_);
}

void MainWindow::buildLeftColumn()
{
    const QFont base = font();
    auto heading = [&](const QString &text, const char *name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(sizedFont(base, 11, true));
        return l;
    };
    paperHeading_ = heading(QStringLiteral("熨斗紙サイズ"), "paperHeading");
    paperLabel_ = new ClickLabel(this);
    paperLabel_->setObjectName(QStringLiteral("paperLabel"));
    paperLabel_->setFrameShape(QFrame::Panel);
    paperLabel_->setFrameShadow(QFrame::Sunken);
    paperLabel_->setAutoFillBackground(true);
    QPalette lp = paperLabel_->palette();
    lp.setColor(QPalette::Window, Qt::white);
    paperLabel_->setPalette(lp);
    paperLabel_->setFont(sizedFont(base, 12));
    paperLabel_->setCursor(Qt::PointingHandCursor);
    paperLabel_->setIndent(6);
    paperPickerButton_ = new QToolButton(this);
    paperPickerButton_->setObjectName(QStringLiteral("paperPickerButton"));
    paperPickerButton_->setArrowType(Qt::DownArrow);
    paperCombo_ = new QComboBox(this);
    paperCombo_->setObjectName(QStringLiteral("paperCombo"));
    paperCombo_->setFont(sizedFont(base, 12));
    paperCombo_->setMaxVisibleItems(24);

    inscriptionHeading_ = heading(QStringLiteral("表書き"), "inscriptionHeading");
    inscriptionEdit_ = new QLineEdit(this);
    inscriptionEdit_->setObjectName(QStringLiteral("inscriptionEdit"));
    inscriptionEdit_->setFont(sizedFont(base, 12));
    inscriptionEdit_->installEventFilter(this);
    inscriptionPickerButton_ = new QToolButton(this);
    inscriptionPickerButton_->setObjectName(QStringLiteral("inscriptionPickerButton"));
    inscriptionPickerButton_->setArrowType(Qt::DownArrow);
    inscriptionCombo_ = new QComboBox(this);
    inscriptionCombo_->setObjectName(QStringLiteral("inscriptionCombo"));
    inscriptionCombo_->setEditable(true);
    inscriptionCombo_->setInsertPolicy(QComboBox::NoInsert);
    inscriptionCombo_->setFont(sizedFont(base, 12));
    inscriptionCombo_->setMaxVisibleItems(36);

    nameHeading_ = heading(QStringLiteral("お名前"), "nameHeading");
    nameBox_ = new QPlainTextEdit(this);
    nameBox_->setObjectName(QStringLiteral("nameBox"));
    nameBox_->setFont(sizedFont(base, 14));
    nameBox_->setTabChangesFocus(true);

    nameSearch_ = new QPushButton(command(Command::NameSearch)->text(), this);
    nameSearch_->setObjectName(QStringLiteral("buttonNameSearch"));
    variantSearch_ = new QPushButton(command(Command::VariantSearch)->text(), this);
    variantSearch_->setObjectName(QStringLiteral("buttonVariant"));
    print_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("印刷"), this);
    print_->setObjectName(QStringLiteral("buttonPrint"));
    print_->setFont(sizedFont(base, 16, true));
    print_->setIconSize(QSize(28, 28));
    printCompact_ = new QPushButton(QStringLiteral("印刷"), this);
    printCompact_->setObjectName(QStringLiteral("buttonPrintCompact"));
    printCompact_->setFont(sizedFont(base, 11, true));
    printCompact_->hide();

    connect(paperLabel_, &ClickLabel::clicked, this, [this] { openPaperPicker(false); });
    connect(paperPickerButton_, &QToolButton::clicked, this, [this] { openPaperPicker(true); });
    connect(inscriptionPickerButton_, &QToolButton::clicked, this, [this] { openInscriptionPicker(true); });
    connect(paperCombo_, &QComboBox::activated, this, [this](int row) {
        lastPaperFromPicker_ = false;
        choosePaper(row);
    });
    connect(inscriptionCombo_, &QComboBox::activated, this, &MainWindow::pickInscriptionRow);
    connect(inscriptionEdit_, &QLineEdit::textChanged, this,
            [this](const QString &t) { inscriptionTyped(t, inscriptionEdit_); });
    connect(inscriptionCombo_, &QComboBox::editTextChanged, this,
            [this](const QString &t) { inscriptionTyped(t, inscriptionCombo_); });
    connect(nameBox_, &QPlainTextEdit::textChanged, this, &MainWindow::nameTyped);
    bindToAction(nameSearch_, command(Command::NameSearch));
    bindToAction(variantSearch_, command(Command::VariantSearch));
    bindToAction(print_, command(Command::Print));
    bindToAction(printCompact_, command(Command::Print));
}

void MainWindow::buildMenus()
{
    settingsMenu_ = new QMenu(this);
    settingsMenu_->setObjectName(QStringLiteral("settingsMenu"));
    settingsMenu_->setToolTipsVisible(true);
    settingsMenu_->addAction(command(Command::PaperRegistry));
    settingsMenu_->addAction(command(Command::InscriptionRegistry));
    settingsMenu_->addAction(command(Command::BasicSettings));
    privateSeparator_ = settingsMenu_->addSeparator();
    QMenu *gaiji = settingsMenu_->addMenu(QStringLiteral("外字"));
    gaiji->setObjectName(QStringLiteral("privateCharacterMenu"));
    gaiji->setToolTipsVisible(true);
    privateMenuAction_ = gaiji->menuAction();
    gaiji->addAction(command(Command::PrivateCharacterEditor));
    gaiji->addAction(command(Command::PrivateCharacters));
    gaiji->addAction(command(Command::PrivateCharacterPage));

    // A picker's close image shows one item only, for as long as the menu is up.
    connect(settingsMenu_, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] { restoreSettingsMenu(); });
    });

    mizuhikiMenu_ = new QMenu(this);
    mizuhikiMenu_->setObjectName(QStringLiteral("mizuhikiMenu"));
    for (int pos = 0; pos < kMizuhikiKindCount; ++pos) {
        const MizuhikiKind kind = mizuhikiKindAtMenuPosition(pos);
        QAction *a = mizuhikiMenu_->addAction(mizuhikiCaption(kind));
        a->setData(kind);
        connect(a, &QAction::triggered, this, [this, kind] { setMizuhikiKind(kind); });
    }
}

// ---- commands ----

void MainWindow::provideCommand(Command id, std::function<void()> run) { commands_->provide(id, std::move(run)); }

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
    commands_->setFrame(Command::Print, [this](const Work &work) {
        fNOTOPMOST();
        if (glyphNotice_.confirmPrint(model_.sheet)) work();
    });
    commands_->setFrame(Command::OpenDocument, [this](const Work &work) {
        fNOTOPMOST();
        work();
        showSheet();
    });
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
    commands_->setFrame(Command::InscriptionRegistry, [this](const Work &work) {
        work();
        const QString kept = inscriptionEdit_->text();
        refillInscriptionList();
        const QScopedValueRollback guard(echo_, true);
        inscriptionEdit_->setText(kept);
    });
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

void MainWindow::showOnlySettingsEntry(Command id, const QPoint &at)
{
    // A picker's close image offers its own registry only.
    for (QAction *a : settingsMenu_->actions()) a->setVisible(a == command(id));
    settingsMenu_->popup(at);
}

// ---- lists and boxes ----

void MainWindow::refillPaperList()
{
    const QSignalBlocker block(paperCombo_);
    paperCombo_->clear();
    for (const PaperSize &p : model_.paperTable) paperCombo_->addItem(p.name);
    paperCombo_->setCurrentIndex(model_.sheet.paperIndex);
    refreshPaperLabel();
}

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

void MainWindow::showNameText(const QString &frameText)
{
    const QScopedValueRollback echo(echo_, true);
    const QString plain = QString(frameText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (nameBox_->toPlainText() != plain) nameBox_->setPlainText(plain);
}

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

void MainWindow::updatePictureItem()
{
    pictureItem_->setVisible(view_.preview().pasted.visible);
    const bool built = bool(hooks_.pictureMenu);
    pictureItem_->setEnabled(built);
    pictureItem_->setToolTip(built ? QString() : kNotAvailableTip);
}

void MainWindow::showSheet()
{
    refillPaperList();
    const int row = model_.sheet.omotegakiIndex;
    {
        const QSignalBlocker block(inscriptionCombo_);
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
    view_.applyPaper(row, true, keepsPlacement());
    {
        const QSignalBlocker block(paperCombo_);
        paperCombo_->setCurrentIndex(row);
    }
    refreshPaperLabel();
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

void MainWindow::setMizuhikiKind(MizuhikiKind kind)
{
    model_.sheet.mizuhikiKind = kind;
    view_.showPictures();
    preview_->update();
}

void MainWindow::syncSimpleWrappingBox()
{
    if (simpleWrapping_->isChecked() == view_.simpleWrapping()) return;
    const QSignalBlocker block(simpleWrapping_);
    simpleWrapping_->setChecked(view_.simpleWrapping());
}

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
    if (!prompts().ask(windowTitle(), QStringLiteral("現在の編集を破棄しますか？"), PromptIcon::Warning)) return;
    for (int s = 0; s < kFrameCount; ++s) defaultFrame(model_, static_cast<FrameSlot>(s));
    showNameText(QString());
    choosePaper(model_.sheet.paperIndex);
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
    frameDialog_->loadFrom(slot);
    frameDialog_->setWindowModality(Qt::ApplicationModal);
    frameDialog_->show();
    frameDialog_->raise();
    frameDialog_->activateWindow();
}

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

// ---- window layout ----

double MainWindow::dpiScale() const { return logicalDpiY() / 96.0; }

void MainWindow::relayout()
{
    preview_->hide();
    const int W = width();
    const int H = height();
    banner_->setGeometry(0, 0, W, kBannerHeight);
    version_->setGeometry(10, 1, 200, kVersionRow - 2);
    toolStrip_->move((W - toolStrip_->width()) / 2, kVersionRow);
    menuBar_->move((toolStrip_->width() - menuBar_->width()) / 2, (toolStrip_->height() - menuBar_->height()) / 2);

    const bool list = model_.basic.listWindowPickers;
    const int x = kColumnLeft;
    int y = kBannerHeight + 12;
    // A heading, then the picker's field and button, or the drop-down list in their place.
    const auto pickerRow = [&](QWidget *heading, QWidget *field, QWidget *button, QWidget *combo) {
        heading->setGeometry(x, y, kColumnWidth, 22);
        y += 24;
        field->setGeometry(x, y, kColumnWidth - 32, 32);
        button->setGeometry(x + kColumnWidth - 30, y, 30, 32);
        combo->setGeometry(x, y, kColumnWidth, 32);
        field->setVisible(list);
        button->setVisible(list);
        combo->setVisible(!list);
        y += 44;
    };
    pickerRow(paperHeading_, paperLabel_, paperPickerButton_, paperCombo_);
    pickerRow(inscriptionHeading_, inscriptionEdit_, inscriptionPickerButton_, inscriptionCombo_);
    nameHeading_->setGeometry(x, y, kColumnWidth, 22);
    y += 24;
    const bool compact = H < 530 * dpiScale();
    const int nameHeight = compact ? 84 : 120;
    nameBox_->setGeometry(x, y, kColumnWidth, nameHeight);
    y += nameHeight + 10;
    nameSearch_->setGeometry(x, y, kColumnWidth / 2 - 3, 32);
    variantSearch_->setGeometry(x + kColumnWidth / 2 + 3, y, kColumnWidth / 2 - 3, 32);
    y += 44;
    print_->setGeometry(x, y, kColumnWidth, 64);
    printCompact_->setGeometry(x, y, kColumnWidth, 34);
    print_->setVisible(!compact);
    printCompact_->setVisible(compact);

    const int px = x + kColumnWidth + kPreviewGap;
    preview_->setGeometry(px, kBannerHeight, std::max(1, W - px), std::max(1, H - kBannerHeight));
    view_.setDevicePixelRatio(devicePixelRatioF());
    view_.setArea(preview_->width() / kPreviewPixelsPerUnit, preview_->height() / kPreviewPixelsPerUnit);
    view_.applyPaper(model_.sheet.paperIndex, false, keepsPlacement());
    refreshPaperLabel();
    updatePictureItem();
    if (sizePanel_->isVisible()) sizePanel_->follow();
    preview_->show();
    menuBar_->show();
    highlight_->raise();
}

void MainWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    relayout();
}

void MainWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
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
    if (!paths_.settingsFolder.isEmpty()) writeSettingsOnClose(model_, paths_);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    e->accept();
}

// ---- always on top ----

void MainWindow::setTopmost(bool on)
{
    if (topmostNow_ == on) return;
    topmostNow_ = on;
    if (QWindow *w = windowHandle()) w->setFlag(Qt::WindowStaysOnTopHint, on);
}

void MainWindow::fNOTOPMOST() { setTopmost(false); }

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
    const QPoint topLeft = item->mapTo(toolStrip_, QPoint(0, 0));
    highlight_->setGeometry(QRect(topLeft, item->size()));
    highlight_->show();
    highlight_->raise();
}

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

// ---- start-up's window steps ----

void MainWindow::setTitle(const QString &title) { setWindowTitle(title); }

void MainWindow::hidePopupMenus()
{
    // The settings, mizuhiki and picture menus exist only as pop-ups here.
    settingsMenu_->hide();
    mizuhikiMenu_->hide();
}

void MainWindow::setFrameTooltips(const std::array<QString, kFrameCount> &tips) { preview_->tooltips = tips; }

void MainWindow::setVersionLabel(const QString &text) { version_->setText(text); }

void MainWindow::setFaceLists(const QStringList &verticalFaces, const QStringList &, const QString &defaultFace)
{
    QComboBox *faces = frameDialog_->faceList();
    faces->clear();
    faces->addItems(verticalFaces);
    faces->setCurrentText(defaultFace);
}

void MainWindow::hideSimpleWrapping()
{
    simpleWrappingHidden_ = true;
    simpleWrapping_->hide();
}

void MainWindow::restoreSettingsMenu()
{
    for (QAction *a : settingsMenu_->actions())
        a->setVisible(!privateMenuHidden_ || (a != privateSeparator_ && a != privateMenuAction_));
}

void MainWindow::hidePrivateCharacterMenu()
{
    privateMenuHidden_ = true;
    privateSeparator_->setVisible(false);
    privateMenuAction_->setVisible(false);
}

void MainWindow::applyOptions(const StartupOptions &options)
{
    options_ = options;
    supportButton_->setVisible(!options.hideSupportButton);
    alwaysOnTop_ = options.alwaysOnTop;
    view_.options().centreLines = options.guideLines;
    if (options.hideVersion) version_->clear();
    if (options.hideSimpleWrapping) hideSimpleWrapping();
    if (options.hidePrivateCharacterEditor) hidePrivateCharacterMenu();
    if (alwaysOnTop_ && isActiveWindow()) setTopmost(true);
    relayout();
}

bool MainWindow::showPaper(int row)
{
    refillPaperList();
    if (row < 0 || row >= kPaperRows) {
        const QSignalBlocker block(paperCombo_);
        paperCombo_->setCurrentIndex(-1);
        paperLabel_->clear();
        return true;
    }
    // A loaded sheet brings its own placement: stored places for moved frames and the
    // arrangement for the rest, whatever a Ctrl pick kept before.
    view_.applyPaper(row, false, false);
    refreshPaperLabel();
    syncSimpleWrappingBox(); // a tall paper ends the simple wrapping mode
    preview_->update();
    return true;
}

bool MainWindow::showInscription(int row)
{
    refillInscriptionList();
    {
        const QSignalBlocker block(inscriptionCombo_);
        inscriptionCombo_->setCurrentIndex(row >= 0 && row < kOmotegakiRows ? row : -1);
    }
    showInscriptionText(model_.sheet.frame(FrameSlot::Omotegaki).text);
    view_.showPictures();
    view_.relayAll();
    preview_->update();
    return true;
}

bool MainWindow::showMizuhiki(MizuhikiKind)
{
    view_.showPictures();
    preview_->update();
    return true;
}

bool MainWindow::setListWindowPickers(bool on)
{
    model_.basic.listWindowPickers = on;
    relayout();
    return true;
}

bool MainWindow::setSizeScrollBar(bool on)
{
    model_.basic.sizeScrollBar = on;
    if (!on) sizePanel_->hide();
    return true;
}

} // namespace ozn
