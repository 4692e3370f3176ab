/*
 * Edits one frame at a time in place: the bar writes the size into the model and has the frame
 * laid out again, while the arrows move the frame's box through the preview. openFor picks the
 * frame and must come before any of this has meaning, since slot_ and startSize_ are set there.
 * Moving a box by arrow ends in follow, which puts the panel back at the box.
 */
#include "editor/size_panel.h"

#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace ozn {

namespace {
constexpr int kLabelWidth = 34;
constexpr int kBarHeight = 18;
constexpr int kArrowSize = 20;
} // namespace

SizePanel::SizePanel(SheetView &view, PreviewWidget *preview) : QWidget(preview), view_(view), preview_(preview)
{
    setObjectName(QStringLiteral("sizePanel"));
    setAutoFillBackground(true);
    label_ = new DoubleClickLabel(this);
    label_->setObjectName(QStringLiteral("sizePanelLabel"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setFrameShape(QFrame::Box);
    bar_ = new QScrollBar(Qt::Horizontal, this);
    bar_->setObjectName(QStringLiteral("sizePanelBar"));
    bar_->setSingleStep(1);
    bar_->setPageStep(5);
    const QString texts[4] = {QStringLiteral("↑"), QStringLiteral("↓"), QStringLiteral("←"), QStringLiteral("→")};
    const QPointF moves[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        arrows_[i] = new QToolButton(this);
        arrows_[i]->setText(texts[i]);
        arrows_[i]->setAutoRepeat(true);
        const QPointF d = moves[i];
        connect(arrows_[i], &QToolButton::clicked, this, [this, d] {
            preview_->nudge(slot_, d.x(), d.y());
            follow();
        });
    }
    connect(bar_, &QScrollBar::valueChanged, this, &SizePanel::valueChanged);
    // Goes through the bar, so the size kept by openFor returns by way of valueChanged like any
    // other edit.
    connect(label_, &DoubleClickLabel::doubleClicked, this, [this] { bar_->setValue(startSize_); });
    hide();
}

void SizePanel::openFor(FrameSlot slot)
{
    // setRange and setValue can both emit valueChanged; without this flag the clamped value of the
    // previous frame would be written into the new one.
    settingUp_ = true;
    slot_ = slot;
    const int size = view_.model().sheet.frame(slot).sizePt;
    startSize_ = size;
    // Size 40 gives 20 to 60; size 20 gives 8 to 40, so the lower end never drops under 8.
    bar_->setRange(std::max(size, 28) - 20, size + 20);
    bar_->setValue(size);
    label_->setText(QString::number(size));
    settingUp_ = false;
    follow();
    show();
    raise();
}

void SizePanel::follow()
{
    // 51 preview millimetres wide; the bar centred on the box, the panel's middle on the
    // box's bottom edge.
    const int width = int(51 * kPreviewPixelsPerUnit);
    const int barWidth = width - kLabelWidth;
    const int height = kBarHeight + kArrowSize;
    label_->setGeometry(0, 0, kLabelWidth, kBarHeight);
    bar_->setGeometry(kLabelWidth, 0, barWidth, kBarHeight);
    // Centres the four arrows under the bar, not under the whole panel: a width of 200 leaves a
    // bar of 166, and the arrows start at 34 + 86 / 2 = 77.
    const int arrowsLeft = kLabelWidth + (barWidth - 4 * kArrowSize) / 2;
    for (int i = 0; i < 4; ++i) arrows_[i]->setGeometry(arrowsLeft + i * kArrowSize, kBarHeight, kArrowSize, kArrowSize);
    const QRectF box = preview_->boxRect(slot_);
    const int left = int(box.center().x() - kLabelWidth - barWidth / 2.0);
    const int top = int(box.bottom() - height / 2.0);
    setGeometry(left, top, width, height);
}

void SizePanel::valueChanged(int v)
{
    if (settingUp_) return;
    view_.model().sheet.frame(slot_).sizePt = v;
    label_->setText(QString::number(v));
    // The size must be in the model before this, and the box must have its new extent before the
    // frames are placed.
    view_.layoutFrame(slot_);
    view_.placeFrames();
    emit sizeChanged(slot_);
    preview_->update();
}

} // namespace ozn
