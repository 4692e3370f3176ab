#pragma once
// The frame edit dialog "編集": edits one frame of the sheet. There is no OK or Cancel;
// every change is written into the frame at once and the preview follows.
#include "editor/all_frames.h"
#include "editor/double_click_label.h"
#include "editor/limited_text_box.h"
#include "editor/sheet_view.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QScrollBar;

namespace ozn {

// The tag box holds at most this many characters of a frame's tagText (line breaks as CR LF).
inline constexpr int kTagTextMaxLength = 30;

class FrameEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit FrameEditDialog(SheetView &view, QWidget *parent = nullptr);

    // Fills the controls from a frame; nothing is written back.
    void loadFrom(FrameSlot slot);
    FrameSlot slot() const { return slot_; }
    // The point size at which tag cells are built for the printer (not saved).
    int tagPrintSizePt() const;

    // The "＃" rule: tag panel or red message, then a write back.
    void applyTagRule();
    void writeBack();

    QPlainTextEdit *textBox() const { return text_; }
    QComboBox *faceList() const { return face_; }
    QComboBox *sizeBox() const { return size_; }
    QPushButton *colourButton() const { return colour_; }
    QToolButton *boldButton() const { return bold_; }
    QToolButton *layoutButton(int i) const { return layout_[i]; }
    QComboBox *intervalList() const { return interval_; }
    LimitedTextBox *tagBox() const { return tag_; }
    QWidget *tagPanel() const { return tagPanel_; }
    DoubleClickLabel *tagLabel() const { return tagLabel_; }
    QLabel *messageLine() const { return message_; }
    QScrollBar *tagPrintSize() const { return tagSize_; }
    QTimer &applyTimer() { return timer_; }
    Colour buttonColour() const { return colourValue_; }

signals:
    // After every write back; the main window mirrors the inscription and the name (under
    // its echo guard) and repaints.
    void wroteBack(FrameSlot slot);

protected:
    void showEvent(QShowEvent *) override;
    void changeEvent(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void setButtonColour(Colour c);
    // A face or line spacing picked here: asks whether every frame takes it, then writes back.
    void offerToAllFrames(const FrameChoice &choice);
    void cycleColour();
    void arrangeTextArea();

    SheetView &view_;
    FrameSlot slot_ = FrameSlot::Name;
    bool loading_ = false;
    bool tagShown_ = false;
    bool placedOnce_ = false;
    Colour colourValue_ = 0;

    QComboBox *face_;
    QComboBox *size_;
    QPushButton *colour_;
    QToolButton *bold_;
    QToolButton *layout_[4];
    QComboBox *interval_;
    QPlainTextEdit *text_;
    QWidget *tagPanel_;
    DoubleClickLabel *tagLabel_;
    LimitedTextBox *tag_;
    QLabel *message_;
    QScrollBar *tagSize_;
    QWidget *textArea_;
    QTimer timer_;
};

} // namespace ozn
