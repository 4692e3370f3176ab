#pragma once
// The preview's geometry as plain data: the scale, the paper rectangle, the seven frame
// boxes, the two end-text boxes, the picture boxes and the guide lines. The editor's
// preview widget only paints this; the printed page is derived from it too (a box's
// position divided by f gives sheet millimetres).
//
// Preview units are screen millimetres at 3.77953 pixels each; every box image holds
// (box size x 3.77953) pixels.
#include "sheet/model.h"

#include <QImage>
#include <array>

namespace ozn {

// Preview units per sheet millimetre (single precision, as it always was).
using PreviewScale = float;

// Everything on the preview is placed relative to the paper's top-left corner.
struct PreviewPaper {
    double left = 0;   // within the preview area
    double top = 0;
    double width = 0;  // PW, a whole number of units
    double height = 0; // PH, a whole number of units
};

struct FrameBox {
    double left = 0;   // on the PreviewPaper
    double top = 0;
    double width = 0;  // thickness T x f
    double height = 0; // length L x f
    bool visible = true;
    QImage image;      // the laid-out frame, already turned upright for the preview
};

struct EndTextBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = false;
    QImage image;
};

// A picture stretched over its box (background, mizuhiki, pasted picture).
struct PictureBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = false;
    bool border = false; // thin black outline (the mizuhiki square of the simple wrapping mode)
    QImage image;        // null when the picture file is missing: the box stays empty
};

struct GuideLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // on the PreviewPaper; drawn red and dotted
};

// The five layout ratios of the paper in use, as fractions.
struct CurrentRatios {
    double rTB = 0.10;    // CentreMarginTopBottom, of H
    double rSmall = 0.14; // CentreSmallLength, of H
    double rName = 0.25;  // NameLength, of H
    double rGap = 0.04;   // FrameGap, of W
    double rMid = 0.10;   // CentreMarginMiddle, of H
};

// The preview's geometry; lives as long as the main window, recomputed by applyPaper.
struct Preview {
    // Sheet in use, after effectiveDimensions: W across, H down (A4: 297 x 210).
    int W = 297;
    int H = 210;
    CurrentRatios ratios;
    bool simpleWrapping = false; // 簡易包装: a state of the main window

    double areaWidth = 0;  // the preview area given to the sheet
    double areaHeight = 0;
    PreviewScale f = 1;
    PreviewPaper paper;

    bool omotegakiOverlong = false;
    bool nameOverlong = false;

    std::array<FrameBox, kFrameCount> frames;
    std::array<EndTextBox, 2> endTexts; // 0 right, 1 left
    PictureBox background;
    PictureBox mizuhiki;
    PictureBox pasted;
    std::array<GuideLine, 3> guides;
    bool guidesVisible = false;

    // False until the main window is first shown during an ordinary start (one without
    // command-line arguments); end texts are not laid out before that. A batch start leaves
    // it true.
    bool windowShown = true;

    // The sheet in use is a tanzaku (H >= 3 W), as isTanzaku says of its paper row.
    bool isTanzaku() const { return H >= 3 * W; }

    FrameBox &box(FrameSlot s) { return frames[slotIndex(s)]; }
    const FrameBox &box(FrameSlot s) const { return frames[slotIndex(s)]; }
};

} // namespace ozn
