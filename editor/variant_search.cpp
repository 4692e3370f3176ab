/*
 * Walks a cursor, position_, through a copy of the name and halts at each character the table
 * knows, until the user replaces it, keeps it or clicks elsewhere. begin starts the walk; choose,
 * keep and reviewFrom move position_ and re-enter review, which either shows candidates or ends
 * the walk. Positions are UTF-16 units throughout, so each step is measured with characterLength.
 * The text box only mirrors text_, which holds the result.
 */
#include "editor/variant_search.h"

#include "common/textfile.h"
#include "editor/name_marks.h"
#include "engine/face_fallback.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ozn {

// Indexes into the table count only the lines kept here, so they can differ from line numbers in
// the file.
VariantTable variantTableFromLines(const QStringList &lines)
{
    VariantTable table;
    for (const QString &line : lines)
        if (!line.isEmpty()) table.lines.append(line);
    return table;
}

VariantTable loadVariantTable(const QString &path, bool *opened)
{
    const TextReadResult read = readTextLines(path, TextDecoding::Utf8OrCp932);
    if (opened) *opened = read.opened;
    return variantTableFromLines(read.lines);
}

int characterLength(const QString &text, int pos)
{
    if (pos < 0 || pos >= text.size()) return 0;
    // A lone surrogate counts as one unit, so loops that add this length always advance inside the
    // text. Only a position outside it gives 0.
    if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate()) return 2;
    return 1;
}

QStringList textCharacters(const QString &text)
{
    QStringList out;
    for (int i = 0; i < text.size();) {
        const int n = characterLength(text, i);
        out.append(text.mid(i, n));
        i += n;
    }
    return out;
}

int findVariantLine(const VariantTable &table, const QString &character)
{
    // An empty string is contained in every line and would otherwise match the last one.
    if (character.isEmpty()) return -1;
    for (qsizetype i = table.lines.size() - 1; i >= 0; --i)
        if (table.lines[i].contains(character)) return int(i);
    return -1;
}

// Counts whole characters, not units. The character looked up is offered too if it is among the
// first six, but a line found through its eighth character does not offer that one.
QStringList variantCandidates(const QString &line) { return textCharacters(line).mid(0, kVariantCandidates); }

namespace {

// Characters the review steps over without a lookup: spaces, the full-width space, tabs and line
// breaks.
bool isBlank(QChar c)
{
    return c == u' ' || c == QChar(0x3000) || c == u'\n' || c == u'\r' || c == u'\t' ||
           c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

} // namespace

VariantSearchDialog::VariantSearchDialog(VariantTable table, QWidget *parent)
    : QDialog(parent), table_(std::move(table))
{
    setObjectName(QStringLiteral("FormIJITAISEARCH"));
    setWindowTitle(QStringLiteral("異体字変換"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    textBox_ = new QPlainTextEdit(this);
    textBox_->setObjectName(QStringLiteral("textName"));
    textBox_->setReadOnly(true);
    textBox_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont big = font();
    big.setPointSize(22);
    textBox_->setFont(big);
    textBox_->setFixedHeight(150); // two lines with marked, larger characters
    textBox_->setToolTip(QStringLiteral("文字をクリックすると、そこから調べ直します"));
    // The character under review stays highlighted while a button has the focus.
    QPalette pal = textBox_->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    textBox_->setPalette(pal);
    // Mouse events of a scrolling text box arrive at its viewport, so the filter has to sit there
    // and not on the box itself.
    textBox_->viewport()->installEventFilter(this);

    auto *hint = new QLabel(QStringLiteral("選んだ文字に置き換えます。そのままにするときは「変換しない」を押します。"), this);
    hint->setWordWrap(true);

    auto *row = new QHBoxLayout;
    QFont candidateFont = font();
    candidateFont.setPointSize(26);
    for (int i = 0; i < kVariantCandidates; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("candidate_%1").arg(i));
        b->setFont(candidateFont);
        b->setFixedSize(64, 64);
        // Keeps Enter from pressing a candidate as the dialog's default button and replacing a
        // character by accident.
        b->setAutoDefault(false);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, i] { choose(i); });
        candidates_[i] = b;
        row->addWidget(b);
    }
    row->addStretch(1);
    keep_ = new QPushButton(QStringLiteral("変換しない"), this);
    keep_->setObjectName(QStringLiteral("buttonKeep"));
    keep_->setAutoDefault(false);
    keep_->setMinimumHeight(64);
    connect(keep_, &QPushButton::clicked, this, &VariantSearchDialog::keep);
    row->addWidget(keep_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textBox_);
    layout->addWidget(hint);
    layout->addLayout(row);
    resize(560, 300);
}

QStringList VariantSearchDialog::candidates() const
{
    QStringList out;
    // isHidden asks for the button's own state, so the answer holds even while the dialog is not
    // on screen. The character comes from the property because a button showing a glyph has no
    // text.
    for (QPushButton *b : candidates_)
        if (!b->isHidden()) out.append(b->property("character").toString());
    return out;
}

void VariantSearchDialog::setFace(const QString &faceName, bool bold)
{
    // Made on the first call, even if the face is unchanged. Both callbacks read the members when
    // called, so a later face or table is seen without making the marks anew.
    if (!marks_)
        marks_ = new NameMarks(
            textBox_->document(), [this] { return std::pair{face_, bold_}; }, [this] { return &table_; });
    if (faceName == face_ && bold == bold_) return;
    face_ = faceName;
    bold_ = bold;
    marks_->rehighlight();
}

bool VariantSearchDialog::begin(const QString &text)
{
    text_ = text;
    resultFlag_ = 0;
    position_ = 0;
    reviewing_ = true;
    textBox_->setPlainText(text_);
    review();
    // The walk may already have ended inside review. The dialog is then not closed if it was not
    // visible, so a caller can begin first and show it only on true.
    return reviewing_;
}

// On a hit position_ stays on the character, which choose and keep rely on to know what they act
// on.
void VariantSearchDialog::review()
{
    while (position_ < text_.size()) {
        const int n = characterLength(text_, position_);
        if (!isBlank(text_[position_])) {
            const QString character = text_.mid(position_, n);
            QTextCursor c = textBox_->textCursor();
            // Anchor before the character, caret after it: the selection is the highlight the user
            // sees. It is moved before the lookup, so it also passes over characters without
            // variants.
            c.setPosition(position_);
            c.setPosition(position_ + n, QTextCursor::KeepAnchor);
            textBox_->setTextCursor(c);
            const int line = findVariantLine(table_, character);
            if (line >= 0) {
                // Line index 4 gives 5, leaving 0 for nothing found. Later characters without
                // variants do not reset it.
                resultFlag_ = line + 1;
                showCandidates(variantCandidates(table_.lines[line]));
                return;
            }
        }
        position_ += n;
    }
    endReview();
}

void VariantSearchDialog::showCandidates(const QStringList &chars)
{
    // Asked once for all candidates together; without a face there is nothing to borrow from, and
    // the list stays empty.
    const QList<BorrowedCharacter> borrowed =
        face_.isEmpty() ? QList<BorrowedCharacter>() : borrowedCharacters(face_, bold_, chars.join(QString()));
    for (int i = 0; i < kVariantCandidates; ++i) {
        QPushButton *b = candidates_[i];
        const bool shown = i < chars.size();
        const QString c = shown ? chars[i] : QString();
        b->setProperty("character", c);
        b->setAccessibleName(c);
        QString tip = shown ? QStringLiteral("「%1」に置き換えます").arg(c) : QString();
        if (shown && !face_.isEmpty()) {
            // The character as the name frame will print it, at the button's size.
            const int side = b->width() - 8;
            // The image is made in device pixels and then tagged with the ratio: a 64-wide button
            // leaves a side of 56, so a ratio of 2 gives 112 pixels drawn as 56.
            QImage glyph = printedCharacter(face_, bold_, c, side * b->devicePixelRatio());
            glyph.setDevicePixelRatio(b->devicePixelRatio());
            b->setIcon(QIcon(QPixmap::fromImage(glyph)));
            b->setIconSize(QSize(side, side));
            b->setText(QString());
            for (const BorrowedCharacter &x : borrowed)
                if (x.character == c)
                    tip += x.face.isEmpty() ? QStringLiteral("（この文字はどの書体にもないため印刷されません）")
                                            : QStringLiteral("（%1 の字形で印刷されます）").arg(x.face);
        } else {
            b->setIcon(QIcon());
            b->setText(c);
        }
        b->setToolTip(tip);
        b->setVisible(shown);
    }
    // endReview disables this button, so a new review has to enable it again.
    keep_->setEnabled(true);
}

void VariantSearchDialog::endReview()
{
    reviewing_ = false;
    for (QPushButton *b : candidates_) b->hide();
    keep_->setEnabled(false);
    // A review that ends before the dialog is shown must not set a dialog result; begin reports
    // that case instead.
    if (isVisible()) done(QDialog::Accepted);
}

void VariantSearchDialog::choose(int index)
{
    // The index is checked before the array is read, and a hidden button has no valid candidate
    // behind it.
    if (!reviewing_ || index < 0 || index >= kVariantCandidates || candidates_[index]->isHidden()) return;
    const QString chosen = candidates_[index]->property("character").toString();
    // Old and new character may differ in length: a surrogate pair replaced by a BMP character
    // shortens the text by one unit.
    text_.replace(position_, characterLength(text_, position_), chosen);
    // setPlainText resets the scroll position, so it is saved and put back; review then selects
    // the next character.
    const int scroll = textBox_->verticalScrollBar()->value();
    textBox_->setPlainText(text_);
    textBox_->verticalScrollBar()->setValue(scroll);
    // Advances by the length of the replacement, so the chosen character is not itself reviewed
    // next.
    position_ += int(chosen.size());
    review();
}

void VariantSearchDialog::keep()
{
    if (!reviewing_) return;
    position_ += characterLength(text_, position_);
    review();
}

// Works in both directions: going back brings up characters already replaced or kept. From a
// character without variants the walk runs on to the next one with some, and a position at the end
// of the text ends the review.
void VariantSearchDialog::reviewFrom(int position)
{
    if (!reviewing_) return;
    position_ = qBound(0, position, int(text_.size()));
    // Never start inside a surrogate pair.
    if (position_ > 0 && position_ < text_.size() && text_[position_].isLowSurrogate() &&
        text_[position_ - 1].isHighSurrogate())
        --position_;
    review();
}

bool VariantSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the viewport handles the release, hence the queued call: the caret is
    // read only once the click has been processed. With the dialog as context, the call is dropped
    // if the dialog is gone by then.
    if (watched == textBox_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const bool handled = QDialog::eventFilter(watched, event);
        // Let the text box place its caret first.
        QMetaObject::invokeMethod(this, [this] { reviewFrom(textBox_->textCursor().position()); },
                                  Qt::QueuedConnection);
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ozn
