#pragma once
// The frame-layout settings "文字枠レイアウト設定": the five layout ratios of the paper in
// use, each a list placed on a diagram of a sheet. Every choice is stored in the paper's
// row at once and the preview follows; there is no OK or Cancel, closing only hides it.
#include "editor/sheet_view.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;

namespace ozn {

class FrameLayoutDialog : public QDialog {
    Q_OBJECT
public:
    explicit FrameLayoutDialog(SheetView &view, QWidget *parent = nullptr);

    QComboBox *ratioList(int entry) const { return lists_[entry]; }
    QLabel *ratioLabel(int entry) const { return labels_[entry]; }
    QLabel *paperName() const { return paperName_; }
    QPushButton *defaultsButton() const { return defaults_; }
    QLabel *helpCaption() const { return helpCaption_; }
    QLabel *helpText() const { return helpText_; }
    QWidget *diagram() const { return diagram_; }

    // Loads the paper in use: its name and its five ratios, without handling them as choices.
    void loadPaper();
    // "初期設定に戻す": the default ratios of the paper in use, each handled as a choice.
    void restoreDefaults();

signals:
    // The frames were laid out and placed again.
    void sheetChanged();

protected:
    void showEvent(QShowEvent *) override;

private:
    void listChosen(int entry);
    void showHelp(int entry);

    SheetView &view_;
    bool handling_ = false;
    QWidget *diagram_ = nullptr;
    std::array<QComboBox *, kRatioEntries> lists_{};
    std::array<QLabel *, kRatioEntries> labels_{};
    QLabel *paperName_ = nullptr;
    QPushButton *defaults_ = nullptr;
    QLabel *helpCaption_ = nullptr;
    QLabel *helpText_ = nullptr;
};

} // namespace ozn
