#pragma once
// Where everything sits on a sheet: the preview's scale and paper, the noshi arrangement
// of the seven frame boxes, the pasted picture's box and the guides. The frame lengths are
// the frame layout's (frameLength); this file only places the boxes the layout sized.
#include "engine/preview.h"
#include "sheet/model.h"

#include <QRectF>

namespace ozn {

struct EngineResources;
struct LayoutEnv;

struct PreviewFit {
    PreviewScale f = 1;
    PreviewPaper paper;
};

// Fits a W x H sheet (mm) into a preview area of aw x ah units.
PreviewFit computePreviewFit(double aw, double ah, int W, int H);
// The same on the preview state (its W and H); keeps the area's size.
void fitPreview(Preview &pv, double aw, double ah);

// The five ratios of a paper row as fractions.
CurrentRatios ratiosOfRow(const LayoutRatios &ratios, int paperRow);

// Puts the seven boxes (sizes already set) into the arrangement of the current mode.
// Moved frames keep their stored place in the normal mode.
void placeFrames(Preview &pv, const Sheet &sheet);

// The three guide lines over the paper, visible when the centre-line option is on.
void layGuides(Preview &pv, bool centreLineOption);

// Sizes the pasted picture's box and keeps it on the paper. The clamped place is written
// back to the picture's imageLeft / imageTop, so a drag off the paper comes back.
void fitPastedImage(Preview &pv, Sheet &sheet);

// The whole sequence after a paper row is chosen (resetSizes: the frame sizes follow the
// paper) or after the window is resized or a document is loaded (resetSizes false), on the
// preview area of pv.areaWidth x pv.areaHeight. selectedRow < 0: nothing is selected.
// keepBoxes: the paper was picked with Ctrl alone held, so the boxes stay where they are.
void applyPaper(Model &m, Preview &pv, const EngineResources &res, const LayoutEnv &env, int selectedRow,
                bool resetSizes, bool keepBoxes = false, bool centreLineOption = false);

// The sheet rectangle (mm) a box covers.
QRectF sheetRectOf(const Preview &pv, double left, double top, double width, double height);

} // namespace ozn
