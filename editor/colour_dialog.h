#pragma once
// The colour dialog "色の変更": a palette of 63 swatches and red, green and blue boxes. Its
// answer travels as text, "-1" for none, else the colour's decimal number; chooseColour()
// is the whole round trip every caller uses.
#include "sheet/model.h"

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ozn {

inline constexpr int kPaletteColumns = 9;
inline constexpr int kPaletteRows = 7;
inline constexpr int kSwatchSide = 32;

// The swatch of a palette cell (row and column from 0).
Colour paletteColour(int row, int column);

// The palette: swatches with a black outline; a click reports the colour under the pointer.
class ColourPalette : public QWidget {
    Q_OBJECT
public:
    explicit ColourPalette(QWidget *parent = nullptr);
    QSize sizeHint() const override { return image_.size(); }
    // The colour drawn at a point of the palette (outlines are black).
    Colour colourAt(const QPoint &pos) const;

signals:
    void picked(Colour colour);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    QImage image_;
};

class ColourDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColourDialog(QWidget *parent = nullptr);

    // The answer: "-1" (none) until OK is pressed.
    QString resultText() const { return result_; }
    void setResultText(const QString &text) { result_ = text; }
    // Fills the three boxes with a colour's red, green and blue; the boxes handle it as typed.
    void setBoxes(Colour colour);
    // The colour the preview swatch shows.
    Colour swatchColour() const { return swatch_; }

    ColourPalette *palette() const { return palette_; }
    QLineEdit *box(int channel) const { return boxes_[channel]; } // 0 red, 1 green, 2 blue
    QLabel *swatch() const { return swatchLabel_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    void boxChanged();
    void palettePicked(Colour c);
    void showSwatch(Colour c);
    void accept() override;

    QString result_ = QStringLiteral("-1");
    Colour swatch_ = 0;
    ColourPalette *palette_ = nullptr;
    std::array<QLineEdit *, 3> boxes_{};
    QLabel *swatchLabel_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// The colour dialog's round trip: preset to the current colour, shown modally, then
// discarded. The chosen colour, or nothing when the user cancelled or closed it.
std::optional<Colour> chooseColour(Colour current, QWidget *parent = nullptr);

} // namespace ozn
