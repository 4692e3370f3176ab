#include "editor/sheet_view.h"

#include "common/numbers.h"
#include "engine/end_texts.h"
#include "engine/geometry.h"

#include <algorithm>

namespace ozn {

SheetView::SheetView(Model &model, SheetViewOptions options) : model_(model), options_(std::move(options))
{
    const Dimensions d = effectiveDimensions(model_.paperTable[std::clamp(model_.sheet.paperIndex, 0, kPaperRows - 1)]);
    pv_.W = d.widthMm;
    pv_.H = d.heightMm;
    pv_.ratios = ratiosOfRow(model_.ratios, model_.sheet.paperIndex);
}

void SheetView::setArea(double width, double height)
{
    pv_.areaWidth = width;
    pv_.areaHeight = height;
}

void SheetView::setDevicePixelRatio(double dpr) { options_.devicePixelRatio = dpr > 0 ? dpr : 1; }

void SheetView::setFolders(const QString &programFolder, const QString &dataFolder, const QString &settingsFolder)
{
    res_.programFolder = programFolder;
    res_.dataFolder = dataFolder;
    res_.settingsFolder = settingsFolder;
    env_.glyphTool.programFolder = programFolder;
    env_.glyphTool.settingsFolder = settingsFolder;
}

void SheetView::layoutFrame(FrameSlot slot)
{
    const double dpr = options_.devicePixelRatio;
    if (dpr <= 1.0) {
        layoutFramePreview(model_, pv_, slot, env_);
        return;
    }
    // On a dense screen the frame is composed at the screen's pixels: the same layout on
    // a preview scaled by the ratio, whose box sizes are then taken back to screen units.
    Preview dense = pv_;
    dense.f = static_cast<PreviewScale>(pv_.f * dpr);
    layoutFramePreview(model_, dense, slot, env_);
    FrameBox &box = pv_.box(slot);
    const FrameBox &d = dense.box(slot);
    box.width = d.width / dpr;
    box.height = d.height / dpr;
    box.image = d.image;
    box.image.setDevicePixelRatio(dpr);
    pv_.omotegakiOverlong = dense.omotegakiOverlong;
    pv_.nameOverlong = dense.nameOverlong;
}

void SheetView::layoutAllFrames()
{
    for (int s = 0; s < kFrameCount; ++s) layoutFrame(static_cast<FrameSlot>(s));
}

void SheetView::placeFrames() { ozn::placeFrames(pv_, model_.sheet); }

void SheetView::relayAll()
{
    layoutAllFrames();
    placeFrames();
}

void SheetView::showPictures()
{
    ozn::showPictures(model_, pv_, res_, model_.sheet.mizuhikiKind);
    denseEndTexts();
}

void SheetView::layoutEndTexts()
{
    ozn::layoutEndTexts(model_, pv_);
    denseEndTexts();
}

void SheetView::denseEndTexts()
{
    const double dpr = options_.devicePixelRatio;
    if (dpr <= 1.0) return;
    // Places and sizes stay those of the screen; only the images get the screen's pixels.
    Preview dense = pv_;
    dense.f = static_cast<PreviewScale>(pv_.f * dpr);
    ozn::layoutEndTexts(model_, dense);
    for (int i = 0; i < 2; ++i) {
        if (!pv_.endTexts[i].visible || dense.endTexts[i].image.isNull()) continue;
        pv_.endTexts[i].image = dense.endTexts[i].image;
        pv_.endTexts[i].image.setDevicePixelRatio(dpr);
    }
}

void SheetView::applyPaper(int paperRow, bool resetSizes, bool keepPlaces)
{
    if (paperRow < 0 || paperRow >= kPaperRows) return;
    // The same paper at another scale (a resize): kept boxes stay at their place on the
    // sheet. Another paper keeps them where they are on the preview.
    const bool samePaper = paperRow == model_.sheet.paperIndex;
    const double oldScale = pv_.f;
    ozn::applyPaper(model_, pv_, res_, env_, paperRow, resetSizes, keepPlaces, options_.centreLines);
    if (keepPlaces && samePaper && oldScale > 0 && pv_.f != oldScale) {
        const double k = pv_.f / oldScale;
        for (FrameBox &b : pv_.frames) {
            b.left *= k;
            b.top *= k;
        }
    }
    if (options_.devicePixelRatio > 1.0) {
        // The engine composed the frames at one pixel per screen pixel; again, densely.
        layoutAllFrames();
        if (!keepPlaces) placeFrames();
        denseEndTexts();
    }
}

bool SheetView::setSimpleWrapping(bool on)
{
    if (on && pv_.W < pv_.H) {
        pv_.simpleWrapping = false;
        return false;
    }
    pv_.simpleWrapping = on;
    return true;
}

void SheetView::storeBoxPlace(FrameSlot slot)
{
    const FrameBox &b = pv_.box(slot);
    TextFrame &fr = model_.sheet.frame(slot);
    if (pv_.f <= 0) return;
    fr.leftMm = int(roundHalfEven(b.left / pv_.f));
    fr.topMm = int(roundHalfEven(b.top / pv_.f));
}

} // namespace ozn
