#pragma once
// The end-text dialog "端テキスト": the two small texts along the lower right and lower left
// edge of every sheet. The controls edit the end texts themselves: each change is written
// at once and both end texts are laid out again on the preview. Closing only hides it.
#include "editor/sheet_view.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ozn {

class EndTextDialog : public QDialog {
    Q_OBJECT
public:
    explicit EndTextDialog(SheetView &view, QWidget *parent = nullptr);

    // The faces offered in both face lists (every face but the vertical forms), sorted.
    void setFaces(const QStringList &faces);
    // Every control from the end texts, none of it handled as a change.
    void load();
    // Shows the dialog modally (loaded afresh), the caret in the text of block i.
    void openAt(int block);

    // The colour dialog's round trip; empty: chooseColour().
    std::function<std::optional<Colour>(Colour current)> chooseColour;

    QCheckBox *enabledBox(int i) const { return blocks_[i].enabled; }
    QComboBox *faceList(int i) const { return blocks_[i].face; }
    QComboBox *sizeBox(int i) const { return blocks_[i].size; }
    QCheckBox *verticalBox(int i) const { return blocks_[i].vertical; }
    QPushButton *colourButton(int i) const { return blocks_[i].colour; }
    QLineEdit *textBox(int i) const { return blocks_[i].text; }
    // Opens the colour dialog for block i and applies what it returns.
    void changeColour(int i);

signals:
    // The end texts were laid out again: the preview must be repainted.
    void endTextsChanged();

protected:
    void showEvent(QShowEvent *) override;

private:
    struct Block {
        QCheckBox *enabled = nullptr;
        QComboBox *face = nullptr;
        QComboBox *size = nullptr;
        QCheckBox *vertical = nullptr;
        QPushButton *colour = nullptr;
        QLineEdit *text = nullptr;
    };
    QWidget *makeBlock(int i);
    void paintButton(int i);
    // Writes block i's controls into its end text and redraws both end texts.
    void writeBack(int i);
    void textTyped(int i);

    SheetView &view_;
    std::array<Block, 2> blocks_{};
    bool loading_ = false;
    bool placedOnce_ = false;
};

} // namespace ozn
