#pragma once
// The private-use character list "登録済み外字": the user-defined area of the Japanese code
// page (U+E000 to U+E757) in eight columns; the picked character goes in at the caret of
// the name box.
#include <QDialog>

class QPlainTextEdit;
class QTableWidget;

namespace ozn {

inline constexpr char16_t kFirstPrivateCharacter = 0xE000;
inline constexpr int kPrivateCharacterCount = 1880; // lead bytes F0..F9, 188 trail bytes each
inline constexpr int kPrivateCharacterColumns = 8;

// Inserts text at the caret of the box: the text before the caret, the inserted text, the
// text after it (a selection is kept, not replaced); the caret ends after the insertion.
void insertAtCaret(QPlainTextEdit *box, const QString &text);

class PrivateCharacterDialog : public QDialog {
    Q_OBJECT
public:
    // faceName: the face the characters are drawn in (the name frame's).
    explicit PrivateCharacterDialog(const QString &faceName, QWidget *parent = nullptr);

    QTableWidget *list() const { return list_; }
    // The face the characters are drawn in.
    QString faceName() const { return faceName_; }
    // Hands the character at index (0 is U+E000) on (characterPicked) and closes.
    void insertCharacter(int index);

signals:
    // The character the user picked; the main window inserts it at its name box's caret.
    void characterPicked(const QString &character);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString faceName_;
    QTableWidget *list_ = nullptr;
};

} // namespace ozn
