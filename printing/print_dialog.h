#pragma once
// The print dialog "印刷": printer, paper feed, position adjustments, strip and copies, with
// the page previewed as it will come out. Each paper brings back its own settings through
// its printer profile. The dialog lives for the whole run; closing it only hides it.
#include "engine/frame_layout.h"
#include "engine/pictures.h"
#include "engine/preview.h"
#include "engine/surface.h"
#include "printing/print_log.h"
#include "sheet/model.h"
#include "sheet/startup.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QToolButton;

namespace ozn {

// How the dialog was closed.
enum class PrintOutcome { Print = 0, Cancel = 1, ImageFile = 2, PdfFile = 3 };
enum class ProfileSource { Current, Startup };

inline const QString kPrintCaption = QStringLiteral("印刷");
inline const QString kNoPrinterMessage =
    QStringLiteral("プリンタが接続されていないか、プリンタドライバがインストールされていません");
inline const QString kPrinterFixedMarker = QStringLiteral("Op_prtfix.txt");

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog edits the model's print options directly and draws its preview from the
    // main window's preview geometry.
    PrintDialog(Model &model, Preview &preview, const LayoutEnv &env, QWidget *parent = nullptr);
    ~PrintDialog() override;

    // Folders for the last-printer file, the marker file and the pictures; then prepare().
    void setPaths(const AppPaths &paths);
    const AppPaths &paths() const { return paths_; }
    // Preparing, once per run: the printer list, the last printer and paper, the
    // adjustment lists, the model's print options into the controls.
    void prepare();
    bool isPrepared() const { return prepared_; }
    // False when no printer is listed.
    bool hasPrinters() const;
    // The controls from the model's print options, which others may have set (a record's
    // copies, the settings file); the printer and the paper choice stay.
    void syncFromOptions();
    // While a batch hand-off runs, the profile's mizuhiki column is not applied.
    void setBatchMode(bool on) { batchMode_ = on; }

    // ---- operations ----
    void choosePrinter(const QString &name);
    void fillPaperChoices();
    void applyProfile(ProfileSource which);
    void storeProfile();
    // Draws the page raster again and shows it in the preview box.
    void redrawPreview();
    // A redraw as an option change asks for it: at once, or at the end of a batch.
    void requestRedraw();
    // Option changes made while one of these lives are drawn once, when the last one ends.
    class RedrawBatch {
    public:
        explicit RedrawBatch(PrintDialog &dialog) : dialog_(dialog) { ++dialog_.deferRedraw_; }
        ~RedrawBatch()
        {
            if (--dialog_.deferRedraw_ == 0 && dialog_.redrawPending_) dialog_.redrawPreview();
        }
        RedrawBatch(const RedrawBatch &) = delete;
        RedrawBatch &operator=(const RedrawBatch &) = delete;

    private:
        PrintDialog &dialog_;
    };
    // "印刷部数" (after printing, and a record's copies).
    void setCopies(const QString &copies);
    // The strip options are offered for a tanzaku only; hidden, the strip is switched off.
    void offerStrip(bool offered);
    void setPaperName(const QString &name);
    // Shows the dialog modally; returns how it was closed.
    PrintOutcome showModal();
    // The closing steps of the three buttons.
    void closePrintDialog(PrintOutcome outcome);
    PrintOutcome outcome() const { return outcome_; }

    // The page raster as last drawn (image export, tests).
    const PageRaster &pageRaster() const { return raster_; }
    int previewRenders() const { return renders_; }
    // The program's printer as a printer object, with what "…" set on it.
    QPrinter &printer();
    Model &model() { return model_; }
    Preview &sheetPreview() { return pv_; }
    const EngineResources &resources() const { return res_; }
    const LayoutEnv &layoutEnv() const { return env_; }

    // What the print log records of the dialog now: its settings, and its picture when they
    // ask for a log.
    PrintLogShot printLogShot();
    // Runs the print log while the dialog closes: the real log unless replaced.
    std::function<void(PrintDialog &)> takePrintLog;
    // "印刷開始" prints through this first, while the dialog is still on screen: false when
    // nothing went out (the user has been told), and the dialog then stays open with no log
    // taken and no profile stored. Without it the dialog just closes.
    std::function<bool()> printNow;

    // The direction label for the two check boxes.
    static QString orientationLabel(bool orientationChanged, bool preview180);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void loadOptions();
    void choosePrinterFromList(int index);
    void paperChoiceChanged(int index);
    void setRedBackground(bool red);
    void updateOrientationLabel();
    void stepField(QLineEdit *field, int delta, int minimum);
    void tagCountEdited(const QString &text);
    void showOptionsPanel(bool on);
    void finishClosing(PrintOutcome outcome);
    void normaliseCounts();
    void writeLastPrinter();

    Model &model_;
    Preview &pv_;
    const LayoutEnv &env_;
    AppPaths paths_;
    EngineResources res_;
    PageRaster raster_;
    std::unique_ptr<QPrinter> printer_;
    QList<int> paperCodes_; // the paper numbers of the listed papers, in list order
    PrintOutcome outcome_ = PrintOutcome::Cancel;
    bool prepared_ = false;
    bool batchMode_ = false;
    int deferRedraw_ = 0;     // > 0 while several options change together
    bool redrawPending_ = false;
    int renders_ = 0;

    QComboBox *printerList_ = nullptr;
    QToolButton *properties_ = nullptr;
    QCheckBox *laser_ = nullptr;
    QCheckBox *colourMode_ = nullptr;
    QCheckBox *monoMode_ = nullptr;
    QComboBox *paperList_ = nullptr;
    QCheckBox *manualTray_ = nullptr;
    QComboBox *left_ = nullptr;
    QComboBox *top_ = nullptr;
    QCheckBox *mizuhiki_ = nullptr;
    QCheckBox *strip_ = nullptr;
    QLabel *tagLabel_ = nullptr;
    QLineEdit *tagCount_ = nullptr;
    QToolButton *tagUp_ = nullptr;
    QToolButton *tagDown_ = nullptr;
    QCheckBox *orientation_ = nullptr;
    QPushButton *optionsButton_ = nullptr;
    QLabel *paperName_ = nullptr;
    QFrame *previewFrame_ = nullptr;
    QLabel *previewPicture_ = nullptr;
    QLabel *orientationLabel_ = nullptr;
    QPushButton *imageButton_ = nullptr;
    QLineEdit *copies_ = nullptr;
    QToolButton *copiesUp_ = nullptr;
    QToolButton *copiesDown_ = nullptr;
    QPushButton *printButton_ = nullptr;
    QPushButton *cancelButton_ = nullptr;
    QWidget *leftColumn_ = nullptr;
    QFrame *optionsPanel_ = nullptr;
    QCheckBox *preview180_ = nullptr;
    QCheckBox *resetCopies_ = nullptr;
    QCheckBox *copiesByRepeat_ = nullptr;
    QPushButton *startupProfile_ = nullptr;
    QToolButton *optionsClose_ = nullptr;
};

} // namespace ozn
