/*
 * Edits one text frame of the sheet at a time, the one named by slot_. loadFrom() fills the
 * controls from that frame, and a change by the user ends in writeBack(), which stores all
 * controls at once, lays the frame out again and emits wroteBack. Handlers do nothing while
 * loading_ is set or the dialog is hidden, so filling the controls does not count as editing. Text
 * changes and layout clicks also pass through applyTagRule(), which shows the tag panel only for a
 * justified frame containing the mark ＃. Face and line spacing can be spread to all frames through
 * offerToAllFrames().
 */
#include "editor/frame_dialog.h"

#include "common/numbers.h"
#include "common/widths.h"
#include "platform/fonts.h"
#include "platform/prompts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ozn {

namespace {

// Frames keep CR LF line ends while the edit boxes work with LF. The input must hold bare LF only,
// because an existing CR LF would become CR CR LF; fromFrameText() is the way back.
QString toFrameText(const QString &plain) { return QString(plain).replace(u'\n', QStringLiteral("\r\n")); }
QString fromFrameText(const QString &text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The four layout pictures: where each line of a column sits.
QIcon layoutIcon(int kind)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    for (int col = 0; col < 3; ++col) {
        const int x = 6 + col * 6;
        // The middle line is longer so that the alignment shows. For kind 1 it runs from 12 - 8 =
        // 4 to 20 and its neighbours from 7 to 17; for kind 2 they start at 5 and 11 and all end
        // at 21. Kind 3 draws every line from 3 to 21.
        const int len = col == 1 ? 16 : 10;
        int y0 = 3;
        if (kind == 1) y0 = 12 - len / 2;
        else if (kind == 2) y0 = 21 - len;
        if (kind == 3) p.drawLine(x, 3, x, 21);
        else p.drawLine(x, y0, x, y0 + len);
    }
    return QIcon(pm);
}

// The lowest byte is red, the next green, the third blue.
QColor toQColor(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return l;
}

} // namespace

FrameEditDialog::FrameEditDialog(SheetView &view, QWidget *parent) : QDialog(parent), view_(view)
{
    setWindowTitle(QStringLiteral("編集"));
    setObjectName(QStringLiteral("FormEdit"));
    setModal(true);

    face_ = new QComboBox(this);
    face_->setObjectName(QStringLiteral("faceList"));
    QStringList faces;
    // Only faces flagged as vertical are offered; loadFrom() may add one more name for a frame
    // whose face is missing from the list.
    for (const FaceInfo &f : installedFaces())
        if (f.vertical) faces.append(f.name);
    faces.sort();
    faces.removeDuplicates();
    face_->addItems(faces);
    face_->setMinimumWidth(220);

    size_ = new QComboBox(this);
    size_->setObjectName(QStringLiteral("sizeBox"));
    size_->setEditable(true);
    size_->setInsertPolicy(QComboBox::NoInsert);
    for (int s : frameSizeList()) size_->addItem(QString::number(s));
    size_->setMinimumWidth(70);

    colour_ = new QPushButton(this);
    colour_->setObjectName(QStringLiteral("colourButton"));
    colour_->setFixedSize(48, 26);

    bold_ = new QToolButton(this);
    bold_->setObjectName(QStringLiteral("boldButton"));
    bold_->setText(QStringLiteral("B"));
    bold_->setCheckable(true);
    QFont bf = bold_->font();
    bf.setBold(true);
    bold_->setFont(bf);
    bold_->setFixedSize(28, 26);

    // The button ids 0 to 3 are the layoutKind values stored in the frame, so the order of the
    // buttons must not change.
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        layout_[i] = new QToolButton(this);
        layout_[i]->setCheckable(true);
        layout_[i]->setIcon(layoutIcon(i));
        layout_[i]->setIconSize(QSize(24, 24));
        layout_[i]->setObjectName(QStringLiteral("layoutButton%1").arg(i));
        group->addButton(layout_[i], i);
    }
    layout_[0]->setToolTip(QStringLiteral("上揃え"));
    layout_[1]->setToolTip(QStringLiteral("中央揃え"));
    layout_[2]->setToolTip(QStringLiteral("下揃え"));
    layout_[3]->setToolTip(QStringLiteral("均等割付"));

    interval_ = new QComboBox(this);
    interval_->setObjectName(QStringLiteral("intervalList"));
    for (int i = 0; i < kIntervalCount; ++i) interval_->addItem(intervalLabel(i));

    message_ = new QLabel(QStringLiteral("＃オプションを使用するにはレイアウトを「均等割付」にする必要があります"), this);
    message_->setObjectName(QStringLiteral("tagMessage"));
    message_->setStyleSheet(QStringLiteral("color: red;"));
    message_->setWordWrap(true);
    message_->hide();

    // This area has no layout of its own: arrangeTextArea() places the text box and the tag panel
    // by hand.
    textArea_ = new QWidget(this);
    text_ = new QPlainTextEdit(textArea_);
    text_->setObjectName(QStringLiteral("textBox"));
    QFont tf = text_->font();
    tf.setPointSize(std::max(tf.pointSize(), 14));
    text_->setFont(tf);

    tagPanel_ = new QWidget(textArea_);
    tagPanel_->setObjectName(QStringLiteral("tagPanel"));
    tagLabel_ = new DoubleClickLabel(QStringLiteral("＃："), tagPanel_);
    tag_ = new LimitedTextBox(kTagTextMaxLength, tagPanel_);
    tag_->setObjectName(QStringLiteral("tagBox"));
    tagSize_ = new QScrollBar(Qt::Horizontal, tagPanel_);
    tagSize_->setObjectName(QStringLiteral("tagPrintSize"));
    tagSize_->setRange(72, 504);
    tagSize_->setSingleStep(72);
    tagSize_->setPageStep(72);
    tagSize_->setValue(288);
    tagSize_->hide();
    auto *tagLayout = new QVBoxLayout(tagPanel_);
    tagLayout->setContentsMargins(0, 0, 0, 0);
    tagLayout->addWidget(tagLabel_);
    tagLayout->addWidget(tag_, 1);
    tagLayout->addWidget(tagSize_);
    tagPanel_->hide();

    // Controls in two rows above the text.
    auto *row1 = new QHBoxLayout;
    auto addCaptioned = [](QHBoxLayout *row, QLabel *cap, QWidget *w) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(cap);
        box->addWidget(w);
        row->addLayout(box);
    };
    addCaptioned(row1, caption(QStringLiteral("書体"), this), face_);
    addCaptioned(row1, caption(QStringLiteral("文字サイズ"), this), size_);
    addCaptioned(row1, caption(QStringLiteral("文字色"), this), colour_);
    addCaptioned(row1, caption(QStringLiteral("太字"), this), bold_);
    row1->addStretch(1);
    auto *row2 = new QHBoxLayout;
    auto *layoutButtons = new QWidget(this);
    auto *lb = new QHBoxLayout(layoutButtons);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(2);
    for (auto *b : layout_) lb->addWidget(b);
    addCaptioned(row2, caption(QStringLiteral("レイアウト"), this), layoutButtons);
    addCaptioned(row2, caption(QStringLiteral("行間"), this), interval_);
    row2->addStretch(1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(row1);
    main->addLayout(row2);
    main->addWidget(message_);
    main->addWidget(textArea_, 1);
    resize(560, 380);

    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        timer_.stop();
        if (isVisible()) writeBack();
    });

    // There is no separate write here because both branches of applyTagRule() end in writeBack().
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_ && isVisible()) applyTagRule();
    });
    connect(size_, &QComboBox::editTextChanged, this, [this] {
        if (!loading_ && isVisible()) writeBack();
    });
    connect(bold_, &QToolButton::toggled, this, [this] {
        if (!loading_ && isVisible()) writeBack();
    });
    // The write must come first: applyTagRule() reads the layout kind from the model, not from the
    // buttons, and would otherwise judge by the previous one. idClicked fires for clicks only, not
    // for the setChecked() in loadFrom().
    connect(group, &QButtonGroup::idClicked, this, [this] {
        if (loading_ || !isVisible()) return;
        writeBack();
        applyTagRule();
    });
    connect(colour_, &QPushButton::clicked, this, [this] {
        if (loading_ || !isVisible()) return;
        cycleColour();
        writeBack();
    });
    // activated reports a choice by the user, not an index set by code, so loading a frame never
    // raises the question about all frames.
    connect(face_, &QComboBox::activated, this,
            [this] { offerToAllFrames({AllFramesSetting::Face, face_->currentText()}); });
    connect(interval_, &QComboBox::activated, this,
            [this] { offerToAllFrames({AllFramesSetting::LineSpacing, {}, interval_->currentIndex()}); });
    // The timer is not restarted while it runs, so a write comes one second after the first change
    // and takes in whatever followed. Typing at 0, 0.4 and 0.9 seconds gives one write at 1.0.
    connect(tag_, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_ || !isVisible()) return;
        if (!timer_.isActive()) timer_.start(1000);
    });
    connect(tagLabel_, &DoubleClickLabel::doubleClicked, tagSize_, &QWidget::show);
    connect(tagSize_, &QScrollBar::valueChanged, this, [this](int v) { view_.layoutEnv().tagPrintSizePt = v; });
}

int FrameEditDialog::tagPrintSizePt() const { return tagSize_->value(); }

// The button only displays the colour; colourValue_ is what writeBack() stores, so both must be
// set together here.
void FrameEditDialog::setButtonColour(Colour c)
{
    colourValue_ = c;
    colour_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #404040; }")
                               .arg(toQColor(c).name()));
}

// Makes slot the frame that later writes go to and shows its values. The model is only read.
void FrameEditDialog::loadFrom(FrameSlot slot)
{
    slot_ = slot;
    const TextFrame &fr = view_.model().sheet.frame(slot);
    // Held until every control is set: a write in between would mix this frame's values with those
    // of the one shown before.
    loading_ = true;
    text_->setPlainText(fromFrameText(fr.text));
    int fi = face_->findText(fr.faceName);
    if (fi < 0 && !fr.faceName.isEmpty()) {
        // A face that is not installed stays shown, so a write back keeps it.
        face_->addItem(fr.faceName);
        fi = face_->count() - 1;
    }
    // The index is still negative only when the frame has no face name; the list then keeps its
    // current choice.
    if (fi >= 0) face_->setCurrentIndex(fi);
    size_->setEditText(QString::number(fr.sizePt));
    setButtonColour(fr.colour);
    bold_->setChecked(fr.bold);
    if (fr.layoutKind >= 0 && fr.layoutKind < 4) layout_[fr.layoutKind]->setChecked(true);
    if (fr.intervalIndex >= 0 && fr.intervalIndex < kIntervalCount) interval_->setCurrentIndex(fr.intervalIndex);
    tag_->load(fromFrameText(fr.tagText));
    // The tag panel as the frame stands; nothing is written.
    const bool hasMark = toFullWidth(fr.text).contains(QStringLiteral("＃"));
    // A mark without justified layout brings up the red message instead of the panel. This repeats
    // the test of applyTagRule(), which cannot be called here because it writes back.
    tagShown_ = hasMark && fr.layoutKind == int(LayoutKind::Justified);
    message_->setVisible(hasMark && !tagShown_);
    arrangeTextArea();
    loading_ = false;
}

// Stores every control, not just the changed one, so the controls must already show the frame in
// slot_.
void FrameEditDialog::writeBack()
{
    TextFrame &fr = view_.model().sheet.frame(slot_);
    fr.text = toFrameText(text_->toPlainText());
    fr.faceName = face_->currentText();
    // Halves round to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. The clamp keeps the
    // result within 16 bits: 40000 becomes 32767.
    fr.sizePt = int(std::clamp<long long>(roundHalfEven(leadingNumber(size_->currentText())), INT16_MIN, INT16_MAX));
    fr.colour = colourValue_;
    fr.bold = bold_->isChecked();
    // A list without a choice reports -1, which is stored as 0.
    fr.intervalIndex = std::max(0, interval_->currentIndex());
    // Stays 0, top alignment, if no button is checked.
    int kind = 0;
    for (int i = 0; i < 4; ++i)
        if (layout_[i]->isChecked()) kind = i;
    fr.layoutKind = kind;
    fr.tagText = toFrameText(tag_->toPlainText());
    fr.reserved = 0;

    view_.layoutFrame(slot_);
    // The name frame is laid out again along with the small centre frame, before all frames are
    // placed.
    if (slot_ == FrameSlot::CentreSmall) view_.layoutFrame(FrameSlot::Name);
    view_.placeFrames();
    emit wroteBack(slot_);
}

// Decides from the typed text and the stored layout kind whether the tag panel or the message is
// shown, then writes back in either case. A newly clicked layout must therefore be in the model
// before this is called.
void FrameEditDialog::applyTagRule()
{
    // Widening the text first lets a half-width # count as the mark too.
    const bool hasMark = toFullWidth(text_->toPlainText()).contains(QStringLiteral("＃"));
    const int stored = view_.model().sheet.frame(slot_).layoutKind;
    if (hasMark && stored == int(LayoutKind::Justified)) {
        message_->hide();
        tagShown_ = true;
        arrangeTextArea();
        writeBack();
        return;
    }
    message_->setVisible(hasMark);
    tagShown_ = false;
    arrangeTextArea();
    writeBack();
}

// With the panel shown, an area 540 wide gives the text 540 - 150 - 8 = 382 and starts the panel
// at 390, leaving a gap of 8. The text box is never made narrower than 60.
void FrameEditDialog::arrangeTextArea()
{
    const QRect area = textArea_->rect();
    const int tagWidth = 150;
    if (tagShown_) {
        text_->setGeometry(0, 0, std::max(60, area.width() - tagWidth - 8), area.height());
        tagPanel_->setGeometry(area.width() - tagWidth, 0, tagWidth, area.height());
        tagPanel_->show();
    } else {
        tagPanel_->hide();
        text_->setGeometry(0, 0, area.width(), area.height());
    }
}

void FrameEditDialog::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // The children do not follow the area's size by themselves, so they are placed again after
    // each resize.
    arrangeTextArea();
}

void FrameEditDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first showing moves the dialog to the screen's top-left corner.
    if (!placedOnce_) {
        placedOnce_ = true;
        if (QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().topLeft());
    }
    // loadFrom() may have arranged the area while the dialog was still hidden and not at its final
    // size.
    arrangeTextArea();
    text_->setFocus();
    text_->moveCursor(QTextCursor::End);
}

void FrameEditDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Coming back from another window also puts the caret after the last character.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) text_->moveCursor(QTextCursor::End);
}

// Steps to the next of the three inks, wrapping from the last to the first; a colour that matches
// none starts at the first. It only changes the button, so the caller must write back.
void FrameEditDialog::cycleColour()
{
    const InkColours &inks = view_.model().inks;
    // The search runs on past a match, so the last equal ink counts. With inks A, A, B and A
    // showing, last is 1 and the next is B; stopping at the first match would pick A again and
    // never move on.
    int last = -1;
    for (int s = 0; s < 3; ++s)
        if (inks[s].colour == colourValue_) last = s;
    setButtonColour(inks[last < 0 ? 0 : (last + 1) % 3].colour);
}

// Writes the current frame whatever the answer, so declining still applies the choice to this one
// frame.
void FrameEditDialog::offerToAllFrames(const FrameChoice &choice)
{
    if (loading_ || !isVisible()) return;
    const bool all = askForAllFrames(windowTitle(), choice.setting);
    // Comes before the spread so that the edited frame's other controls are in the model when
    // everything is laid out again.
    writeBack();
    if (!all) return;
    Model &m = view_.model();
    setOnAllFrames(m.sheet, choice);
    // The choice also goes into the basic settings, not just into the frames of this sheet.
    setAsBase(m.basic, choice);
    view_.relayAll();
    // A second signal after the one from writeBack(), because the other frames have changed since
    // then.
    emit wroteBack(slot_);
}

} // namespace ozn
