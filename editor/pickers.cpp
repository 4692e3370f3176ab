/*
 * Shows a table as a frameless grid from which one entry is picked by mouse or keyboard. The base
 * class does the geometry, painting, key handling and closing, while the two lists supply
 * pictures, texts, highlight shape and sideways moves. Entries are numbered down each column, then
 * on to the next. A pick goes through choose(), which highlights, emits chosen() and closes. Each
 * list copies its table when built, so later changes to the model do not reach an open picker.
 */
#include "editor/pickers.h"

#include "common/numbers.h"

#include <QDir>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

namespace ozn {

// Each key has its own bit, so every combination gives a different number: Shift with Alt is 1 + 4
// = 5. Other modifiers are ignored.
int modifierNumber(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0);
}

// ---- PickerWindow ----

PickerWindow::PickerWindow(int columns, int rows, QSize cell, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), columns_(columns), rows_(rows), cell_(cell)
{
    // Closing also deletes the picker, so whoever opened it must not keep using a plain pointer to
    // it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The 8 leaves 4 pixels on either side of the cells, matching the offset in entryRect(). Two
    // columns of 280 and twelve rows of 38 give a window of 574 by 490.
    resize(2 * kFrame + columns * cell.width() + 8, 2 * kFrame + kTitle + rows * cell.height() + 6);
}

// An entry out of range leaves the highlight where it was.
void PickerWindow::setHighlighted(int entry)
{
    if (entry < 0 || entry >= entryCount()) return;
    highlighted_ = entry;
    update();
}

// In the paper list, with 12 rows of 280 by 38 cells, entry 13 is column 1, row 1, and its corner
// lies at x = 287, y = 63.
QRect PickerWindow::entryRect(int entry) const
{
    const int col = entry / rows_;
    const int row = entry % rows_;
    return QRect(kFrame + 4 + col * cell_.width(), kFrame + kTitle + row * cell_.height(), cell_.width(), cell_.height());
}

// Takes what the picture column leaves of the cell, less 4 pixels at the right: 280 - 56 - 4 = 220
// in the paper list.
QRect PickerWindow::textRect(int entry) const
{
    const QRect r = entryRect(entry);
    return QRect(r.left() + pictureWidth_, r.top(), r.width() - pictureWidth_ - 4, r.height());
}

QRect PickerWindow::closeRect() const { return QRect(width() - kFrame - 20, kFrame + 1, 18, 18); }

int PickerWindow::pictureAt(const QPoint &pos) const
{
    for (int e = 0; e < entryCount(); ++e)
        if (pictureRect(e).contains(pos)) return e;
    return -1;
}

int PickerWindow::textAt(const QPoint &pos) const
{
    for (int e = 0; e < entryCount(); ++e)
        if (textRect(e).contains(pos)) return e;
    return -1;
}

void PickerWindow::popUp()
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    // Activation and focus bring the arrow keys here, and losing either is what later closes the
    // picker.
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

// Emits before closing, so directly connected receivers run while the picker is still open. The
// entry must be valid: setHighlighted() ignores a bad one, but the signal would still carry it.
void PickerWindow::choose(int entry)
{
    setHighlighted(entry);
    emit chosen(entry);
    close();
}

void PickerWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 192));
    p.setPen(QPen(QColor(64, 64, 64), kFrame));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so moving the path in by half the frame width keeps the whole
    // frame inside the window.
    p.drawRect(QRectF(rect()).adjusted(kFrame / 2.0, kFrame / 2.0, -kFrame / 2.0, -kFrame / 2.0));

    // The close image.
    const QRect c = closeRect();
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(c.adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor(64, 64, 64), 2));
    p.drawLine(c.topLeft() + QPoint(5, 5), c.bottomRight() - QPoint(5, 5));
    p.drawLine(c.topRight() + QPoint(-5, 5), c.bottomLeft() + QPoint(5, -5));

    const QPalette pal = palette();
    // Filled before the entries, so that pictures and texts lie on top of it.
    p.fillRect(highlightRect(highlighted_), pal.color(QPalette::Highlight));
    for (int e = 0; e < entryCount(); ++e) {
        paintPicture(p, e);
        p.setPen(e == highlighted_ ? pal.color(QPalette::HighlightedText) : QColor(Qt::black));
        p.drawText(textRect(e), Qt::AlignVCenter | Qt::AlignLeft, entryText(e));
    }
}

// Arrow keys only move the highlight, wrapping at the ends of the grid; nothing is emitted until
// Return or Enter.
void PickerWindow::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: choose(highlighted_); return;
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Left: setHighlighted(left(highlighted_)); return;
    case Qt::Key_Right: setHighlighted(right(highlighted_)); return;
    case Qt::Key_Up: setHighlighted(up(highlighted_)); return;
    case Qt::Key_Down: setHighlighted(down(highlighted_)); return;
    default: QWidget::keyPressEvent(e);
    }
}

// Handles the close image and the pictures. The derived lists deal with clicks on texts first and
// pass the rest on to here.
void PickerWindow::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (closeRect().contains(pos)) {
        if (e->button() == Qt::LeftButton) close();
        else emit settingsMenuRequested(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    const int pic = pictureAt(pos);
    if (pic >= 0) choose(pic);
}

// Closing hides the window, which can itself take the focus away; the visibility check avoids
// closing a second time.
void PickerWindow::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    // A pop-up menu of the picker itself (the close image's) does not count.
    if (e->reason() != Qt::PopupFocusReason && isVisible()) close();
}

// Catches the user switching to another window, again only while the picker is visible.
void PickerWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) close();
}

bool PickerWindow::event(QEvent *e) { return QWidget::event(e); }

// ---- PaperPicker ----

PaperPicker::PaperPicker(const Model &model, QWidget *parent)
    : PickerWindow(2, 12, QSize(280, 38), parent), rows_(model.paperTable)
{
    setObjectName(QStringLiteral("FormComboPList"));
    pictureWidth_ = 56;
    // A stored index outside the table starts the highlight at the nearest end.
    highlighted_ = std::clamp(model.sheet.paperIndex, 0, kPaperRows - 1);
}

// A side that reads below 10 mm falls back to a fixed size, 29.7 for the width and 21.0 for the
// height, so there is still something to draw and click. A height of 364 with a width of 257 gives
// 25.7 by 36.4 pixels.
QSizeF PaperPicker::thumbnailSize(const PaperSize &row)
{
    const double h = leadingNumber(row.heightMm);
    const double w = leadingNumber(row.widthMm);
    return {w < 10 ? 29.7 : w / 10.0, h < 10 ? 21.0 : h / 10.0};
}

// The limit is inclusive: 300 by 100 is grey, 299 by 100 is not. A zero side is never grey;
// without that test a zero width would meet the ratio for any height. The fallback sizes of
// thumbnailSize() play no part.
bool PaperPicker::thumbnailGrey(const PaperSize &row)
{
    const double h = leadingNumber(row.heightMm);
    const double w = leadingNumber(row.widthMm);
    return h != 0 && w != 0 && h >= 3 * w;
}

// The area for clicks and tips, in whole pixels and held to 52 by 36 so that it stays within its
// cell. A thumbnail of 25.7 by 36.4 becomes 26 by 36, placed 15 pixels in and 1 down.
// paintPicture() uses the exact size instead.
QRect PaperPicker::pictureRect(int entry) const
{
    const QRect r = entryRect(entry);
    const QSizeF s = thumbnailSize(rows_[entry]);
    const int w = std::min(int(std::ceil(s.width())), pictureWidth_ - 4);
    const int h = std::min(int(std::ceil(s.height())), r.height() - 2);
    return QRect(r.left() + (pictureWidth_ - w) / 2, r.top() + (r.height() - h) / 2, w, h);
}

QString PaperPicker::entryText(int entry) const
{
    const PaperSize &r = rows_[entry];
    return r.name + u'(' + r.heightMm + u'x' + r.widthMm + u')';
}

void PaperPicker::paintPicture(QPainter &p, int entry)
{
    const PaperSize &row = rows_[entry];
    const QRect r = entryRect(entry);
    const QSizeF s = thumbnailSize(row);
    const QRectF thumb(r.left() + (pictureWidth_ - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                       s.width(), s.height());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(thumbnailGrey(row) ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::white));
    p.drawRect(thumb);
}

// A bar 20 pixels high, centred on the text, which leaves the thumbnail column unhighlighted apart
// from its last 2 pixels.
QRect PaperPicker::highlightRect(int entry) const
{
    const QRect t = textRect(entry);
    return QRect(t.left() - 2, t.center().y() - 10, t.width(), 20);
}

void PaperPicker::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const int text = textAt(pos);
    if (text >= 0 && !closeRect().contains(pos)) {
        setHighlighted(text);
        // Must come before choose(), so that a directly connected receiver has the modifiers by
        // the time chosen() arrives. Any mouse button counts here.
        emit modifiersRecorded(modifierNumber(e->modifiers()));
        choose(text);
        return;
    }
    PickerWindow::mouseReleaseEvent(e);
}

// Only grey thumbnails have a tip; anywhere else, one still showing is hidden.
bool PaperPicker::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        const int pic = pictureAt(h->pos());
        if (pic >= 0 && thumbnailGrey(rows_[pic]))
            QToolTip::showText(h->globalPos(), QStringLiteral("イメージが灰色のものは短冊(縦が横の3倍以上)"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return PickerWindow::event(e);
}

// ---- InscriptionPicker ----

InscriptionPicker::InscriptionPicker(const Model &model, const QString &programFolder, QWidget *parent)
    : PickerWindow(4, 9, QSize(190, 34), parent), rows_(model.omotegakiTable)
{
    setObjectName(QStringLiteral("FormComboOList"));
    pictureWidth_ = 40;
    highlighted_ = std::clamp(model.sheet.omotegakiIndex, 0, kOmotegakiRows - 1);
    // Reads vm0.gif, vm1.gif and so on, indexed by kind. A file that cannot be read leaves a null
    // image, which paintPicture() replaces with an empty box.
    for (int k = 0; k < kMizuhikiKindCount; ++k)
        icons_[k] = QImageReader(QDir(programFolder).filePath(QStringLiteral("vm%1.gif").arg(k))).read();
}

// The same size for every entry, whatever its icon: 34 by 30 pixels in a cell of 190 by 34.
QRect InscriptionPicker::pictureRect(int entry) const
{
    const QRect r = entryRect(entry);
    return QRect(r.left() + 2, r.top() + 2, pictureWidth_ - 6, r.height() - 4);
}

QString InscriptionPicker::entryText(int entry) const { return rows_[entry].text; }

void InscriptionPicker::paintPicture(QPainter &p, int entry)
{
    // The kind is used directly as an index, so it must lie below kMizuhikiKindCount.
    const QImage &icon = icons_[omotegakiKindOf(rows_[entry])];
    const QRect r = pictureRect(entry);
    if (icon.isNull()) {
        p.setPen(QPen(QColor(128, 128, 128), 1));
        p.setBrush(Qt::white);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    // Fits the icon inside the picture area without distortion and centres it: one of 64 by 32
    // becomes 34 by 17 and starts 6 pixels down.
    const QSize s = icon.size().scaled(r.size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                      s.width(), s.height()), icon);
}

// Covers picture and text together, unlike the bar of the paper list.
QRect InscriptionPicker::highlightRect(int entry) const
{
    const QRect r = entryRect(entry);
    return QRect(r.left(), r.top() + 1, r.width() - 2, r.height() - 2);
}

void InscriptionPicker::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const int text = textAt(pos);
    if (text >= 0 && !closeRect().contains(pos)) {
        // Other buttons on a text do nothing and do not reach the base class.
        if (e->button() == Qt::LeftButton) choose(text);
        return;
    }
    PickerWindow::mouseReleaseEvent(e);
}

} // namespace ozn
