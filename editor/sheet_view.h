#pragma once
// The editor's bridge to the engine: it owns the preview geometry and runs the engine's
// steps (lay a frame out, place the frames, show the pictures, apply a paper) on the one
// model. Windows call these after every edit; nothing here touches a widget.
#include "engine/frame_layout.h"
#include "engine/pictures.h"
#include "engine/preview.h"
#include "sheet/model.h"

#include <QString>

namespace ozn {

struct SheetViewOptions {
    bool centreLines = false;
    double devicePixelRatio = 1; // frame images are composed at this many pixels per screen pixel
};

class SheetView {
public:
    explicit SheetView(Model &model, SheetViewOptions options = {});

    Model &model() { return model_; }
    const Model &model() const { return model_; }
    Preview &preview() { return pv_; }
    const Preview &preview() const { return pv_; }
    SheetViewOptions &options() { return options_; }
    // Where the engine finds pictures and the glyph tool.
    void setFolders(const QString &programFolder, const QString &dataFolder, const QString &settingsFolder);
    LayoutEnv &layoutEnv() { return env_; }

    // The preview area in preview units (screen millimetres).
    void setArea(double width, double height);
    void setDevicePixelRatio(double dpr);

    // Lays one frame out for the preview (its box's size and image).
    void layoutFrame(FrameSlot slot);
    void layoutAllFrames();
    void placeFrames();
    // Lays every frame out, then places them: the common step after a rule changed them all.
    void relayAll();
    // The mizuhiki and background pictures of the current kind, then the end texts.
    void showPictures();
    void layoutEndTexts();

    // The whole sequence after a paper was chosen (resetSizes) or the window changed size
    // or a document was loaded. keepPlaces leaves the boxes where they are (after a Ctrl-only
    // choice in the paper picker): on the preview for another paper, on the sheet for the
    // same paper at another scale.
    void applyPaper(int paperRow, bool resetSizes, bool keepPlaces = false);
    // True when the simple wrapping mode could be set (the paper must be wider than tall).
    bool setSimpleWrapping(bool on);
    bool simpleWrapping() const { return pv_.simpleWrapping; }

    // Stores a dragged box's place as whole sheet millimetres (halves to even).
    void storeBoxPlace(FrameSlot slot);

private:
    void denseEndTexts();

    Model &model_;
    SheetViewOptions options_;
    EngineResources res_;
    LayoutEnv env_;
    Preview pv_;
};

} // namespace ozn
