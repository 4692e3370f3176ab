#pragma once
// The paper-size registry "熨斗紙サイズ登録": the 24 rows of the paper table in two columns
// of twelve. Every keystroke edits the live table; there is no OK or Cancel, and closing
// only hides the dialog. The main window clears printer profiles and refills its list
// after the dialog closes.
#include "sheet/model.h"

#include <QDialog>
#include <QRectF>
#include <array>

class QLineEdit;
class QLabel;

namespace ozn {

inline const QString kTanzakuThumbnailTip = QStringLiteral("イメージが灰色のものは短冊(縦が横の3倍以上)");

// One column's strip of paper thumbnails: a pixel per centimetre of paper, grey for a
// tanzaku, each centred on its row's name field.
class PaperThumbnailStrip : public QWidget {
    Q_OBJECT
public:
    PaperThumbnailStrip(const std::array<PaperSize, kPaperRows> &rows, int firstRow, QWidget *parent = nullptr);
    // The name fields the thumbnails are centred on, top to bottom.
    void setNameFields(const std::array<QLineEdit *, 12> &fields) { names_ = fields; }
    // Where a row's thumbnail lies in the strip (a very large paper reaches beyond its row),
    // and whether it is grey.
    QRectF thumbnailRect(int row) const;
    // The row's own band of the strip, half way to the rows above and below: its thumbnail
    // is drawn clipped to it, so a large one never covers another row.
    QRectF rowBand(int row) const;
    bool isGrey(int row) const;
    QSize sizeHint() const override { return {kWidth, 100}; }

    static constexpr int kWidth = 56;

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *) override;

private:
    double rowCentre(int index) const; // index 0..11 within the strip
    const std::array<PaperSize, kPaperRows> &rows_;
    int firstRow_;
    std::array<QLineEdit *, 12> names_{};
};

class PaperRegistryDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaperRegistryDialog(Model &model, QWidget *parent = nullptr);

    QLineEdit *nameField(int row) const { return fields_[row].name; }
    QLineEdit *heightField(int row) const { return fields_[row].height; }
    QLineEdit *widthField(int row) const { return fields_[row].width; }
    QLineEdit *baseFontField(int row) const { return fields_[row].baseFont; }
    PaperThumbnailStrip *strip(int row) const { return strips_[row < 12 ? 0 : 1]; }

protected:
    void showEvent(QShowEvent *) override;

private:
    struct RowFields {
        QLineEdit *name = nullptr;
        QLineEdit *height = nullptr;
        QLineEdit *width = nullptr;
        QLineEdit *baseFont = nullptr;
    };
    // Puts the table's texts into the fields without treating them as edits.
    void load();

    Model &model_;
    bool loading_ = false;
    std::array<RowFields, kPaperRows> fields_{};
    std::array<PaperThumbnailStrip *, 2> strips_{};
};

} // namespace ozn
