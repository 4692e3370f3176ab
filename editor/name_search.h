#pragma once
// The name helper "お助け入力": the user spells the reading of a name on an on-screen kana
// keyboard and picks the written name from the names whose readings begin with it.
#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;

namespace ozn {

inline const QString kNameTableFile = QStringLiteral("name_db.csv");

// The name table: every line of the file, in file order, with the small half-width kana
// ｬ ｭ ｮ ｯ folded into ﾔ ﾕ ﾖ ﾂ. A line is the written name, then ",reading" once per reading.
struct NameTable {
    QStringList lines;
};

// Folds the small kana of one table line.
QString foldNameTableLine(QString line);
NameTable nameTableFromLines(QStringList lines);
// Reads the table file (code page 932); a missing file gives an empty table.
NameTable loadNameTable(const QString &path, bool *opened = nullptr);

// The search key of a typed reading: a comma, then the reading as half-width katakana with
// the voiced marks split off ("゛" and "゜" typed alone become ﾞ and ﾟ). Small kana stay.
QString nameSearchKey(const QString &reading);
// The written names of every line holding the key of the reading, once per line, in table
// order. An empty reading finds nothing.
QStringList searchNames(const NameTable &table, const QString &reading);

// Puts a picked name into the name box: a new last line when the box holds text, else the
// box's whole text.
void addNameLine(QPlainTextEdit *nameBox, const QString &name);

// The kana keys in keyboard order: あいうえお … わをん, then ゛ and ゜.
const QStringList &nameSearchKeys();

class NameSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit NameSearchDialog(NameTable table, QWidget *parent = nullptr);

    const NameTable &table() const { return table_; }
    // The names listed now.
    QStringList results() const;
    // Appends a key's character to the reading.
    void pressKey(const QString &key);
    void deleteLast();
    void restart();
    // Hands the listed name at row on (namePicked) and empties the reading.
    void pick(int row);

signals:
    // A name the user picked; the main window puts it into its name box (addNameLine).
    void namePicked(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readingChanged(const QString &reading);

    NameTable table_;
    QLineEdit *reading_ = nullptr;
    QListView *list_ = nullptr;
    QStringListModel *results_ = nullptr;
    QPushButton *deleteOne_ = nullptr;
    QPushButton *restart_ = nullptr;
};

} // namespace ozn
