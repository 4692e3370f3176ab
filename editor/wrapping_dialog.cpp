/*
 * Keeps two picture slots in the wrapping folder, each as a pair of BMP files: the full picture
 * and a small turned preview. A drop on an area is passed, after the drop event has ended, to
 * dropFiles, which loads, shrinks, turns, encodes and writes, then reloads the areas from disk and
 * signals the change. Any failure on that path shows a message and closes the dialog. On opening,
 * missing files are first copied from the program folder.
 */
#include "editor/wrapping_dialog.h"

#include "common/atomic_file.h"
#include "engine/pictures.h"
#include "engine/renderer.h"
#include "engine/surface.h"
#include "platform/prompts.h"

#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace ozn {

namespace {

constexpr int kAreaWidth = 260;
constexpr int kAreaHeight = 190;

const QString kSlotCaptions[2] = {QStringLiteral("祝儀用"), QStringLiteral("不祝儀用")};

// Slot 0 is stored as H00 with its preview Hm00, slot 1 as H01 with Hm01; the names carry no
// suffix.
QString pictureName(int slot) { return QStringLiteral("H0%1").arg(slot); }
QString previewName(int slot) { return QStringLiteral("Hm0%1").arg(slot); }

// Web addresses and other non-file URLs are left out; an empty list means there is nothing to
// accept.
QStringList localFiles(const QMimeData *mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl &u : mime->urls())
        if (u.isLocalFile()) files.append(u.toLocalFile());
    return files;
}

bool bmpBytes(const QImage &image, QByteArray *bytes)
{
    QBuffer buffer(bytes);
    // The format is named because a buffer has no file suffix to derive it from.
    return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "BMP");
}

} // namespace

// ---- drop area ----

PictureDropArea::PictureDropArea(QWidget *parent) : QLabel(parent)
{
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setFixedSize(kAreaWidth, kAreaHeight);
    setFrameShape(QFrame::Box);
}

void PictureDropArea::dragEnterEvent(QDragEnterEvent *e)
{
    // Left unaccepted, a drag without local files cannot be dropped here.
    if (!localFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void PictureDropArea::dragMoveEvent(QDragMoveEvent *e)
{
    if (!localFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void PictureDropArea::dropEvent(QDropEvent *e)
{
    const QStringList files = localFiles(e->mimeData());
    if (files.isEmpty()) return;
    // The paths are already copied out, since the event and its data do not outlive this call.
    e->acceptProposedAction();
    // Handled once the drop is over, so the program the file came from is not kept waiting.
    QTimer::singleShot(0, this, [this, files] {
        if (dropped) dropped(files);
    });
}

// ---- dialog ----

WrappingPictureDialog::WrappingPictureDialog(const AppPaths &paths, const QString &mainTitle, QWidget *parent)
    : QDialog(parent), paths_(paths), title_(mainTitle), folder_(wrappingPictureFolder(paths))
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("簡易包装紙"));
    setModal(true);

    auto *grid = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        auto *caption = new QLabel(kSlotCaptions[i], this);
        caption->setAlignment(Qt::AlignCenter);
        areas_[i] = new PictureDropArea(this);
        areas_[i]->setObjectName(QStringLiteral("slot%1").arg(i));
        // The area knows nothing of slots; its index is bound here.
        areas_[i]->dropped = [this, i](const QStringList &files) { dropFiles(i, files); };
        grid->addWidget(caption, 0, i);
        grid->addWidget(areas_[i], 1, i);
    }
    auto *hint = new QLabel(QStringLiteral("※ドラッグ＆ドロップして下さい"), this);
    hint->setObjectName(QStringLiteral("hint"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(hint);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Must precede showPictures, or copies restored just now would appear as missing.
    restoreMissing();
    showPictures();
}

void WrappingPictureDialog::restoreMissing()
{
    QDir().mkpath(folder_);
    for (const QString &name : kWrappingPictureNames) {
        const QString target = QDir(folder_).filePath(name);
        // A file already there is never overwritten, so pictures the user dropped earlier survive.
        if (QFileInfo::exists(target)) continue;
        QFile source(QDir(paths_.programFolder).filePath(name));
        // A picture the program folder lacks as well is passed over without a message; its area
        // then shows the no-picture text.
        if (!source.open(QIODevice::ReadOnly)) continue;
        if (!writeFileAtomically(target, source.readAll())) {
            // One message: the other pictures go to the same folder and fail alike.
            prompts().message(title_,
                              QStringLiteral("簡易包装紙の画像 %1 を書き込めません\r\n\r\n%2 に書き込めるか、"
                                             "ディスクの空き容量が足りているかをご確認ください。")
                                  .arg(name, QDir::toNativeSeparators(folder_)),
                              PromptIcon::Warning);
            return;
        }
    }
}

void WrappingPictureDialog::showPictures()
{
    for (int i = 0; i < 2; ++i) {
        // Shows the preview file, not the full picture, so what appears is the turned copy.
        const QImage img = loadPicture(QDir(folder_).filePath(previewName(i)));
        if (img.isNull()) {
            areas_[i]->setPixmap(QPixmap());
            areas_[i]->setText(QStringLiteral("（画像なし）"));
            continue;
        }
        // Fits the picture into 256 by 186 inside the frame, enlarging small ones too: 400 by 200
        // becomes 256 by 128.
        areas_[i]->setPixmap(QPixmap::fromImage(
            img.scaled(kAreaWidth - 4, kAreaHeight - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

// Closing can also schedule the dialog's deletion, as its opener sets it to delete on close;
// callers therefore return right after this.
void WrappingPictureDialog::fail(const QString &code)
{
    prompts().message(title_, title_ + QStringLiteral(" では読み込めないファイルです ") + code, PromptIcon::Warning);
    close();
}

// Takes only the first file of a drop. A picture of 1000 by 600 gives a quarter copy of 250 by
// 150, stored turned as 150 by 250, while the picture itself is stored at full size and unturned.
// Sides under 4 pixels would divide to 0 and are held at 1.
WrappingDropResult WrappingPictureDialog::dropFiles(int slot, const QStringList &files)
{
    if (slot < 0 || slot > 1 || files.isEmpty()) return WrappingDropResult::Ignored;

    // 1. The picture as the system's loader reads it (transparent parts become white).
    const QImage picture = loadPicture(files.first());
    // Nothing has been written yet, so a file that is not a picture leaves the slot as it was.
    if (picture.isNull()) {
        fail(QStringLiteral("err-1"));
        return WrappingDropResult::NotLoaded;
    }

    // 2. A copy at a quarter of its width and height.
    const QImage quarter = picture.scaled(std::max(1, picture.width() / 4), std::max(1, picture.height() / 4),
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // 3. Turned a quarter turn clockwise by the rotation tool.
    EngineResources res;
    res.programFolder = paths_.programFolder;
    res.dataFolder = paths_.dataFolder;
    res.settingsFolder = paths_.settingsFolder;
    res.turnTimeLimitMs = turnTimeLimitMs_;
    // A null image, from a failed scaling or a failed turn, is caught by the first test of the
    // chain below.
    const QImage turned = quarter.isNull() ? QImage() : turnedByTool(quarter, res, TurnDirection::Clockwise);

    // 4. Both files prepared before either is written, so a failed encoding leaves the pair.
    QByteArray previewBytes, pictureBytes;
    const QDir dir(folder_);
    // The order matters: each step runs only if the one before succeeded, so the disk is not
    // touched until both byte arrays are filled, and the folder is made again if it has vanished
    // since opening.
    const bool written = !turned.isNull() && bmpBytes(turned, &previewBytes) && bmpBytes(picture, &pictureBytes) &&
                         (dir.exists() || QDir().mkpath(folder_)) &&
                         writeFileAtomically(dir.filePath(previewName(slot)), previewBytes) &&
                         writeFileAtomically(dir.filePath(pictureName(slot)), pictureBytes);
    if (!written) {
        fail(QStringLiteral("err-2"));
        return WrappingDropResult::NotWritten;
    }

    // 5. The tool's files are gone; the slot shows its new preview copy.
    showPictures();
    // Sent only after both files are in place, so a receiver that reloads the pictures finds the
    // new pair.
    emit picturesChanged();
    return WrappingDropResult::Replaced;
}

} // namespace ozn
