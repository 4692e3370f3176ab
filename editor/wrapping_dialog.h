#pragma once
// The wrapping-picture dialog "簡易包装紙": the two pictures of the simple wrapping mode, one
// for celebrations and one for mourning, replaced by dropping an image file on a slot.
// Each slot keeps the picture as dropped ("H00", "H01") and a quarter-size copy turned a
// quarter turn clockwise by the rotation tool for the preview ("Hm00", "Hm01").
#include "sheet/startup.h"

#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <array>
#include <functional>

namespace ozn {

// A slot's picture area: shows the preview copy and takes dropped files.
class PictureDropArea : public QLabel {
public:
    explicit PictureDropArea(QWidget *parent = nullptr);
    std::function<void(const QStringList &files)> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragMoveEvent(QDragMoveEvent *) override;
    void dropEvent(QDropEvent *) override;
};

enum class WrappingDropResult { Replaced, NotLoaded /* err-1 */, NotWritten /* err-2 */, Ignored };

class WrappingPictureDialog : public QDialog {
    Q_OBJECT
public:
    // mainTitle: the main window's title, the caption and first words of the warnings.
    // Opening it puts back any of the four files missing from the wrapping-picture folder.
    WrappingPictureDialog(const AppPaths &paths, const QString &mainTitle, QWidget *parent = nullptr);

    // How long a drop waits for the rotation tool's result (milliseconds).
    void setTurnTimeLimit(int ms) { turnTimeLimitMs_ = ms; }
    // The files dropped on slot 0 (celebration) or 1 (mourning); only the first counts.
    // A failure is reported and closes the dialog.
    WrappingDropResult dropFiles(int slot, const QStringList &files);
    // Shows the slots' preview copies as they are now on disk.
    void showPictures();

    PictureDropArea *slotArea(int slot) const { return areas_[slot]; }
    QString folder() const { return folder_; }

signals:
    // A slot's pictures were replaced; the sheet preview may show them.
    void picturesChanged();

private:
    void restoreMissing();
    void fail(const QString &code);

    AppPaths paths_;
    QString title_;
    QString folder_;
    int turnTimeLimitMs_ = 10000;
    std::array<PictureDropArea *, 2> areas_{};
};

} // namespace ozn
