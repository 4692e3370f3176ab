/*
 * Shows a run of private-use characters in a table and hands on the one the user picks. Cell and
 * character are tied by index = row * columns + column, counted from the first code point; filling
 * the table, clicking and the Enter key all rely on it. Both ways of picking end in
 * insertCharacter(), which emits the character and closes the dialog. The dialog does not touch a
 * text box itself; insertAtCaret() is the separate helper for that.
 */
#include "editor/private_characters.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ozn {

void insertAtCaret(QPlainTextEdit *box, const QString &text)
{
    // textCursor() returns a copy, so the edited cursor must be set back for the caret to move.
    // Dropping the selection first keeps insertText() from replacing it: with "bc" selected in
    // "abcd" and the caret after c, inserting X gives "abcXd".
    QTextCursor c = box->textCursor();
    c.clearSelection();
    c.insertText(text);
    box->setTextCursor(c);
}

namespace {

// Draws each cell's character in the list's face only: private-use glyphs differ from face
// to face, so a fallback face would show the wrong character. Where the face has no glyph,
// the code point is drawn small and grey instead.
class PrivateCharacterDelegate : public QStyledItemDelegate {
public:
    PrivateCharacterDelegate(const QFont &face, QObject *parent)
        : QStyledItemDelegate(parent), face_(face), raw_(QRawFont::fromFont(face))
    {
        // Keeps Qt from borrowing a missing glyph from another font when the text is drawn. raw_
        // answers whether the face has the glyph, and face_ does the drawing.
        face_.setStyleStrategy(QFont::NoFontMerging);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        // Fills opt.text from the model, so the character can be read only after this call.
        initStyleOption(&opt, index);
        const QString character = opt.text;
        opt.text.clear();
        // Background and selection only; the character is drawn below.
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, widget);
        const bool selected = opt.state & QStyle::State_Selected;
        p->save();
        // Looking at the first UTF-16 unit is enough, because the listed code points all fit in a
        // single one.
        if (raw_.isValid() && !character.isEmpty() && raw_.supportsCharacter(character.at(0))) {
            p->setFont(face_);
            p->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            p->drawText(opt.rect, Qt::AlignCenter, character);
        } else {
            QFont small = opt.font;
            // Three quarters of the view's size but at least 6 points: 12 gives 9, while 7 would
            // give 5.25 and is raised to 6. The minimum also covers a font set in pixels, whose
            // point size is reported as -1.
            small.setPointSizeF(std::max(6.0, opt.font.pointSizeF() * 0.75));
            p->setFont(small);
            p->setPen(selected ? opt.palette.color(QPalette::HighlightedText) : QColor(140, 140, 140));
            p->drawText(opt.rect, Qt::AlignCenter,
                        QString::number(character.isEmpty() ? 0 : character.at(0).unicode(), 16).toUpper());
        }
        p->restore();
    }

private:
    QFont face_;
    QRawFont raw_;
};

} // namespace

PrivateCharacterDialog::PrivateCharacterDialog(const QString &faceName, QWidget *parent)
    : QDialog(parent), faceName_(faceName)
{
    setObjectName(QStringLiteral("FormGaiji"));
    setWindowTitle(QStringLiteral("登録済み外字"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    QFont face(faceName);
    face.setPointSize(20);

    // Division rounded up, so a last row that is only partly filled would still exist. For 1880
    // characters in 8 columns this gives 235 rows, and the last index, 1879, falls in row 234,
    // column 7.
    constexpr int rows = (kPrivateCharacterCount + kPrivateCharacterColumns - 1) / kPrivateCharacterColumns;
    list_ = new QTableWidget(rows, kPrivateCharacterColumns, this);
    list_->setObjectName(QStringLiteral("privateCharacterList"));
    // A view does not take ownership of its delegate, so the list is given as parent to have it
    // deleted.
    list_->setItemDelegate(new PrivateCharacterDelegate(face, list_));
    list_->horizontalHeader()->hide();
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->horizontalHeader()->setDefaultSectionSize(56);
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(48);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < kPrivateCharacterCount; ++i) {
        const QString character(QChar(char16_t(kFirstPrivateCharacter + i)));
        auto *item = new QTableWidgetItem(character);
        // Written as four hexadecimal digits; upper case is applied to the whole text, so index 10
        // reads U+E00A.
        item->setToolTip(QStringLiteral("U+%1").arg(int(kFirstPrivateCharacter) + i, 4, 16, QLatin1Char('0')).toUpper());
        list_->setItem(i / kPrivateCharacterColumns, i % kPrivateCharacterColumns, item);
    }
    // Return and Enter reach the list, which has the focus, before the dialog, so they have to be
    // caught there.
    list_->installEventFilter(this);
    connect(list_, &QTableWidget::cellClicked, this,
            [this](int row, int column) { insertCharacter(row * kPrivateCharacterColumns + column); });
    // With a current cell from the start, Enter works before any cell has been clicked.
    list_->setCurrentCell(0, 0);

    auto *hint = new QLabel(QStringLiteral("文字をクリックすると、お名前欄のカーソルの位置に入ります。"), this);
    hint->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(list_, 1);
    // The horizontal scroll bar is off, so the dialog must open wide enough for all columns: 8 *
    // 56 = 448 pixels, plus the vertical bar, the list's frame and the layout margins. The 56 must
    // match the section size set above.
    const int width = 56 * kPrivateCharacterColumns + list_->verticalScrollBar()->sizeHint().width() +
                      2 * list_->frameWidth() + layout->contentsMargins().left() + layout->contentsMargins().right();
    resize(width, 520);
}

void PrivateCharacterDialog::insertCharacter(int index)
{
    // An index outside the table does nothing, and the dialog stays open.
    if (index < 0 || index >= kPrivateCharacterCount) return;
    // Emitted before done(), so directly connected receivers have the character before the dialog
    // closes.
    emit characterPicked(QString(QChar(char16_t(kFirstPrivateCharacter + index))));
    done(QDialog::Accepted);
}

bool PrivateCharacterDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex i = list_->currentIndex();
            // Row 2, column 3 gives 2 * 8 + 3 = 19, which is U+E013.
            if (i.isValid()) insertCharacter(i.row() * kPrivateCharacterColumns + i.column());
            // The key is consumed even without a valid cell, so neither the table nor the dialog
            // acts on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ozn
