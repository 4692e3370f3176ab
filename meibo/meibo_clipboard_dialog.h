#pragma once
// The clipboard import window: the clipboard's text, TABs already made commas, in one
// editable box, imported with "インポート実行" or dropped with "キャンセル".
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace ozn {

class ClipboardImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ClipboardImportDialog(const QString &text, QWidget *parent = nullptr);
    QString text() const;

private:
    QPlainTextEdit *edit_ = nullptr;
    QPushButton *run_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// The clipboard's text as the window shows it: every TAB becomes ",".
QString clipboardImportText(const QString &clipboard);
// True when nothing but spaces (half- and full-width) and line ends is left.
bool isBlankImportText(const QString &text);

} // namespace ozn
