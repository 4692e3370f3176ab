// The main window's widgets: how they are built and where they stand.
#include "editor/main_window.h"

#include "editor/pickers.h"
#include "sheet/version.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace ozn {

namespace {

constexpr int kBannerHeight = 80; // the version row and the toolbar strip
// With this row and the 2 pixels kept free below the strip, relayout() and buildBanner() leave 80
// - 18 - 2 = 60 pixels for the toolbar strip.
constexpr int kVersionRow = 18;
constexpr int kToolWidth = 54;
constexpr int kColumnLeft = 12;
constexpr int kColumnWidth = 230;
constexpr int kPreviewGap = 16;

// Works on a copy, so the base font stays as it was. The size is in points and grows with the
// screen's DPI, while the boxes around the text are laid out in fixed pixels; check both when
// changing a size.
QFont sizedFont(const QFont &base, int points, bool bold = false)
{
    QFont f = base;
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

} // namespace

// ---- building ----

void MainWindow::buildBanner()
{
    banner_ = new QWidget(this);
    banner_->setObjectName(QStringLiteral("banner"));
    // A plain child widget does not paint its palette's window colour unless this is on.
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
        // The icon goes on the action, not on the button: a tool button takes its text, icon, tool
        // tip and enabled state from its default action and follows later changes of it.
        command(id)->setIcon(style()->standardIcon(icon));
        b->setDefaultAction(command(id));
        b->setIconSize(QSize(22, 22));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFixedSize(kToolWidth, 50);
        b->installEventFilter(this);
        return b;
    };
    // The order in this array and in rightTools is the order on the strip from left to right.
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
    // The left button steps to the next kind at once; any other button opens the full list at the
    // pointer. The list is made in buildMenus(), which must therefore have run before the first
    // click.
    connect(mizuhikiItem_, &MenuBarItem::released, this, [this](Qt::MouseButton b, const QPoint &at) {
        if (b == Qt::LeftButton) {
            cycleMizuhiki();
        } else {
            fNOTOPMOST();
            mizuhikiMenu_->popup(at);
        }
    });
    // Any mouse button will do here, and nothing happens as long as no picture menu hook is set.
    connect(pictureItem_, &MenuBarItem::released, this, [this](Qt::MouseButton, const QPoint &at) {
        if (hooks_.pictureMenu) hooks_.pictureMenu(at);
    });
    connect(simpleWrapping_, &QCheckBox::toggled, this, &MainWindow::toggleSimpleWrapping);

    // Layout of the strip: three buttons, the menu bar, three buttons.
    int x = 6;
    // Each button takes 54 + 2 pixels, so x goes 6, 62, 118 and ends at 174, the left block's
    // right edge with its gap.
    for (QToolButton *b : leftTools) {
        b->move(x, 4);
        x += kToolWidth + 2;
    }
    int mx = 0;
    const int mh = 30;
    for (MenuBarItem *w : {ink, mizuhikiItem_, frameLayout, oneTouch, pictureItem_}) {
        // The check box is no MenuBarItem and so cannot be in the list; it is slipped in just
        // before this item, between the frame layout and the one-touch entries.
        if (w == oneTouch) {
            const int cw = simpleWrapping_->sizeHint().width() + 6;
            simpleWrapping_->setGeometry(mx, 0, cw, mh);
            mx += cw + 4;
        }
        // Widths follow the captions in the current font, so the bar, the strip and the window's
        // minimum width all grow with the text.
        const int iw = w->sizeHint().width() + 8;
        w->setGeometry(mx, 0, iw, mh);
        mx += iw + 4;
    }
    // Drops the 4 pixel gap that the loop added after the last item.
    menuBar_->resize(mx - 4, mh);
    // Comes to 174 + 8 + bar + 8 + 168 + 6, that is the bar's width plus 364. Centring the bar in
    // relayout() then puts it at 364 / 2 = 182, exactly 8 pixels after the left block. Both sides
    // must stay equally wide for this to hold.
    const int stripWidth = x + 8 + menuBar_->width() + 8 + 3 * (kToolWidth + 2) + 6;
    toolStrip_->resize(stripWidth, kBannerHeight - kVersionRow - 2);
    // Counts back from the right edge by the same 6 + 168 pixels. The places are fixed from here
    // on, so a hidden support button leaves its gap and the others do not close up.
    int rx = stripWidth - 6 - 3 * (kToolWidth + 2);
    for (QToolButton *b : rightTools) {
        b->move(rx, 4);
        rx += kToolWidth + 2;
    }
    // The strip always fits with 8 pixels to spare on each side, which keeps the centring in
    // relayout() from going negative. The other bound is 12 + 230 + 16 + 300 = 558, the left
    // column plus 300 pixels of preview. The height of 440 holds the compact column, which ends at
    // 424.
    setMinimumSize(std::max(stripWidth + 16, kColumnLeft + kColumnWidth + kPreviewGap + 300), 440);
    // Made after the strip's other children, so that it lies above them.
    highlight_ = new HighlightOverlay(toolStrip_);
}

// Creates both forms of each picker, field with button and drop-down list, and both print buttons.
// Which of them show, and where, is decided in relayout(), so a change of setting or window height
// needs no rebuilding.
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
    // Needed for the white window colour set below to be painted, so that the label looks like an
    // input field.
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
    // Rows are addressed by inscription number, as showInscription() does; without this, Enter on
    // a typed text would add a row of its own to the list.
    inscriptionCombo_->setInsertPolicy(QComboBox::NoInsert);
    inscriptionCombo_->setFont(sizedFont(base, 12));
    inscriptionCombo_->setMaxVisibleItems(36);

    nameHeading_ = heading(QStringLiteral("お名前"), "nameHeading");
    nameBox_ = new QPlainTextEdit(this);
    nameBox_->setObjectName(QStringLiteral("nameBox"));
    nameBox_->setFont(sizedFont(base, 14));
    // Tab moves on to the next widget instead of putting a tab character into the name.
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
    // Stays hidden until relayout() finds the window too low for the large button.
    printCompact_->hide();

    connect(paperLabel_, &ClickLabel::clicked, this, [this] { openPaperPicker(false); });
    connect(paperPickerButton_, &QToolButton::clicked, this, [this] { openPaperPicker(true); });
    connect(inscriptionPickerButton_, &QToolButton::clicked, this, [this] { openInscriptionPicker(true); });
    // The activated signal comes from the user's choice only, not from setCurrentIndex() in code,
    // so refilling or resetting the list picks no paper. The flag is cleared first so that
    // choosePaper() already runs with it.
    connect(paperCombo_, &QComboBox::activated, this, [this](int row) {
        lastPaperFromPicker_ = false;
        choosePaper(row);
    });
    // Choosing a row with another text also changes the edit text, so inscriptionTyped() is called
    // before pickInscriptionRow() gets the row.
    connect(inscriptionCombo_, &QComboBox::activated, this, &MainWindow::pickInscriptionRow);
    // This signal fires for text set by code as well as for typing. Code that only wants to show a
    // text has to block it, as showInscription() does for the list.
    connect(inscriptionEdit_, &QLineEdit::textChanged, this,
            [this](const QString &t) { inscriptionTyped(t, inscriptionEdit_); });
    connect(inscriptionCombo_, &QComboBox::editTextChanged, this,
            [this](const QString &t) { inscriptionTyped(t, inscriptionCombo_); });
    connect(nameBox_, &QPlainTextEdit::textChanged, this, &MainWindow::nameTyped);
    bindToAction(nameSearch_, command(Command::NameSearch));
    bindToAction(variantSearch_, command(Command::VariantSearch));
    // Both print buttons run the one command, so it makes no difference which of them is showing.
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
    // Kept, like the submenu's action below, because hidePrivateCharacterMenu() hides the two
    // together; a separator left alone would end the menu with a bare line.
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
        // The zero timer puts the items back only when the event loop runs again, after the hiding
        // is over, and not from within the menu's own signal.
        QTimer::singleShot(0, this, [this] { restoreSettingsMenu(); });
    });

    mizuhikiMenu_ = new QMenu(this);
    mizuhikiMenu_->setObjectName(QStringLiteral("mizuhikiMenu"));
    // Walks the menu positions and asks for the kind at each, so the order shown need not be the
    // numeric order of the kinds. The kind is captured by value, as the loop variable is gone when
    // an item is chosen.
    for (int pos = 0; pos < kMizuhikiKindCount; ++pos) {
        const MizuhikiKind kind = mizuhikiKindAtMenuPosition(pos);
        QAction *a = mizuhikiMenu_->addAction(mizuhikiCaption(kind));
        a->setData(kind);
        connect(a, &QAction::triggered, this, [this, kind] { setMizuhikiKind(kind); });
    }
}

// ---- window layout ----

double MainWindow::dpiScale() const { return logicalDpiY() / 96.0; }

// Places everything from the window's current size and the picker setting, then fits the view to
// the new preview area. The three build functions must have run, and preview_ and sizePanel_ must
// exist. The preview is hidden meanwhile, so no half-finished state is painted.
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
        // y is captured by reference and moves down 24 + 44 = 68 pixels a call, so the order of
        // the calls is the order on screen: the first heading stands at 92, the second at 160.
        heading->setGeometry(x, y, kColumnWidth, 22);
        y += 24;
        // The field is 198 wide and the button starts at 200, leaving 2 pixels between; together
        // they fill the same 230 pixels as the list that can replace them.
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
    // At 96 DPI the full column ends at 490, with the name box from 252 to 372 and the large print
    // button from 426, so it fits from 530 up. Below that the smaller box and button end it at
    // 424. At 120 DPI the switch comes at 662.5.
    const bool compact = H < 530 * dpiScale();
    const int nameHeight = compact ? 84 : 120;
    nameBox_->setGeometry(x, y, kColumnWidth, nameHeight);
    y += nameHeight + 10;
    nameSearch_->setGeometry(x, y, kColumnWidth / 2 - 3, 32);
    variantSearch_->setGeometry(x + kColumnWidth / 2 + 3, y, kColumnWidth / 2 - 3, 32);
    y += 44;
    // Both print buttons get the same top left corner, and exactly one is made visible.
    print_->setGeometry(x, y, kColumnWidth, 64);
    printCompact_->setGeometry(x, y, kColumnWidth, 34);
    print_->setVisible(!compact);
    printCompact_->setVisible(compact);

    const int px = x + kColumnWidth + kPreviewGap;
    // The preview starts at 12 + 230 + 16 = 258; the lower bound of 1 keeps its size positive
    // however small the window is.
    preview_->setGeometry(px, kBannerHeight, std::max(1, W - px), std::max(1, H - kBannerHeight));
    view_.setDevicePixelRatio(devicePixelRatioF());
    // Reads the size back from the preview, so its geometry must be set before this, and the paper
    // is applied only after the area is known.
    view_.setArea(preview_->width() / kPreviewPixelsPerUnit, preview_->height() / kPreviewPixelsPerUnit);
    // Unlike showPaper(), which always passes false last, a mere resize respects the placement the
    // user has chosen to keep.
    view_.applyPaper(model_.sheet.paperIndex, false, keepsPlacement());
    refreshPaperLabel();
    updatePictureItem();
    if (sizePanel_->isVisible()) sizePanel_->follow();
    preview_->show();
    menuBar_->show();
    // Puts the overlay back on top of the menu bar and the buttons, its siblings in the strip.
    highlight_->raise();
}

// Each resize runs the whole layout, so dragging the window across the height limit swaps the
// print buttons at once.
void MainWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    relayout();
}

} // namespace ozn
