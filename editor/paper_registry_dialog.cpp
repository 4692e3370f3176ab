/*
 * Lets the user edit the paper table in place and shows each paper drawn to scale beside its row.
 * Each field writes its text into model_.paperTable through textChanged, and height and width
 * edits also repaint the column's strip, which reads that same table by reference. While load()
 * copies the table into the fields, at construction and at each show, loading_ stops the handlers
 * from writing back. The strip takes its row positions from the name fields, so it draws nothing
 * until setNameFields() has been called.
 */
#include "editor/paper_registry_dialog.h"

#include "editor/caret_to_end.h"
#include "editor/pickers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolTip>
#include <QVBoxLayout>

namespace ozn {

// ---- PaperThumbnailStrip ----

PaperThumbnailStrip::PaperThumbnailStrip(const std::array<PaperSize, kPaperRows> &rows, int firstRow, QWidget *parent)
    : QWidget(parent), rows_(rows), firstRow_(firstRow)
{
    setMinimumWidth(kWidth);
    // paintEvent() draws only the thumbnails, so Qt has to fill the background with the Window
    // colour set below.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(200, 208, 216)); // white thumbnails must show
    setPalette(p);
}

// Field and strip are siblings, so the position goes through their common top-level window. The
// field pointer must not be null; callers check it first.
double PaperThumbnailStrip::rowCentre(int index) const
{
    const QLineEdit *name = names_[index];
    return mapFrom(window(), name->mapTo(window(), QPoint(0, 0))).y() + name->height() / 2.0;
}

// Takes a row of the whole table, not of the strip. A row of the other column, or one without a
// name field, gives an empty rectangle. In a strip 56 pixels wide, a paper 210 mm wide is 21
// pixels and starts at x = 17.5.
QRectF PaperThumbnailStrip::thumbnailRect(int row) const
{
    const int i = row - firstRow_;
    if (i < 0 || i >= 12 || !names_[i]) return {};
    const double cy = rowCentre(i);
    const QSizeF s = PaperPicker::thumbnailSize(rows_[row]);
    return QRectF((width() - s.width()) / 2.0, cy - s.height() / 2.0, s.width(), s.height());
}

// Neighbouring bands share an edge, so they neither overlap nor leave a gap. With row centres at
// 40, 65 and 90, the middle band runs from 52.5 to 77.5. The first band starts at the strip's top
// and the last ends at its bottom.
QRectF PaperThumbnailStrip::rowBand(int row) const
{
    const int i = row - firstRow_;
    if (i < 0 || i >= 12 || !names_[i]) return {};
    const double cy = rowCentre(i);
    const double top = i > 0 && names_[i - 1] ? (rowCentre(i - 1) + cy) / 2 : 0;
    const double bottom = i < 11 && names_[i + 1] ? (cy + rowCentre(i + 1)) / 2 : height();
    return QRectF(0, top, width(), bottom - top);
}

bool PaperThumbnailStrip::isGrey(int row) const { return PaperPicker::thumbnailGrey(rows_[row]); }

void PaperThumbnailStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int row = firstRow_; row < firstRow_ + 12; ++row) {
        const QRectF r = thumbnailRect(row);
        if (r.isEmpty()) continue;
        p.save();
        p.setClipRect(rowBand(row));
        p.fillRect(r, isGrey(row) ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::white));
        // Width 0 is a cosmetic pen: the outline stays one pixel wide under any transform.
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.restore();
    }
}

bool PaperThumbnailStrip::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        for (int row = firstRow_; row < firstRow_ + 12; ++row) {
            // Tests the same clipped area that paintEvent() fills, so a part cut off by the band
            // shows no tip over a neighbouring row.
            if (isGrey(row) && thumbnailRect(row).intersected(rowBand(row)).contains(h->pos())) {
                QToolTip::showText(h->globalPos(), kTanzakuThumbnailTip, this);
                return true;
            }
        }
        QToolTip::hideText();
        // An ignored tool tip event can pass on to the parent widget; returning true skips the
        // base class's own handling.
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

// ---- PaperRegistryDialog ----

PaperRegistryDialog::PaperRegistryDialog(Model &model, QWidget *parent) : QDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("FormPaperRegistry"));
    setWindowTitle(QStringLiteral("熨斗紙サイズ登録"));
    setModal(true);
    auto *caret = new CaretToEnd(this);

    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns);
    for (int c = 0; c < 2; ++c) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(3);
        const QString headings[4] = {QStringLiteral("サイズ名称"), QStringLiteral("縦"), QStringLiteral("横"),
                                     QStringLiteral("基本文字サイズ")};
        for (int h = 0; h < 4; ++h) {
            auto *l = new QLabel(headings[h], this);
            l->setAlignment(Qt::AlignCenter);
            grid->addWidget(l, 0, h);
        }
        // The strip keeps a reference to the table, so edits need only an update() to show, and
        // the model must outlive the dialog.
        strips_[c] = new PaperThumbnailStrip(model_.paperTable, c * 12, this);
        strips_[c]->setObjectName(QStringLiteral("thumbnails%1").arg(c));
        std::array<QLineEdit *, 12> names{};
        for (int i = 0; i < 12; ++i) {
            const int row = c * 12 + i;
            // Row 23 takes four characters for height and width, the others three: 9999 against
            // 999 at most.
            const bool last = row == kPaperRows - 1;
            // Builds one field whose object name joins kind and table row: the second row of the
            // right column has c = 1 and i = 1, so row 13 and "name13".
            auto field = [&](int maxLength, int width, const char *kind) {
                auto *f = new QLineEdit(this);
                f->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(row));
                f->setMaxLength(maxLength);
                f->setFixedWidth(width);
                caret->watch(f);
                return f;
            };
            RowFields &rf = fields_[row];
            rf.name = field(15, 190, "name");
            rf.height = field(last ? 4 : 3, 52, "height");
            rf.width = field(last ? 4 : 3, 52, "width");
            rf.baseFont = field(2, 44, "baseFont");
            rf.height->setAlignment(Qt::AlignRight);
            rf.width->setAlignment(Qt::AlignRight);
            rf.baseFont->setAlignment(Qt::AlignRight);
            grid->addWidget(rf.name, i + 1, 0);
            grid->addWidget(rf.height, i + 1, 1);
            grid->addWidget(rf.width, i + 1, 2);
            grid->addWidget(rf.baseFont, i + 1, 3, Qt::AlignHCenter);
            names[i] = rf.name;

            // The handlers capture row by value because they outlive this loop pass. textChanged
            // also fires on setText(), which is why each one checks loading_.
            connect(rf.name, &QLineEdit::textChanged, this, [this, row](const QString &t) {
                if (!loading_) model_.paperTable[row].name = t;
            });
            // Setting the base font text fires that field's own handler, which stores the value in
            // the table; nothing else needs to write it here.
            connect(rf.height, &QLineEdit::textChanged, this, [this, row](const QString &t) {
                if (loading_) return;
                model_.paperTable[row].heightMm = t;
                // The base font follows the height until the user overwrites it.
                fields_[row].baseFont->setText(QString::number(baseFontForHeight(t)));
                strip(row)->update();
            });
            connect(rf.width, &QLineEdit::textChanged, this, [this, row](const QString &t) {
                if (loading_) return;
                model_.paperTable[row].widthMm = t;
                strip(row)->update();
            });
            connect(rf.baseFont, &QLineEdit::textChanged, this, [this, row](const QString &t) {
                if (!loading_) model_.paperTable[row].baseFontPt = t;
            });
        }
        // Done after the inner loop, when all twelve name fields exist.
        strips_[c]->setNameFields(names);
        // Spans the heading row and the twelve field rows, so each name field's centre falls
        // within the strip's height.
        grid->addWidget(strips_[c], 0, 4, 13, 1);
        columns->addLayout(grid);
        if (c == 0) columns->addSpacing(16);
    }
    auto *note = new QLabel(QStringLiteral("※縦が横の3倍以上に設定すると短冊"), this);
    note->setObjectName(QStringLiteral("note"));
    outer->addWidget(note);
    load();
}

void PaperRegistryDialog::load()
{
    // Without the guard, setting a height would run its handler and replace the row's stored base
    // font with the computed one before the line below could read it. The old value of loading_
    // returns on leaving the function.
    const QScopedValueRollback guard(loading_, true);
    for (int row = 0; row < kPaperRows; ++row) {
        const PaperSize &p = model_.paperTable[row];
        fields_[row].name->setText(p.name);
        fields_[row].height->setText(p.heightMm);
        fields_[row].width->setText(p.widthMm);
        fields_[row].baseFont->setText(p.baseFontPt);
    }
    // The handlers returned early during loading, so the strips have not been repainted yet.
    for (PaperThumbnailStrip *s : strips_) s->update();
}

void PaperRegistryDialog::showEvent(QShowEvent *e)
{
    // The table may have been read from a file since the dialog was last shown.
    load();
    QDialog::showEvent(e);
}

} // namespace ozn
