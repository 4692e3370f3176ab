/*
 * Shows two identical blocks of controls, each tied by its index to one end text in the view's
 * model. load() copies the model into the controls, and each change by the user goes straight back
 * through writeBack(), which lays the end texts out and signals a repaint. Filling the controls
 * fires the same signals as typing, so loading_ must be true meanwhile. The colour is the
 * exception: it has no value-holding control and is written by changeColour() alone.
 */
#include "editor/end_text_dialog.h"

#include "editor/colour_dialog.h"
#include "platform/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace ozn {

namespace {

// Red sits in the lowest byte and blue in the third: 0x0000FF gives QColor(255, 0, 0).
QColor toQColor(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

const QString kBlockCaptions[2] = {QStringLiteral("右下段-端テキスト"), QStringLiteral("左下段-端テキスト")};

} // namespace

EndTextDialog::EndTextDialog(SheetView &view, QWidget *parent) : QDialog(parent), view_(view)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("端テキスト"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeBlock(0));
    layout->addWidget(makeBlock(1));
    auto *note = new QLabel(QStringLiteral("※文字サイズは指定できますが、印刷範囲より長いテキストの場合は自動で縮小されます"), this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    layout->addWidget(note);

    QStringList faces;
    for (const FaceInfo &f : installedFaces())
        if (!f.name.startsWith(u'@')) faces.append(f.name);
    setFaces(faces);
    load();
}

// Builds block i and stores its controls in blocks_[i], which must be filled before load() or
// writeBack() uses it. The index is captured by value in every connection, so one set of handlers
// serves both blocks.
QWidget *EndTextDialog::makeBlock(int i)
{
    Block &b = blocks_[i];
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("block%1").arg(i));
    frame->setFrameShape(QFrame::StyledPanel);

    b.enabled = new QCheckBox(kBlockCaptions[i], frame);
    b.enabled->setObjectName(QStringLiteral("enabled%1").arg(i));
    b.face = new QComboBox(frame);
    b.face->setObjectName(QStringLiteral("face%1").arg(i));
    b.face->setEditable(false);
    b.face->setMinimumWidth(200);
    b.size = new QComboBox(frame);
    b.size->setObjectName(QStringLiteral("size%1").arg(i));
    b.size->setEditable(true);
    // A size typed and confirmed with Enter stays out of the drop-down list.
    b.size->setInsertPolicy(QComboBox::NoInsert);
    for (int s : endTextSizeList()) b.size->addItem(QString::number(s));
    b.size->setMinimumWidth(70);
    b.vertical = new QCheckBox(QStringLiteral("縦書き"), frame);
    b.vertical->setObjectName(QStringLiteral("vertical%1").arg(i));
    b.colour = new QPushButton(frame);
    b.colour->setObjectName(QStringLiteral("colour%1").arg(i));
    b.colour->setFixedSize(48, 24);
    b.colour->setToolTip(QStringLiteral("文字色"));
    b.text = new QLineEdit(frame);
    b.text->setObjectName(QStringLiteral("text%1").arg(i));
    b.text->setMinimumWidth(420);

    auto *grid = new QGridLayout(frame);
    grid->addWidget(b.enabled, 0, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("書体"), frame), 1, 0);
    grid->addWidget(b.face, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("文字サイズ"), frame), 1, 2);
    grid->addWidget(b.size, 1, 3);
    grid->addWidget(b.vertical, 1, 4);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("文字色"), frame));
    colourRow->addWidget(b.colour);
    grid->addLayout(colourRow, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("テキスト"), frame), 2, 0);
    grid->addWidget(b.text, 2, 1, 1, 5);

    connect(b.enabled, &QCheckBox::toggled, this, [this, i] { writeBack(i); });
    connect(b.vertical, &QCheckBox::toggled, this, [this, i] { writeBack(i); });
    connect(b.face, &QComboBox::currentIndexChanged, this, [this, i] { writeBack(i); });
    // Typed or picked from the list: both change the edit text.
    connect(b.size, &QComboBox::editTextChanged, this, [this, i] { writeBack(i); });
    connect(b.text, &QLineEdit::textChanged, this, [this, i] { textTyped(i); });
    connect(b.colour, &QPushButton::clicked, this, [this, i] { changeColour(i); });
    return frame;
}

void EndTextDialog::setFaces(const QStringList &faces)
{
    QStringList sorted = faces;
    sorted.sort();
    sorted.removeDuplicates();
    // Clearing and refilling the lists changes their current index. Without the guard that would
    // write the first face of the new list into the end texts. load() sets the flag again inside
    // this scope, and its own guard restores it to true, not false.
    const QScopedValueRollback guard(loading_, true);
    for (Block &b : blocks_) {
        b.face->clear();
        b.face->addItems(sorted);
    }
    // Refilling lost the selected faces, so they are looked up again from the model.
    load();
}

void EndTextDialog::load()
{
    // Without this the first control set would trigger writeBack(), which would copy the other
    // controls, still holding old values, over the end text being loaded.
    const QScopedValueRollback guard(loading_, true);
    for (int i = 0; i < 2; ++i) {
        const EndText &et = view_.model().endTexts[i];
        Block &b = blocks_[i];
        b.enabled->setChecked(et.enabled);
        // A face that is not installed shows no choice; the end text keeps its name.
        b.face->setCurrentIndex(b.face->findText(et.faceName));
        b.size->setEditText(et.sizePt);
        b.vertical->setChecked(et.vertical);
        b.text->setText(et.text);
        paintButton(i);
    }
}

void EndTextDialog::paintButton(int i)
{
    const QColor c = toQColor(view_.model().endTexts[i].colour);
    blocks_[i].colour->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid #404040; }").arg(c.name()));
}

void EndTextDialog::writeBack(int i)
{
    if (loading_) return;
    EndText &et = view_.model().endTexts[i];
    const Block &b = blocks_[i];
    et.enabled = b.enabled->isChecked();
    // Index -1 means the stored face is not in the list; its name is kept rather than replaced by
    // an empty one.
    if (b.face->currentIndex() >= 0) et.faceName = b.face->currentText();
    // The size stays text, exactly as typed, so a half-typed or empty entry is stored too.
    et.sizePt = b.size->currentText();
    et.vertical = b.vertical->isChecked();
    et.text = b.text->text();
    view_.layoutEndTexts();
    emit endTextsChanged();
}

// Text set while the dialog is hidden is still written back, but does not switch the block on.
void EndTextDialog::textTyped(int i)
{
    if (loading_) return;
    // Typing into a block while the dialog is shown switches the block on.
    if (isVisible() && !blocks_[i].enabled->isChecked()) {
        // The toggled signal would run writeBack() by itself; blocking it leaves the single call
        // below to store the tick and the text together.
        const QSignalBlocker block(blocks_[i].enabled);
        blocks_[i].enabled->setChecked(true);
    }
    writeBack(i);
}

void EndTextDialog::changeColour(int i)
{
    EndText &et = view_.model().endTexts[i];
    // Inside this class the plain name means the std::function member, which hides the free
    // function; the fallback therefore needs the ozn:: prefix.
    const std::optional<Colour> chosen = chooseColour ? chooseColour(et.colour) : ozn::chooseColour(et.colour, this);
    if (!chosen) return;
    // Keeps the three colour bytes and drops anything above them.
    et.colour = *chosen & 0xFFFFFF;
    paintButton(i);
    view_.layoutEndTexts();
    emit endTextsChanged();
}

// Any block other than 0 or 1 still opens the dialog, just without moving the focus to a text box.
void EndTextDialog::openAt(int block)
{
    load();
    // Must come before show(), since Qt ignores a modality change on a visible window.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    if (block >= 0 && block < 2) blocks_[block].text->setFocus(Qt::OtherFocusReason);
}

void EndTextDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!placedOnce_) {
        // The first opening puts it at the top-left corner of the screen.
        placedOnce_ = true;
        if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) move(s->availableGeometry().topLeft());
    }
}

} // namespace ozn
