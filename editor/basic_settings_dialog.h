#pragma once
// The basic settings "基本設定": the base face, interval, inscription size factor and text
// switches, the three inks, the operation settings, the doors to the end-text, wrapping-
// picture and print-log windows, and the reset of every setting. Every change applies at
// once to the live settings and the sheet; closing only hides the dialog.
#include "editor/all_frames.h"
#include "editor/sheet_view.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ozn {

inline constexpr int kBasicGroupCount = 7;

// What the dialog needs of the program around it, set before each opening.
struct BasicSettingsContext {
    QString programFolder;  // where the program file lies, started again by the reset
    QString settingsFolder; // where the reset marker goes
    QString versionLabel;   // the reset marker's line
    QString mainCaption;    // the main window's title, the caption of the reset's boxes
    bool hideReset = false;           // "Op_noCommandReset.txt"
    bool hideWrappingPictures = false; // the old consumer Windows family only
};

// The windows and services the dialog reaches. An empty window link leaves its "編集"
// button disabled, saying it is not available yet.
struct BasicSettingsLinks {
    // The colour dialog's contract: the current colour in, the chosen colour or none out.
    // Empty: the toolkit's colour dialog.
    std::function<std::optional<Colour>(Colour current)> chooseColour;
    std::function<void()> endTexts;
    std::function<void()> printLog;
    // Starts a program without waiting; false when it could not be started.
    std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
    // Ends this instance at once, without writing the settings file.
    std::function<void()> quit;
};

class BasicSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit BasicSettingsDialog(SheetView &view, QWidget *parent = nullptr);

    void setContext(const BasicSettingsContext &context);
    BasicSettingsLinks &links() { return links_; }
    // The wrapping-picture button follows this action (the main window's command).
    void setWrappingAction(QAction *action);

    // Every control from the live settings, none of it handled as a change.
    void load();
    // The reset of every setting (after its question): marker, message, restart, quit.
    void resetAll();
    // Opens the colour dialog for ink slot i and applies what it returns.
    void changeInk(int slot);

    QGroupBox *group(int i) const { return groups_[i]; }
    QComboBox *faceList() const { return face_; }
    QComboBox *intervalList() const { return interval_; }
    QComboBox *factorList() const { return factor_; }
    QCheckBox *boldBox() const { return bold_; }
    QCheckBox *autoFullWidthOffBox() const { return fullWidthOff_; }
    QCheckBox *autoSizeOffBox() const { return sizeOff_; }
    QCheckBox *listWindowBox() const { return listWindow_; }
    QCheckBox *sizeScrollBarBox() const { return scrollBar_; }
    QPushButton *inkButton(int slot) const { return inks_[slot]; }
    QPushButton *resetButton() const { return reset_; }
    QPushButton *endTextButton() const { return endTexts_; }
    QPushButton *wrappingButton() const { return wrapping_; }
    QPushButton *printLogButton() const { return printLog_; }
    QLabel *helpCaption() const { return helpCaption_; }
    QLabel *helpText() const { return helpText_; }
    // The help text of a group with its two-digit size prefix, lines joined by "\n".
    static QString helpOf(int group);
    static QString captionOf(int group);

signals:
    // Frames were changed and laid out again: the preview must be repainted.
    void sheetChanged();
    void pickersStyleChanged(bool listWindow);
    void sizeScrollBarChanged(bool on);

protected:
    void showEvent(QShowEvent *) override;

private:
    void showHelp(int group);
    void refreshLinks();
    void paintInk(int slot);
    // The base face or line spacing chosen: stored, then offered to every frame; on yes
    // the frames are laid out again.
    void offerToAllFrames(const FrameChoice &choice);
    void factorChosen();
    void boldToggled(bool on);
    void relayAll();

    SheetView &view_;
    BasicSettingsContext context_;
    BasicSettingsLinks links_;

    std::array<QGroupBox *, kBasicGroupCount> groups_{};
    QComboBox *face_ = nullptr;
    QComboBox *interval_ = nullptr;
    QComboBox *factor_ = nullptr;
    QCheckBox *bold_ = nullptr;
    QCheckBox *fullWidthOff_ = nullptr;
    QCheckBox *sizeOff_ = nullptr;
    QCheckBox *listWindow_ = nullptr;
    QCheckBox *scrollBar_ = nullptr;
    std::array<QPushButton *, 3> inks_{};
    QPushButton *reset_ = nullptr;
    QPushButton *endTexts_ = nullptr;
    QPushButton *wrapping_ = nullptr;
    QPushButton *printLog_ = nullptr;
    QLabel *helpCaption_ = nullptr;
    QLabel *helpText_ = nullptr;
};

} // namespace ozn
