/*
 * Finds written names by the beginning of their reading and runs the dialog in which that reading
 * is spelled. Table lines are folded once when loaded, and a typed reading becomes a key in the
 * same half-width katakana, so a search is a plain substring test on each line. In the dialog the
 * kana keys, the two delete buttons and typing all just change the reading box, whose change
 * signal starts the search and fills the list. A pick sends the name out as a signal and empties
 * the reading, but leaves the list for further picks.
 */
#include "editor/name_search.h"

#include "common/textfile.h"
#include "common/widths.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace ozn {

// The on-screen keyboard has no small kana, so a reading like きょう is spelled きよう. Folding ｷｮｳ to
// ｷﾖｳ in the table lets the two meet.
QString foldNameTableLine(QString line)
{
    for (QChar &c : line) {
        switch (c.unicode()) {
        case 0xFF6C: c = QChar(0xFF94); break; // ｬ -> ﾔ
        case 0xFF6D: c = QChar(0xFF95); break; // ｭ -> ﾕ
        case 0xFF6E: c = QChar(0xFF96); break; // ｮ -> ﾖ
        case 0xFF6F: c = QChar(0xFF82); break; // ｯ -> ﾂ
        default: break;
        }
    }
    return line;
}

NameTable nameTableFromLines(QStringList lines)
{
    for (QString &line : lines) line = foldNameTableLine(std::move(line));
    return NameTable{std::move(lines)};
}

NameTable loadNameTable(const QString &path, bool *opened)
{
    TextReadResult read = readTextLines(path, TextDecoding::Utf8OrCp932);
    // Lets the caller tell a file that could not be opened from one without lines.
    if (opened) *opened = read.opened;
    return nameTableFromLines(std::move(read.lines));
}

// The leading comma ties the key to the start of a reading: さと gives ",ｻﾄ", which is found in
// "佐藤,ｻﾄｳ" but not in "伊里,ｲｻﾄ". As voiced marks are characters of their own, か also finds readings
// that begin with ｶﾞ.
QString nameSearchKey(const QString &reading)
{
    return QLatin1Char(',') + toHalfWidth(hiraganaToKatakana(reading));
}

QStringList searchNames(const NameTable &table, const QString &reading)
{
    QStringList found;
    if (reading.isEmpty()) return found;
    const QString key = nameSearchKey(reading);
    for (const QString &line : table.lines) {
        if (!line.contains(key)) continue;
        // The key holds a comma, so a matching line has one and indexOf() cannot fail here. A line
        // with several matching readings still gives its name once, but the same name on two lines
        // is listed twice.
        found.append(line.left(line.indexOf(QLatin1Char(','))));
    }
    return found;
}

// With 佐藤 in the box, picking 鈴木 gives two lines, 佐藤 and 鈴木. Setting the whole text puts the
// cursor at the start, so it is moved to the end for further typing.
void addNameLine(QPlainTextEdit *nameBox, const QString &name)
{
    const QString now = nameBox->toPlainText();
    nameBox->setPlainText(now.isEmpty() ? name : now + QLatin1Char('\n') + name);
    nameBox->moveCursor(QTextCursor::End);
}

// Built once, on first use. The 48 keys must stay in the order and number that keyPlaces()
// assumes, because the dialog pairs the two lists by index.
const QStringList &nameSearchKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        const QString kana = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねの"
                                            "はひふへほまみむめもやゆよらりるれろわをん゛゜");
        for (QChar c : kana) out.append(QString(c));
        return out;
    }();
    return keys;
}

namespace {

// Where a key sits: the kana table's columns run from right to left, each from the top;
// the two marks get a column of their own at the left.
struct KeyPlace {
    int row;
    int column; // 0 is the leftmost
};

QList<KeyPlace> keyPlaces()
{
    // Letters per column: あ か さ た な は ま や ら わ, then the marks.
    const int perColumn[] = {5, 5, 5, 5, 5, 5, 5, 3, 5, 3, 2};
    constexpr int columns = int(std::size(perColumn));
    QList<KeyPlace> places;
    // Columns are counted from the right: with 11 of them, あ lands in column 10 and the marks in
    // column 0. Key 35, や, is the first of the eighth group and gets row 0, column 3. The counts
    // must add up to the 48 keys, or the constructor would index past the end.
    for (int col = 0; col < columns; ++col)
        for (int row = 0; row < perColumn[col]; ++row) places.append({row, columns - 1 - col});
    return places;
}

} // namespace

NameSearchDialog::NameSearchDialog(NameTable table, QWidget *parent)
    : QDialog(parent), table_(std::move(table))
{
    setObjectName(QStringLiteral("FormNAMESEARCH"));
    setWindowTitle(QStringLiteral("お助け入力"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    QFont big = font();
    big.setPointSize(20);

    auto *readingLabel = new QLabel(QStringLiteral("読み"), this);
    reading_ = new QLineEdit(this);
    reading_->setObjectName(QStringLiteral("readingBox"));
    reading_->setFont(big);
    reading_->setToolTip(QStringLiteral("下のかなボタンで名前の読みを入力します"));
    deleteOne_ = new QPushButton(QStringLiteral("一つ消す"), this);
    deleteOne_->setObjectName(QStringLiteral("buttonDeleteOne"));
    restart_ = new QPushButton(QStringLiteral("やり直し"), this);
    restart_->setObjectName(QStringLiteral("buttonRestart"));
    for (QPushButton *b : {deleteOne_, restart_}) {
        // Otherwise Enter in the reading box would press one of these buttons, as dialogs do with
        // auto-default buttons, and delete what was typed.
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(readingLabel);
    top->addWidget(reading_, 1);
    top->addWidget(deleteOne_);
    top->addWidget(restart_);

    auto *keyboard = new QGridLayout;
    keyboard->setSpacing(3);
    QFont keyFont = font();
    keyFont.setPointSize(16);
    const QStringList &keys = nameSearchKeys();
    const QList<KeyPlace> places = keyPlaces();
    for (int i = 0; i < keys.size(); ++i) {
        auto *b = new QPushButton(keys[i], this);
        b->setObjectName(QStringLiteral("kana_%1").arg(i));
        b->setFont(keyFont);
        b->setFixedSize(46, 46);
        b->setAutoDefault(false);
        // A click on a key leaves the keyboard focus where it was, for instance in the reading
        // box.
        b->setFocusPolicy(Qt::NoFocus);
        const QString key = keys[i];
        connect(b, &QPushButton::clicked, this, [this, key] { pressKey(key); });
        keyboard->addWidget(b, places[i].row, places[i].column);
    }

    results_ = new QStringListModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("resultList"));
    list_->setModel(results_);
    list_->setFont(big);
    list_->setFlow(QListView::TopToBottom);
    // Together with the top-to-bottom flow this fills one column after another instead of a single
    // long one.
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    // Items of a string list model are editable, so a double click could otherwise change a name
    // in the list.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumHeight(200);
    list_->setToolTip(QStringLiteral("名前をクリックすると、お名前欄に入ります"));
    list_->installEventFilter(this);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &i) { pick(i.row()); });

    auto *hint = new QLabel(QStringLiteral("読みの初めの何文字かを入力すると、その読みで始まる名前が出ます。"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(keyboard);
    layout->addWidget(hint);
    layout->addWidget(list_, 1);
    resize(640, 560);

    // Connected last, when the list and its model, which readingChanged() uses, exist.
    connect(reading_, &QLineEdit::textChanged, this, &NameSearchDialog::readingChanged);
    connect(deleteOne_, &QPushButton::clicked, this, &NameSearchDialog::deleteLast);
    connect(restart_, &QPushButton::clicked, this, &NameSearchDialog::restart);
}

QStringList NameSearchDialog::results() const { return results_->stringList(); }

// Adds at the end wherever the cursor stands; setting the text starts the search.
void NameSearchDialog::pressKey(const QString &key) { reading_->setText(reading_->text() + key); }

void NameSearchDialog::deleteLast()
{
    QString text = reading_->text();
    if (text.isEmpty()) return;
    // A character beyond the BMP goes as a whole.
    const bool pair = text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate();
    text.chop(pair ? 2 : 1);
    reading_->setText(text);
}

void NameSearchDialog::restart() { reading_->clear(); }

void NameSearchDialog::readingChanged(const QString &reading)
{
    // An emptied reading keeps the list, so the names stay after a pick.
    if (reading.isEmpty()) return;
    const QStringList names = searchNames(table_, reading);
    // Columns as wide as the longest name found, so that no name is cut short.
    qsizetype longest = 2;
    // Sizes count UTF-16 units, so a character beyond the BMP counts as two and makes the column
    // wider, never too narrow. The start value of 2 keeps short results from making tiny cells.
    for (const QString &name : names) longest = std::max(longest, name.size());
    const QFontMetrics fm(list_->font());
    // Measures a run of full-width characters as long as the longest name, plus 16 pixels across
    // and 8 down as spacing.
    list_->setGridSize(QSize(fm.horizontalAdvance(QString(longest, QChar(0x6F22))) + 16, fm.height() + 8));
    results_->setStringList(names);
    if (results_->rowCount() > 0) list_->scrollToTop();
}

void NameSearchDialog::pick(int row)
{
    if (row < 0 || row >= results_->rowCount()) return;
    // The name is read before the reading is cleared. Clearing calls readingChanged() with an
    // empty text, which returns early, so the list and its rows remain.
    emit namePicked(results_->index(row).data().toString());
    reading_->clear();
}

bool NameSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter picks only when a name is current; a new search resets the model and with it the
        // current item. Returning true keeps the key from the list and the dialog.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentIndex().isValid()) {
            pick(list_->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ozn
