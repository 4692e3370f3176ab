#pragma once
// The two pop-up grids of the list-window style: FormComboPList (24 papers) and
// FormComboOList (36 inscriptions). Borderless, centred on the screen, driven by mouse or
// keyboard; they hand the chosen row to the main window and close, also on focus loss.
#include "sheet/model.h"

#include <QRect>
#include <QWidget>

namespace ozn {

class PickerWindow : public QWidget {
    Q_OBJECT
public:
    int highlighted() const { return highlighted_; }
    void setHighlighted(int entry);
    int entryCount() const { return columns_ * rows_; }

    // Geometry of one entry (widget pixels), for painting and for tests.
    QRect entryRect(int entry) const;
    virtual QRect pictureRect(int entry) const = 0;
    QRect textRect(int entry) const;
    QRect closeRect() const;
    // The entry whose picture or text lies under a point; -1 for none.
    int pictureAt(const QPoint &pos) const;
    int textAt(const QPoint &pos) const;

    // Centres the picker on the screen, shows it and takes the focus.
    void popUp();

signals:
    void chosen(int entry);
    // Another button than the left on the close image: the settings menu, one item only.
    void settingsMenuRequested(const QPoint &globalPos);

protected:
    PickerWindow(int columns, int rows, QSize cell, QWidget *parent);
    void choose(int entry);
    // Arrow-key moves of the grid.
    virtual int left(int e) const = 0;
    virtual int right(int e) const = 0;
    int up(int e) const { return e == 0 ? entryCount() - 1 : e - 1; }
    int down(int e) const { return e == entryCount() - 1 ? 0 : e + 1; }

    virtual QString entryText(int entry) const = 0;
    virtual void paintPicture(class QPainter &p, int entry) = 0;
    virtual QRect highlightRect(int entry) const = 0;

    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void focusOutEvent(QFocusEvent *) override;
    void changeEvent(QEvent *) override;
    bool event(QEvent *) override;

    int columns_, rows_;
    QSize cell_;
    int highlighted_ = 0;
    int pictureWidth_ = 0;
    static constexpr int kFrame = 3;
    static constexpr int kTitle = 22;
};

// FormComboPList: the papers with their shape thumbnails.
class PaperPicker : public PickerWindow {
    Q_OBJECT
public:
    explicit PaperPicker(const Model &model, QWidget *parent = nullptr);
    QRect pictureRect(int entry) const override;
    // The thumbnail's size in pixels: a pixel per centimetre of paper.
    static QSizeF thumbnailSize(const PaperSize &row);
    static bool thumbnailGrey(const PaperSize &row);

signals:
    // Modifier keys held when the mouse was released on a paper's text: Shift 1, Ctrl 2, Alt 4.
    void modifiersRecorded(int keys);

protected:
    int left(int e) const override { return e - 12 < 0 ? e - 12 + 24 : e - 12; }
    int right(int e) const override { return e >= 12 ? e - 12 : e + 12; }
    QString entryText(int entry) const override;
    void paintPicture(QPainter &p, int entry) override;
    QRect highlightRect(int entry) const override;
    void mouseReleaseEvent(QMouseEvent *) override;
    bool event(QEvent *) override;

private:
    std::array<PaperSize, kPaperRows> rows_;
};

// FormComboOList: the inscriptions with the icons of their mizuhiki kinds.
class InscriptionPicker : public PickerWindow {
    Q_OBJECT
public:
    InscriptionPicker(const Model &model, const QString &programFolder, QWidget *parent = nullptr);
    QRect pictureRect(int entry) const override;

protected:
    int left(int e) const override { return e - 9 < 0 ? e - 9 + 36 : e - 9; }
    int right(int e) const override { return e + 9 > 35 ? e + 9 - 36 : e + 9; }
    QString entryText(int entry) const override;
    void paintPicture(QPainter &p, int entry) override;
    QRect highlightRect(int entry) const override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    std::array<OmotegakiEntry, kOmotegakiRows> rows_;
    QImage icons_[kMizuhikiKindCount];
};

// Modifier keys as the paper picker records them.
int modifierNumber(Qt::KeyboardModifiers m);

} // namespace ozn
