/*
 * Lets the user pick a colour from a fixed palette or by typing three channel values. Typing runs
 * boxChanged and a palette click runs palettePicked; both end in showSwatch, which holds the
 * current colour until accept() turns it into a text answer. chooseColour wraps one use of the
 * dialog, presetting the answer to "-1" so that leaving without OK can be told from a choice.
 */
#include "editor/colour_dialog.h"

#include "common/numbers.h"

#include <QGridLayout>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace ozn {

namespace {

// Each channel must be 0 to 255, or it would spill into the next byte. rgb(255, 128, 0) gives
// 0x0080FF.
Colour rgb(int r, int g, int b) { return Colour(r) | Colour(g) << 8 | Colour(b) << 16; }
QColor toQColor(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// QRgb keeps red above green and blue, the reverse of Colour, so the channels are repacked one by
// one; alpha is dropped.
Colour fromQRgb(QRgb p) { return rgb(qRed(p), qGreen(p), qBlue(p)); }

} // namespace

Colour paletteColour(int row, int column)
{
    static const int greys[kPaletteColumns] = {0x00, 0x20, 0x40, 0x60, 0x80, 0xA0, 0xC0, 0xE0, 0xFF};
    static const int primaries[kPaletteColumns - 3] = {0x60, 0x80, 0xA0, 0xC0, 0xE0, 0xFF};
    static const int others[3] = {0x40, 0x80, 0xC0};
    // Which channels lead in rows 1..6: red; red and green; green; green and blue; blue; red and blue.
    static const bool lead[kPaletteRows - 1][3] = {
        {true, false, false}, {true, true, false}, {false, true, false},
        {false, true, true},  {false, false, true}, {true, false, true},
    };
    // Outside the table the answer is 0, which is also the black of row 0, column 0.
    if (row < 0 || row >= kPaletteRows || column < 0 || column >= kPaletteColumns) return 0;
    if (row == 0) return rgb(greys[column], greys[column], greys[column]);
    const bool *l = lead[row - 1];
    // Columns 0 to 5 brighten the leading channels over zero; columns 6 to 8 hold them at 0xFF and
    // raise the others towards white. Row 1 leads with red: column 1 gives red 128 alone, column 7
    // gives 255, 128, 128.
    const int on = column < 6 ? primaries[column] : 0xFF;
    const int off = column < 6 ? 0x00 : others[column - 6];
    return rgb(l[0] ? on : off, l[1] ? on : off, l[2] ? on : off);
}

// ---- palette ----

ColourPalette::ColourPalette(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("palette"));
    // Drawn once and then used both for painting and for finding the colour under a click, so the
    // two cannot disagree.
    image_ = QImage(kPaletteColumns * kSwatchSide, kPaletteRows * kSwatchSide, QImage::Format_RGB32);
    image_.fill(Qt::black);
    QPainter p(&image_);
    for (int r = 0; r < kPaletteRows; ++r)
        for (int c = 0; c < kPaletteColumns; ++c) {
            const QRect cell(c * kSwatchSide, r * kSwatchSide, kSwatchSide, kSwatchSide);
            // Each cell is inset by one pixel, so the black fill shows as a two-pixel line between
            // neighbouring swatches.
            p.fillRect(cell.adjusted(1, 1, -1, -1), toQColor(paletteColour(r, c)));
        }
    p.end();
    setFixedSize(image_.size());
    setCursor(Qt::PointingHandCursor);
}

// Reads the drawn pixel and not the table, so a point on a grid line yields black, as does one
// outside the image.
Colour ColourPalette::colourAt(const QPoint &pos) const
{
    if (!image_.rect().contains(pos)) return 0;
    return fromQRgb(image_.pixel(pos));
}

void ColourPalette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void ColourPalette::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton && image_.rect().contains(pos)) emit picked(colourAt(pos));
}

// ---- dialog ----

ColourDialog::ColourDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCol"));
    setWindowTitle(QStringLiteral("色の変更"));
    setModal(true);

    palette_ = new ColourPalette(this);

    auto *boxRow = new QHBoxLayout;
    const QString names[3] = {QStringLiteral("赤"), QStringLiteral("緑"), QStringLiteral("青")};
    const char *objectNames[3] = {"boxRed", "boxGreen", "boxBlue"};
    for (int i = 0; i < 3; ++i) {
        boxes_[i] = new QLineEdit(QStringLiteral("255"), this);
        boxes_[i]->setObjectName(QLatin1String(objectNames[i]));
        boxes_[i]->setFixedWidth(52);
        boxes_[i]->setAlignment(Qt::AlignRight);
        auto *label = new QLabel(names[i], this);
        label->setBuddy(boxes_[i]);
        boxRow->addWidget(label);
        boxRow->addWidget(boxes_[i]);
        boxRow->addSpacing(6);
    }
    boxRow->addStretch();

    swatchLabel_ = new QLabel(this);
    swatchLabel_->setObjectName(QStringLiteral("swatch"));
    swatchLabel_->setFixedSize(64, 40);
    // Needed for the label to paint the palette's Window colour that showSwatch sets.
    swatchLabel_->setAutoFillBackground(true);
    swatchLabel_->setFrameShape(QFrame::Box);

    // OK above キャンセル on every platform: both layouts of a vertical box put accept first.
    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("buttonOK"));
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("buttonCancel"));
    cancel_->setAutoDefault(false);

    auto *side = new QVBoxLayout;
    side->addWidget(swatchLabel_);
    side->addStretch();
    side->addWidget(buttons);

    auto *top = new QHBoxLayout;
    top->addWidget(palette_);
    top->addLayout(side);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boxRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit *b : boxes_) connect(b, &QLineEdit::textChanged, this, &ColourDialog::boxChanged);
    connect(palette_, &ColourPalette::picked, this, &ColourDialog::palettePicked);
    connect(buttons, &QDialogButtonBox::accepted, this, &ColourDialog::accept);
    // Escape and the close box reach reject(): hidden without an answer.
    connect(buttons, &QDialogButtonBox::rejected, this, &ColourDialog::reject);
    // The boxes received their 255 before the signals were connected, so the swatch is set here,
    // to white.
    boxChanged();
}

// Each setText that alters a box runs boxChanged, so the swatch can pass through mixed colours and
// is right once the third box is set.
void ColourDialog::setBoxes(Colour colour)
{
    boxes_[0]->setText(QString::number(colour & 0xFF));
    boxes_[1]->setText(QString::number((colour >> 8) & 0xFF));
    boxes_[2]->setText(QString::number((colour >> 16) & 0xFF));
}

void ColourDialog::boxChanged()
{
    int v[3];
    for (int i = 0; i < 3; ++i) {
        // Letters or an empty box count as 0.
        const double n = leadingNumber(boxes_[i]->text());
        // A typed 300 becomes 255 and -5 becomes 0. The blocker keeps the correction from calling
        // this method again from within itself.
        if (n < 0 || n > 255) {
            const QSignalBlocker block(boxes_[i]);
            boxes_[i]->setText(n < 0 ? QStringLiteral("0") : QStringLiteral("255"));
        }
        // n still holds the number as typed, so it is clamped here even though the box has been
        // corrected.
        v[i] = static_cast<int>(roundHalfEven(std::clamp(n, 0.0, 255.0)));
    }
    showSwatch(rgb(v[0], v[1], v[2]));
}

void ColourDialog::palettePicked(Colour c)
{
    showSwatch(c);
    // The boxes take the values without handling them as typed.
    for (int i = 0; i < 3; ++i) {
        // Unblocked, the first box would briefly show the new red mixed with the old green and
        // blue.
        const QSignalBlocker block(boxes_[i]);
        boxes_[i]->setText(QString::number((c >> (8 * i)) & 0xFF));
    }
}

void ColourDialog::showSwatch(Colour c)
{
    swatch_ = c;
    QPalette pal = swatchLabel_->palette();
    pal.setColor(QPalette::Window, toQColor(c));
    swatchLabel_->setPalette(pal);
}

// The colour is stored as decimal text, so 0x0080FF becomes "33023". It must be written before the
// base call closes the dialog.
void ColourDialog::accept()
{
    result_ = QString::number(swatch_);
    QDialog::accept();
}

std::optional<Colour> chooseColour(Colour current, QWidget *parent)
{
    // A fresh dialog each time, so nothing of the last use carries over.
    ColourDialog dialog(parent);
    // Only accept() replaces this text during the run, so finding "-1" afterwards means that OK
    // was not pressed.
    dialog.setResultText(QStringLiteral("-1"));
    dialog.setBoxes(current & 0xFFFFFF);
    dialog.exec();
    const QString answer = dialog.resultText();
    if (answer == QStringLiteral("-1")) return std::nullopt;
    bool ok = false;
    const qulonglong n = answer.toULongLong(&ok);
    // Text that is not a number, or a number beyond 24 bits, also counts as no choice.
    if (!ok || n > 0xFFFFFF) return std::nullopt;
    return static_cast<Colour>(n);
}

} // namespace ozn
