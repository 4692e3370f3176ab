#pragma once
// The variant converter "異体字変換": walks through the name character by character and, for
// each character that has variant forms in the variant table, offers up to six of them.
#include <QDialog>
#include <QStringList>
#include <array>

class QPlainTextEdit;
class QPushButton;

namespace ozn {

class NameMarks;

inline const QString kVariantTableFile = QStringLiteral("ijitai_db.csv");
inline constexpr int kVariantCandidates = 6;

// The variant table: one group of interchangeable characters per line, in file order,
// empty lines left out.
struct VariantTable {
    QStringList lines;
};

VariantTable variantTableFromLines(const QStringList &lines);
// Reads the table file (code page 932, or UTF-8 with or without its byte-order mark); a
// missing file gives an empty table.
VariantTable loadVariantTable(const QString &path, bool *opened = nullptr);

// The characters of a text, a character beyond the BMP (a surrogate pair) as one.
QStringList textCharacters(const QString &text);
// The length in UTF-16 units of the character starting at pos (0 at the end).
int characterLength(const QString &text, int pos);
// The index of the last line holding the character, or -1.
int findVariantLine(const VariantTable &table, const QString &character);
// The candidates a line offers: its first six characters.
QStringList variantCandidates(const QString &line);

class VariantSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit VariantSearchDialog(VariantTable table, QWidget *parent = nullptr);

    const VariantTable &table() const { return table_; }
    // The name frame's face: the candidates then show each character as it will print, and
    // the text marks variant forms and characters from other faces (name_marks.h).
    void setFace(const QString &faceName, bool bold);
    void setTable(VariantTable table) { table_ = std::move(table); }

    // Takes the name, clears the result flag and reviews from the first character. True
    // when the review waits for the user at a character with variants; false when it ran
    // to the end at once.
    bool begin(const QString &text);
    // The converter's text, with the chosen variants.
    QString text() const { return text_; }
    // 0 until a character with variants is met during a review; then the number (from 1)
    // of the last table line found.
    int resultFlag() const { return resultFlag_; }
    bool reviewing() const { return reviewing_; }
    int reviewPosition() const { return position_; }
    // The captions of the candidate buttons shown now.
    QStringList candidates() const;

    // A candidate button (0..5): replaces the character under review and goes on.
    void choose(int index);
    // "変換しない": goes on with the next character.
    void keep();
    // A click into the text: the review goes on from there.
    void reviewFrom(int position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Steps 2 to 4 of the walk, from position_: stops at a character with variants or ends.
    void review();
    void endReview();
    void showCandidates(const QStringList &chars);

    VariantTable table_;
    QString face_;
    bool bold_ = false;
    QString text_;
    int position_ = 0;
    int resultFlag_ = 0;
    bool reviewing_ = false;

    QPlainTextEdit *textBox_ = nullptr;
    std::array<QPushButton *, kVariantCandidates> candidates_{};
    QPushButton *keep_ = nullptr;
    NameMarks *marks_ = nullptr;
};

} // namespace ozn
