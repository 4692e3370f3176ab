#pragma once
// The pasted picture on the main window: pasting a dropped file, the picture menu (scales,
// hiding, turning, the three centrings) opened by the right button on the picture or by
// the "画像調整" item, and dragging the picture with the left button.
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <array>
#include <optional>

class QAction;
class QMenu;

namespace ozn {

class MainWindow;

enum class PictureCentre { Upper, Whole, Lower };

// Where a centring item puts the top-left corner of a picture box w x h on a paper
// PW x PH (all preview units): across the middle, and down the middle of the upper half,
// of the whole sheet or of the lower half.
QPointF centredPicturePlace(PictureCentre centre, double PW, double PH, double w, double h);

// The menu caption of a scale in tenths: "非表示", "0.1倍" … "0.9倍", "実寸", "1.1倍" … "2倍".
QString pictureScaleCaption(int tenths);

class PictureMenu : public QObject {
    Q_OBJECT
public:
    // Sets the window's picture hooks and watches its preview; owned by the window.
    explicit PictureMenu(MainWindow &window);

    // Loads a file as the picture with its top-left corner at (left, top) on the paper, in
    // preview units, at a scale of 1..20 tenths. A file that cannot be pasted is reported
    // and the sheet keeps its picture as it was.
    bool paste(const QString &path, double left, double top, int scaleTenths);
    // 0 hides the picture until the next paste.
    void setScale(int tenths);
    void moveToCentre(PictureCentre centre);
    // A quarter turn clockwise through the rotation tool; the turned picture keeps its
    // top-left corner and its scale. Reported and left as it was when the tool fails.
    bool rotate();
    // Opens the menu at a screen position while a picture is shown.
    void popUp(const QPoint &globalPos);

    bool pictureShown() const;
    QMenu *menu() const { return menu_; }
    QAction *scaleAction(int tenths) const { return scales_[tenths]; }
    QAction *rotateAction() const { return rotate_; }
    QAction *centreAction(PictureCentre c) const { return centres_[static_cast<int>(c)]; }

    // How long a turn waits for the tool's answer.
    int turnTimeLimitMs = 10000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    bool onPicture(const QPointF &pos) const;
    void warn(const QString &text);

    MainWindow &window_;
    // Held apart from the window: the preview still sends events while the window is being
    // destroyed, when the window itself may no longer be asked.
    QPointer<QObject> preview_;
    QMenu *menu_ = nullptr;
    std::array<QAction *, 21> scales_{};
    QAction *rotate_ = nullptr;
    std::array<QAction *, 3> centres_{};

    struct Drag {
        QPointF grab; // the pointer's screen position at the press
        double left = 0, top = 0;
    };
    std::optional<Drag> drag_;
};

} // namespace ozn
