// The preview widget paints what the printer prints, in the printer's order.
#include "editor/preview_widget.h"

#include <QImage>
#include <gtest/gtest.h>

namespace ozn {
namespace {

QImage solid(QRgb c)
{
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

TEST(PreviewWidget, FramesLieOverEndTextsAsOnPaper)
{
    Model model = defaultModel();
    SheetView view(model);
    Preview &pv = view.preview();
    pv.paper = {5, 5, 80, 60};
    for (FrameBox &b : pv.frames) b.image = QImage();
    pv.background.visible = pv.mizuhiki.visible = pv.pasted.visible = false;
    pv.guidesVisible = false;
    // An end text and a frame overlapping in the square 30 .. 40 units of the paper.
    FrameBox &name = pv.box(FrameSlot::Name);
    name = FrameBox{30, 30, 20, 20, true, solid(qRgb(200, 0, 0))};
    pv.endTexts[0] = EndTextBox{20, 20, 20, 20, true, solid(qRgb(0, 160, 0))};
    pv.endTexts[1].visible = false;

    PreviewWidget widget(view);
    widget.resize(400, 300);
    const QImage shot = widget.grab().toImage();
    const auto at = [&](double u) {
        const QPointF px = widget.fromPaper({u, u});
        return shot.pixel(int(px.x()), int(px.y())) & 0xFFFFFF;
    };
    EXPECT_EQ(at(35), qRgb(200, 0, 0) & 0xFFFFFF); // the overlap shows the frame
    EXPECT_EQ(at(25), qRgb(0, 160, 0) & 0xFFFFFF); // the end text alone
    EXPECT_EQ(at(45), qRgb(200, 0, 0) & 0xFFFFFF); // the frame alone
}

} // namespace
} // namespace ozn
