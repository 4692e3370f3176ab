#pragma once
// The main window: the left column (paper, inscription, name, helper and print buttons),
// the banner with the toolbar and the menu bar, and the live preview of the one sheet.
// It owns no drawing or layout of its own: every edit writes the model, then asks the
// engine (through SheetView) to lay out and place again.
#include "editor/frame_dialog.h"
#include "editor/preview_widget.h"
#include "editor/sheet_view.h"
#include "editor/size_panel.h"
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

// Commands whose windows belong to other parts of the program. An empty one does nothing.
struct MainWindowHooks {
    std::function<void()> openDocument;        // 開く: the file window, then the sheet shown
    std::function<void()> saveDocument;        // 保存
    std::function<void()> paperRegistry;
    std::function<void()> inscriptionRegistry;
    std::function<void()> basicSettings;
    std::function<void()> frameLayoutSettings;
    std::function<void()> printRun;
    std::function<void()> nameSearch;
    // The variant converter on the name; true when a character with variants was found.
    std::function<bool(const QString &name)> variantSearch;
    std::function<void()> privateCharacters;   // the list of private-use characters
    std::function<void(int index)> endTextDialog;
    std::function<void(const QPoint &globalPos)> pictureMenu;
    std::function<void(const QString &csvPath)> importCsv;
    std::function<void(const QString &path, const QPointF &paperUnits)> pastePicture;
    std::function<bool(const QUrl &url)> openUrl; // the system's document opener
    std::function<bool(const QString &program)> startProgram; // the private-character editor
};

// A text item of the menu bar: acts when a mouse button is released on it.
class MenuBarItem : public QLabel {
    Q_OBJECT
public:
    MenuBarItem(const QString &text, QWidget *parent);
signals:
    void released(Qt::MouseButton button, const QPoint &globalPos);
protected:
    void mouseReleaseEvent(QMouseEvent *) override;
};

// A label that reports clicks and double clicks (the list-window paper label).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent *) override;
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

    // ---- actions of the window (also what the tests drive) ----
    void choosePaper(int row, bool keepPlaces = false);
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
    void variantButton();
    void dispatchDroppedFiles(const QStringList &files, const QPointF &paperUnits);
    PaperPicker *openPaperPicker(bool fromButton = true);
    InscriptionPicker *openInscriptionPicker(bool fromButton = true);
    // Shows the sheet as it now stands (after a document was loaded, for instance).
    void showSheet();
    // Re-runs the window layout.
    void relayout();
    // Takes the always-on-top state away before a window is opened.
    void fNOTOPMOST();
    bool isTopmostNow() const { return topmostNow_; }
    int recordedPaperModifiers() const { return paperModifiers_; }
    bool echoGuard() const { return echo_; }

    // ---- start-up's window steps ----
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

    // ---- elements ----
    QLabel *versionLabel() const { return version_; }
    ClickLabel *paperLabel() const { return paperLabel_; }
    QComboBox *paperCombo() const { return paperCombo_; }
    QLineEdit *inscriptionEdit() const { return inscriptionEdit_; }
    QComboBox *inscriptionCombo() const { return inscriptionCombo_; }
    QPlainTextEdit *nameBox() const { return nameBox_; }
    PreviewWidget *preview() const { return preview_; }
    SizePanel *sizePanel() const { return sizePanel_; }
    FrameEditDialog *frameDialog() const { return frameDialog_; }
    QCheckBox *simpleWrappingBox() const { return simpleWrapping_; }
    MenuBarItem *menuItem(int i) const { return menuItems_[i]; } // 0 ink .. 4 picture
    QToolButton *toolButton(int i) const { return tools_[i]; }   // 新規 開く 保存 support 説明書 設定
    QPushButton *printButton() const { return print_; }
    QPushButton *compactPrintButton() const { return printCompact_; }
    QPushButton *nameSearchButton() const { return nameSearch_; }
    QPushButton *variantSearchButton() const { return variantSearch_; }
    QToolButton *paperPickerButton() const { return paperPickerButton_; }
    QToolButton *inscriptionPickerButton() const { return inscriptionPickerButton_; }
    QMenu *settingsMenu() const { return settingsMenu_; }
    QMenu *mizuhikiMenu() const { return mizuhikiMenu_; }
    QWidget *highlight() const { return highlight_; }

protected:
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void changeEvent(QEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBanner();
    void buildLeftColumn();
    void buildMenus();
    void showInscriptionText(const QString &frameText);
    void showNameText(const QString &frameText);
    void inscriptionTyped(const QString &text, QObject *from);
    void nameTyped();
    void refreshPaperLabel();
    void refillPaperList();
    void refillInscriptionList();
    void afterFramesChanged();
    void updatePictureItem();
    void setTopmost(bool on);
    double dpiScale() const;
    void showHighlight(QWidget *item);
    void restoreSettingsMenu();

    Model &model_;
    SheetView view_;
    AppPaths paths_;
    MainWindowHooks hooks_;
    StartupOptions options_;

    bool echo_ = false;
    bool mirroring_ = false;
    bool alwaysOnTop_ = false;
    bool topmostNow_ = false;
    bool simpleWrappingHidden_ = false;
    bool privateMenuHidden_ = false;
    bool shownOnce_ = false;
    int paperModifiers_ = 0;
    bool lastPaperFromPicker_ = false;

    QWidget *banner_ = nullptr;
    QLabel *version_ = nullptr;
    QWidget *toolStrip_ = nullptr;
    QToolButton *tools_[6] = {};
    QWidget *menuBar_ = nullptr;
    MenuBarItem *menuItems_[5] = {};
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
