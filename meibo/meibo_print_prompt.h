#pragma once
// The print prompt window: which paper to load and how many sheets, with the two check
// boxes the hand-off passes to ozn. One window serves every prompt of the program's run,
// so the check boxes keep the user's last choice.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace ozn {

// What the print run asks of a prompt; tests answer it without a window.
class PaperPrompter {
public:
    virtual ~PaperPrompter() = default;
    // Shows the text and waits; true for "O  K".
    virtual bool askPaper(const QString &text) = 0;
    virtual bool printMizuhiki() const = 0; // "水引も印刷する"
    virtual bool automatic() const = 0;     // "自動"
};

class PrintPromptDialog : public QDialog, public PaperPrompter {
    Q_OBJECT
public:
    explicit PrintPromptDialog(QWidget *parent = nullptr);

    bool askPaper(const QString &text) override;
    bool printMizuhiki() const override;
    bool automatic() const override;

private:
    QLabel *message_ = nullptr;
    QCheckBox *mizuhiki_ = nullptr;
    QCheckBox *automatic_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

} // namespace ozn
