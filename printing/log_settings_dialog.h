#pragma once
// The print-log settings window "印刷ログ設定": whether each print saves a picture of the
// print dialog and whether it prints it, and on which printer. Closing it in any way
// writes the settings file.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;

namespace ozn {

class LogSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit LogSettingsDialog(const QString &settingsFolder, QWidget *parent = nullptr);

    // Reads the settings file and lists the printers; then shows the window modally.
    int exec() override;
    void load();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void save();

    QString settingsFolder_;
    QCheckBox *savePicture_ = nullptr;
    QCheckBox *printPage_ = nullptr;
    QComboBox *printers_ = nullptr;
    bool saved_ = false;
};

} // namespace ozn
