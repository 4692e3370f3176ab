// The settings windows of the main window: the two registries, the basic settings, the
// frame-layout settings, the end texts and the wrapping pictures. Each registry or settings
// window is made on its first use and only hidden when closed; what the window does around
// them (profiles, list refills, frame placing) is in wireCommands.
#include "editor/basic_settings_dialog.h"
#include "editor/colour_dialog.h"
#include "editor/end_text_dialog.h"
#include "editor/frame_layout_dialog.h"
#include "editor/inscription_registry_dialog.h"
#include "editor/main_window.h"
#include "editor/paper_registry_dialog.h"
#include "editor/wrapping_dialog.h"

namespace ozn {

namespace {

// The window's one dialog of a kind, made on its first use; closing only hides it.
template <class Dialog, class Make> Dialog *dialogOf(QWidget *owner, Make make)
{
    auto *d = owner->findChild<Dialog *>(QString(), Qt::FindDirectChildrenOnly);
    return d ? d : make();
}

} // namespace

void MainWindow::wireSettingsWindows()
{
    // The end-text window stays for the run; the wrapping-picture window is made per opening.
    auto *endTexts = new EndTextDialog(view_, this);
    connect(endTexts, &EndTextDialog::endTextsChanged, preview_, qOverload<>(&QWidget::update));
    hooks_.endTextDialog = [this, endTexts](int block) {
        fNOTOPMOST();
        endTexts->openAt(block);
    };
    provideCommand(Command::WrappingPictures, [this] {
        auto *d = new WrappingPictureDialog(paths_, windowTitle(), this);
        d->setAttribute(Qt::WA_DeleteOnClose);
        connect(d, &WrappingPictureDialog::picturesChanged, this, [this] { showMizuhiki(model_.sheet.mizuhikiKind); });
        d->setWindowModality(Qt::ApplicationModal);
        d->show();
    });

    provideCommand(Command::PaperRegistry, [this] {
        dialogOf<PaperRegistryDialog>(this, [this] { return new PaperRegistryDialog(model_, this); })->exec();
    });
    provideCommand(Command::InscriptionRegistry, [this] {
        dialogOf<InscriptionRegistryDialog>(
            this, [this] { return new InscriptionRegistryDialog(model_, paths_.programFolder, this); })->exec();
    });
    provideCommand(Command::FrameLayoutSettings, [this] {
        dialogOf<FrameLayoutDialog>(this, [this] {
            auto *d = new FrameLayoutDialog(view_, this);
            connect(d, &FrameLayoutDialog::sheetChanged, this, [this] { afterFramesChanged(); });
            return d;
        })->exec();
    });
    provideCommand(Command::BasicSettings, [this] {
        BasicSettingsDialog *d = dialogOf<BasicSettingsDialog>(this, [this] {
            auto *made = new BasicSettingsDialog(view_, this);
            made->setWrappingAction(command(Command::WrappingPictures));
            connect(made, &BasicSettingsDialog::sheetChanged, this, [this] { afterFramesChanged(); });
            connect(made, &BasicSettingsDialog::pickersStyleChanged, this, [this](bool on) { setListWindowPickers(on); });
            connect(made, &BasicSettingsDialog::sizeScrollBarChanged, this, [this](bool on) { setSizeScrollBar(on); });
            return made;
        });
        d->setContext({paths_.programFolder, paths_.settingsFolder, version_->text(), windowTitle(),
                       options_.hideResetGroup, options_.hideSimpleWrapping});
        d->links().chooseColour = [this](Colour current) { return chooseColour(current, this); };
        d->links().endTexts = hooks_.endTextDialog ? std::function<void()>([this] { hooks_.endTextDialog(0); })
                                                   : std::function<void()>();
        d->links().printLog = hooks_.printLogSettings;
        d->exec();
    });
}

} // namespace ozn
