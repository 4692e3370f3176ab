/*
 * Offers the popup of scales, rotation and centring for the pasted picture, and lets the picture
 * be dragged with the left button. The constructor hands the window its hooks and installs an
 * event filter, so mouse events on the preview arrive here before the widget's own handlers. Edits
 * go into the sheet's PastedImage first, and refresh() then refits the preview box from it. A drag
 * is the exception: it writes the sheet and the box together on each move and leaves the refit to
 * the release. pictureShown() guards the menu, the centring, the turn and the hit test.
 */
#include "editor/picture_menu.h"

#include "editor/main_window.h"
#include "editor/picture_file.h"
#include "engine/geometry.h"
#include "platform/prompts.h"
#include "sheet/version.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace ozn {

// The top can come out negative when the picture is taller than the half it is centred in. On a
// 200 x 100 paper a 40 x 20 box gets left 80 and top 15, 40 or 65 for upper, whole and lower; a
// box 60 high gets top -5 in the upper half. Nothing is clamped here, the caller refits
// afterwards.
QPointF centredPicturePlace(PictureCentre centre, double PW, double PH, double w, double h)
{
    const double left = (PW - w) / 2;
    switch (centre) {
    case PictureCentre::Upper: return {left, (PH / 2 - h) / 2};
    case PictureCentre::Whole: return {left, (PH - h) / 2};
    case PictureCentre::Lower: return {left, PH / 2 + (PH / 2 - h) / 2};
    }
    return {left, (PH - h) / 2};
}

QString pictureScaleCaption(int tenths)
{
    // The fixed captions come first because the general pattern would give "1.0倍" and "2.0倍" for
    // 10 and 20. A value such as 15 splits into 15 / 10 = 1 and 15 % 10 = 5, giving "1.5倍".
    if (tenths <= 0) return QStringLiteral("非表示");
    if (tenths == 10) return QStringLiteral("実寸");
    if (tenths == 20) return QStringLiteral("2倍");
    return QStringLiteral("%1.%2倍").arg(tenths / 10).arg(tenths % 10);
}

PictureMenu::PictureMenu(MainWindow &window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("pictureMenu"));
    menu_ = new QMenu(&window);
    menu_->setObjectName(QStringLiteral("menuPicturePopup"));
    auto *group = new QActionGroup(this);
    // The loop index is the scale in tenths and also the index into scales_, which therefore needs
    // 21 entries for 0 to 20.
    for (int t = 0; t <= 20; ++t) {
        QAction *a = menu_->addAction(pictureScaleCaption(t));
        // The hiding entry stays out of the exclusive group, so only real scales carry the check
        // mark.
        if (t > 0) {
            a->setCheckable(true);
            group->addAction(a);
        }
        // The signal is triggered rather than toggled, because popUp() ticks an entry from code
        // and that must not set the scale again.
        connect(a, &QAction::triggered, this, [this, t] { setScale(t); });
        scales_[t] = a;
    }
    menu_->addSeparator();
    rotate_ = menu_->addAction(QStringLiteral("画像を回転"));
    connect(rotate_, &QAction::triggered, this, [this] { rotate(); });
    menu_->addSeparator();
    // The captions must stay in the order of PictureCentre, since the index is cast to that enum
    // below.
    const QString centreCaptions[3] = {QStringLiteral("上段中心へ移動"), QStringLiteral("中央中心へ移動"),
                                       QStringLiteral("下段中心へ移動")};
    for (int c = 0; c < 3; ++c) {
        centres_[c] = menu_->addAction(centreCaptions[c]);
        const auto centre = static_cast<PictureCentre>(c);
        connect(centres_[c], &QAction::triggered, this, [this, centre] { moveToCentre(centre); });
    }

    // The hooks capture this, which is a child of the window. A picture pasted through the hook
    // starts at 10 tenths, its actual size.
    MainWindowHooks &hooks = window.hooks();
    hooks.pictureMenu = [this](const QPoint &at) { popUp(at); };
    hooks.pastePicture = [this](const QString &path, const QPointF &at) { paste(path, at.x(), at.y(), 10); };
    preview_ = window.preview();
    window.preview()->installEventFilter(this);
    window.updatePictureItem();
}

// The last condition reads the fitted preview box, so the answer is current only once refresh()
// has run after a change to the sheet.
bool PictureMenu::pictureShown() const
{
    const Sheet &sheet = window_.model().sheet;
    return sheet.image.scaleTenths != 0 && !sheet.image.picture.isNull() && window_.sheetView().preview().pasted.visible;
}

// The fit has to come first: the preview paints from its own boxes and not from the sheet, so a
// repaint without it would show the old place and size.
void PictureMenu::refresh()
{
    fitPastedImage(window_.sheetView().preview(), window_.model().sheet);
    window_.updatePictureItem();
    window_.preview()->update();
}

void PictureMenu::warn(const QString &text)
{
    const QString title = window_.windowTitle().isEmpty() ? mainWindowTitle() : window_.windowTitle();
    prompts().message(title, text, PromptIcon::Warning);
}

bool PictureMenu::paste(const QString &path, double left, double top, int scaleTenths)
{
    const PictureRead read = readPictureFile(path);
    // Every failure returns before the sheet is touched, which is what keeps the earlier picture
    // in place.
    if (read.problem != PictureProblem::None) {
        const QString title = window_.windowTitle().isEmpty() ? mainWindowTitle() : window_.windowTitle();
        if (read.problem == PictureProblem::TooLarge) {
            // The size is added to the message only when the header gave one; a default QSize is
            // invalid and leaves the text empty. The limit is shown in units of ten thousand:
            // 25,000,000 / 10000 gives 2500.
            const QString size = read.announced.isValid()
                                     ? QStringLiteral("（横 %1 × 縦 %2 ピクセル）").arg(read.announced.width()).arg(read.announced.height())
                                     : QString();
            warn(QStringLiteral("画像が大きすぎるため貼り付けできません%1。\n"
                                "%2万ピクセル以下に縮小した画像を貼り付けて下さい。")
                     .arg(size)
                     .arg(kMaxPastedPixels / 10000));
        } else {
            warn(title + QStringLiteral(" では読み込めないファイルです"));
        }
        return false;
    }
    PastedImage &image = window_.model().sheet.image;
    image.picture = read.picture;
    image.imageLeft = static_cast<float>(left);
    image.imageTop = static_cast<float>(top);
    // The lower bound is 1 because 0 means hidden, so a newly pasted picture never starts at the
    // hiding scale. A request for 0 becomes 1 and one for 35 becomes 20.
    image.scaleTenths = std::clamp(scaleTenths, 1, 20);
    refresh();
    return true;
}

void PictureMenu::setScale(int tenths)
{
    // Values outside the range are ignored here, not clamped as in paste(). With 0 the image
    // itself stays in the sheet, but pictureShown() turns false and the popup no longer opens.
    if (tenths < 0 || tenths > 20) return;
    window_.model().sheet.image.scaleTenths = tenths;
    refresh();
}

void PictureMenu::moveToCentre(PictureCentre centre)
{
    if (!pictureShown()) return;
    // The width and height come from the fitted box, which is in paper units, and not from the
    // image, which is in pixels.
    const Preview &pv = window_.sheetView().preview();
    const QPointF at = centredPicturePlace(centre, pv.paper.width, pv.paper.height, pv.pasted.width, pv.pasted.height);
    PastedImage &image = window_.model().sheet.image;
    image.imageLeft = static_cast<float>(at.x());
    image.imageTop = static_cast<float>(at.y());
    refresh();
}

bool PictureMenu::rotate()
{
    if (!pictureShown()) return false;
    PastedImage &image = window_.model().sheet.image;
    const AppPaths &paths = window_.paths();
    // The override cursor is a stack in Qt, so each set needs its restore. The restore comes
    // before the result is examined, so that a warning does not appear under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TurnResult turned =
        turnByTool(image.picture, TurnDirection::Clockwise, paths.programFolder, paths.settingsFolder, turnTimeLimitMs);
    QApplication::restoreOverrideCursor();
    if (turned.problem != TurnProblem::None) {
        QString why;
        switch (turned.problem) {
        case TurnProblem::CannotWrite: why = QStringLiteral("設定フォルダに作業用の画像を書き込めませんでした。"); break;
        case TurnProblem::ToolMissing: why = QStringLiteral("画像回転ツール（turn）を起動できませんでした。"); break;
        default: why = QStringLiteral("画像回転ツール（turn）から回転した画像が届きませんでした。"); break;
        }
        warn(QStringLiteral("画像を回転できませんでした。\n") + why + QStringLiteral("\n画像は元のままです。"));
        return false;
    }
    // The turned picture keeps the top-left corner and the scale.
    image.picture = turned.picture;
    // A quarter turn swaps width and height, so the box must be fitted again even though corner
    // and scale are unchanged.
    refresh();
    return true;
}

void PictureMenu::popUp(const QPoint &globalPos)
{
    if (!pictureShown()) return;
    const int current = window_.model().sheet.image.scaleTenths;
    // Ticking the current scale unticks the previous one through the exclusive group.
    if (current >= 1 && current <= 20) scales_[current]->setChecked(true);
    window_.fNOTOPMOST();
    menu_->popup(globalPos);
}

bool PictureMenu::onPicture(const QPointF &pos) const
{
    if (!pictureShown()) return false;
    const PreviewWidget *pw = window_.preview();
    // Frames and end texts lie over the picture and keep their own clicks.
    if (pw->frameAt(pos) || pw->endTextAt(pos)) return false;
    const Preview &pv = window_.sheetView().preview();
    // Box and paper are both brought to widget pixels and intersected, because the preview clips
    // the picture at the paper's edges. A part that hangs over the edge is not drawn and must not
    // react.
    const QRectF box(pw->fromPaper({pv.pasted.left, pv.pasted.top}),
                     QSizeF(pv.pasted.width, pv.pasted.height) * kPreviewPixelsPerUnit);
    const QRectF paper(pw->fromPaper({0, 0}), QSizeF(pv.paper.width, pv.paper.height) * kPreviewPixelsPerUnit);
    return box.intersected(paper).contains(pos);
}

bool PictureMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer is tested before window_ is used anywhere below, and it becomes null once the
    // preview is gone. Returning false passes an event on to the widget; returning true keeps it
    // from the widget.
    if (!preview_ || watched != preview_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!onPicture(e->position())) return false;
        if (e->button() == Qt::LeftButton) {
            const PastedImage &image = window_.model().sheet.image;
            // Start values are kept and each move is computed from them, so rounding to float does
            // not add up over a long drag.
            drag_ = Drag{e->globalPosition(), image.imageLeft, image.imageTop};
            return true;
        }
        if (e->button() == Qt::RightButton) {
            popUp(e->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Screen pixels are divided by the preview scale: a displacement of 37.7953 pixels moves
        // the picture by 10 units.
        if (drag_ && (e->buttons() & Qt::LeftButton)) {
            // The picture follows the pointer's displacement; the drag does not clamp, the
            // fit at the release does.
            const QPointF moved = (e->globalPosition() - drag_->grab) / kPreviewPixelsPerUnit;
            PastedImage &image = window_.model().sheet.image;
            image.imageLeft = static_cast<float>(drag_->left + moved.x());
            image.imageTop = static_cast<float>(drag_->top + moved.y());
            // The box is moved along with the sheet so that the repaint follows the pointer
            // without a refit on every move.
            PictureBox &box = window_.sheetView().preview().pasted;
            box.left = image.imageLeft;
            box.top = image.imageTop;
            window_.preview()->update();
            return true;
        }
        // The cursor shape changes only while neither button is held, so it stays put during a
        // frame drag. The event still goes on to the widget, which needs it for its hover signals.
        if (!(e->buttons() & (Qt::LeftButton | Qt::RightButton))) {
            if (onPicture(e->position())) window_.preview()->setCursor(Qt::SizeAllCursor);
            else window_.preview()->unsetCursor();
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Taking the release here keeps the widget from reporting a left click on a frame that
        // happens to lie under the pointer when the picture is dropped.
        if (drag_ && e->button() == Qt::LeftButton) {
            drag_.reset();
            refresh();
            return true;
        }
        return false;
    }
    default: return false;
    }
}

} // namespace ozn
