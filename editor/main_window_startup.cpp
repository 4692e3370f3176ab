// The steps start-up asks of the main window.
#include "editor/main_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace ozn {

void MainWindow::setTitle(const QString &title) { setWindowTitle(title); }

void MainWindow::hidePopupMenus()
{
    // The settings, mizuhiki and picture menus exist only as pop-ups here.
    settingsMenu_->hide();
    mizuhikiMenu_->hide();
}

void MainWindow::setFrameTooltips(const std::array<QString, kFrameCount> &tips) { preview_->tooltips = tips; }

void MainWindow::setVersionLabel(const QString &text) { version_->setText(text); }

// Clears first, so a second call replaces the list instead of adding to it. The default face is
// set last, as it can only be found among the items once they are in.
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

// Shows every item again, except that the separator and the private character submenu stay hidden
// once privateMenuHidden_ is set.
void MainWindow::restoreSettingsMenu()
{
    for (QAction *a : settingsMenu_->actions())
        a->setVisible(!privateMenuHidden_ || (a != privateSeparator_ && a != privateMenuAction_));
}

void MainWindow::hidePrivateCharacterMenu()
{
    // Without the flag, restoreSettingsMenu() would bring both items back the next time the menu
    // closes.
    privateMenuHidden_ = true;
    privateSeparator_->setVisible(false);
    privateMenuAction_->setVisible(false);
}

// Apart from the support button, which is set either way, the hide options only ever hide: a later
// call with them off does not bring the items back.
void MainWindow::applyOptions(const StartupOptions &options)
{
    options_ = options;
    supportButton_->setVisible(!options.hideSupportButton);
    alwaysOnTop_ = options.alwaysOnTop;
    view_.options().centreLines = options.guideLines;
    if (options.hideVersion) version_->clear();
    if (options.hideSimpleWrapping) hideSimpleWrapping();
    if (options.hidePrivateCharacterEditor) hidePrivateCharacterMenu();
    // Only an active window is raised now; the wish itself is kept in alwaysOnTop_.
    if (alwaysOnTop_ && isActiveWindow()) setTopmost(true);
    relayout();
}

bool MainWindow::showPaper(int row)
{
    refillPaperList();
    // A row outside the list means no paper: the pickers are emptied and the view keeps what it
    // had.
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
        // Changing the row of an editable list changes its text, which would reach
        // inscriptionTyped() as if the clerk had typed it. A row out of range becomes -1, no
        // selection.
        const QSignalBlocker block(inscriptionCombo_);
        inscriptionCombo_->setCurrentIndex(row >= 0 && row < kOmotegakiRows ? row : -1);
    }
    // Shows the sheet's own text after the row is set, so a text that differs from the row's
    // caption wins.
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
    // Turning the setting off also closes a panel that is open; turning it on opens none.
    if (!on) sizePanel_->hide();
    return true;
}

} // namespace ozn
