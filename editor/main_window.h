#pragma once
// The main window: the left column (paper, inscription, name, helper and print buttons),
// the banner with the toolbar and the menu bar, and the live preview of the one sheet.
// It owns no drawing or layout of its own: every edit writes the model, then asks the
// engine (through SheetView) to lay out and place again.
#include "editor/commands.h"
#include "editor/frame_dialog.h"
#include "editor/glyph_notice.h"
#include "editor/preview_widget.h"
#include "editor/sheet_view.h"
#include "editor/size_panel.h"
#include "editor/window_items.h"
#include "sheet/startup.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace ozn {

class PaperPicker;
class InscriptionPicker;

// The vendor's pages opened from the window.
inline const QString kSupportPageUrl = QStringLiteral("https://orizen.example.jp/support/");
inline const QString kPrivateCharacterPageUrl = QStringLiteral("https://orizen.example.jp/support/gaiji.html");

// Commands that carry an argument, and the system services the window calls. An empty one
// does nothing. Commands without an argument are actions: see command() and provideCommand().
struct MainWindowHooks {
    std::function<void(int index)> endTextDialog;             // an end text double-clicked
    std::function<void(const QPoint &globalPos)> pictureMenu; // 画像調整 released there
    std::function<void(const QString &csvPath)> importCsv;    // a batch list dropped
    std::function<void(const QString &path, const QPointF &paperUnits)> pastePicture;
    std::function<bool(const QUrl &url)> openUrl; // the system's document opener
    std::function<bool(const QString &program)> startProgram; // the private-character editor
    std::function<void()> printLogSettings;                   // the print-log settings window
};

class MainWindow : public QWidget, public StartupView {
    Q_OBJECT
public:
    explicit MainWindow(Model &model, QWidget *parent = nullptr);
    ~MainWindow() override;

    MainWindowHooks &hooks() { return hooks_; }
    SheetView &sheetView() { return view_; }
    Model &model() { return model_; }
    void setPaths(const AppPaths &paths);
    const AppPaths &paths() const { return paths_; }

    // ---- commands ----
    // The one action of a command, shared by its menu entry and its buttons. Owned by the
    // window.
    QAction *command(Command id) const { return commands_->action(id); }
    // Gives a command its work: enables it, restores its normal tooltip, and runs the work
    // when the command is triggered, inside what the window does around it (taking the
    // always-on-top state away, showing the sheet after an open, refilling the lists after
    // a registry...). An empty work disables the command again.
    void provideCommand(Command id, std::function<void()> run);
    // The variant converter's result flag: it reports here whether it found a character with
    // variants; the window chooses its closing message by it.
    void setVariantsFound(bool found) { variantsFound_ = found; }
    // The variant table could not be read; that message is the only one.
    void setVariantTableMissing() { variantTableMissing_ = true; }

    // ---- actions of the window (also what the tests drive) ----
    // Applies a paper row with frame sizes reset; the frames keep their places while the
    // last pick was a Ctrl-only one in the paper picker.
    void choosePaper(int row);
    void choosePaperFromPicker(int row);
    void pickInscriptionRow(int row);
    void runCycleInk();
    void runOneTouchAdjust();
    void cycleMizuhiki();
    void setMizuhikiKind(MizuhikiKind kind);
    void toggleSimpleWrapping(bool on);
    void newSheet();
    void openManual();
    void settingsButtonReleased(Qt::KeyboardModifiers modifiers);
    void openFrameDialog(FrameSlot slot);
    void dispatchDroppedFiles(const QStringList &files, const QPointF &paperUnits);
    PaperPicker *openPaperPicker(bool fromButton = true);
    InscriptionPicker *openInscriptionPicker(bool fromButton = true);
    // Shows the sheet as it now stands (after a document was loaded, for instance).
    void showSheet();
    // Shows the inscription and name frames' texts in their boxes (the inscription's line
    // breaks as TABs) without typing them into the frames again.
    void showSheetTexts();
    // Re-runs the window layout.
    void relayout();
    // Shows the "画像調整" item exactly while the pasted picture is shown.
    void updatePictureItem();
    // Takes the always-on-top state away before a window is opened.
    void fNOTOPMOST();
    bool isTopmostNow() const { return topmostNow_; }
    int recordedPaperModifiers() const { return paperModifiers_; }

    // ---- start-up's window steps (main_window_startup.cpp) ----
    void setTitle(const QString &title) override;
    void hidePopupMenus() override;
    void setFrameTooltips(const std::array<QString, kFrameCount> &tips) override;
    void setVersionLabel(const QString &text) override;
    void setFaceLists(const QStringList &verticalFaces, const QStringList &endTextFaces,
                      const QString &defaultFace) override;
    void hideSimpleWrapping() override;
    void hidePrivateCharacterMenu() override;
    void applyOptions(const StartupOptions &options) override;
    bool showPaper(int row) override;
    bool showInscription(int row) override;
    bool showMizuhiki(MizuhikiKind kind) override;
    bool setListWindowPickers(bool on) override;
    bool setSizeScrollBar(bool on) override;

    // ---- elements the window's own helpers use (tests find the rest by object name) ----
    QComboBox *paperCombo() const { return paperCombo_; }
    QPlainTextEdit *nameBox() const { return nameBox_; }
    PreviewWidget *preview() const { return preview_; }

protected:
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void changeEvent(QEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the widgets and placing them: main_window_layout.cpp.
    void buildBanner();
    void buildLeftColumn();
    void buildMenus();
    void wireCommands();
    void wireSettingsWindows(); // settings_windows.cpp
    void showOnlySettingsEntry(Command id, const QPoint &at);
    void showInscriptionText(const QString &frameText);
    void showNameText(const QString &frameText);
    void inscriptionTyped(const QString &text, QObject *from);
    void nameTyped();
    void refreshPaperLabel();
    void refillPaperList();
    void refillInscriptionList();
    void afterFramesChanged();
    void setTopmost(bool on);
    bool keepsPlacement() const { return lastPaperFromPicker_ && paperModifiers_ == 2; }
    // The simple-wrapping check box shows the mode as it now is.
    void syncSimpleWrappingBox();
    double dpiScale() const;
    void showHighlight(QWidget *item);
    void restoreSettingsMenu();

    Model &model_;
    SheetView view_;
    AppPaths paths_;
    MainWindowHooks hooks_;
    CommandSet *commands_ = nullptr;
    StartupOptions options_;
    GlyphNotice glyphNotice_;

    bool echo_ = false;
    bool mirroring_ = false;
    bool alwaysOnTop_ = false;
    bool topmostNow_ = false;
    bool simpleWrappingHidden_ = false;
    bool privateMenuHidden_ = false;
    bool shownOnce_ = false;
    int paperModifiers_ = 0;
    bool lastPaperFromPicker_ = false;
    bool variantsFound_ = false;
    bool variantTableMissing_ = false;

    QWidget *banner_ = nullptr;
    QLabel *version_ = nullptr;
    QWidget *toolStrip_ = nullptr;
    QToolButton *supportButton_ = nullptr;
    QToolButton *settingsButton_ = nullptr;
    QWidget *menuBar_ = nullptr;
    MenuBarItem *mizuhikiItem_ = nullptr;
    MenuBarItem *pictureItem_ = nullptr;
    QCheckBox *simpleWrapping_ = nullptr;
    QWidget *highlight_ = nullptr;

    QLabel *paperHeading_ = nullptr;
    ClickLabel *paperLabel_ = nullptr;
    QToolButton *paperPickerButton_ = nullptr;
    QComboBox *paperCombo_ = nullptr;
    QLabel *inscriptionHeading_ = nullptr;
    QLineEdit *inscriptionEdit_ = nullptr;
    QToolButton *inscriptionPickerButton_ = nullptr;
    QComboBox *inscriptionCombo_ = nullptr;
    QLabel *nameHeading_ = nullptr;
    QPlainTextEdit *nameBox_ = nullptr;
    QPushButton *nameSearch_ = nullptr;
    QPushButton *variantSearch_ = nullptr;
    QPushButton *print_ = nullptr;
    QPushButton *printCompact_ = nullptr;

    PreviewWidget *preview_ = nullptr;
    SizePanel *sizePanel_ = nullptr;
    FrameEditDialog *frameDialog_ = nullptr;

    QMenu *settingsMenu_ = nullptr;
    QAction *privateSeparator_ = nullptr;
    QAction *privateMenuAction_ = nullptr;
    QMenu *mizuhikiMenu_ = nullptr;
};

} // namespace ozn
