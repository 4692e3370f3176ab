/*
 * Shows the model's inscription table as a grid of kind buttons and text fields that edit it
 * directly. A click steps the row's kind in the model, and showKind() then draws the button from
 * the model rather than from the click. Text reaches the model through textChanged, which load()
 * also triggers, hence the loading_ flag. The constructor reads the icons first, since both the
 * order strip and load() use them.
 */
#include "editor/inscription_registry_dialog.h"

#include "editor/caret_to_end.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace ozn {

namespace {
const QSize kThumbnailSize(64, 24);
}

InscriptionRegistryDialog::InscriptionRegistryDialog(Model &model, const QString &programFolder, QWidget *parent)
    : QDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("FormInscriptionRegistry"));
    setWindowTitle(QStringLiteral("表書き登録"));
    setModal(true);
    for (int k = 0; k < kMizuhikiKindCount; ++k) {
        // An unreadable picture leaves that kind's icon empty; the button still works and its
        // tooltip carries the caption.
        const QImage img = QImageReader(QDir(programFolder).filePath(QStringLiteral("vm%1.gif").arg(k))).read();
        if (!img.isNull()) icons_[k] = QIcon(QPixmap::fromImage(img));
    }
    auto *caret = new CaretToEnd(this);

    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns);
    for (int c = 0; c < 4; ++c) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(3);
        grid->addWidget(new QLabel(QStringLiteral("水引"), this), 0, 0, Qt::AlignCenter);
        grid->addWidget(new QLabel(QStringLiteral("表書き"), this), 0, 1, Qt::AlignCenter);
        for (int i = 0; i < 9; ++i) {
            // Rows run down each column: the fourth field of the third column has c = 2 and i = 3,
            // so it is row 21. The 4 by 9 grid has to cover kOmotegakiRows, because load() walks
            // all of them.
            const int row = c * 9 + i;
            auto *b = new QToolButton(this);
            b->setObjectName(QStringLiteral("kind%1").arg(row));
            b->setIconSize(kThumbnailSize);
            b->setFixedSize(kThumbnailSize + QSize(8, 6));
            auto *t = new QLineEdit(this);
            t->setObjectName(QStringLiteral("text%1").arg(row));
            t->setMaxLength(12);
            t->setMinimumWidth(150);
            caret->watch(t);
            kinds_[row] = b;
            texts_[row] = t;
            grid->addWidget(b, i + 1, 0);
            grid->addWidget(t, i + 1, 1);
            connect(b, &QToolButton::clicked, this, [this, row] {
                OmotegakiEntry &e = model_.omotegakiTable[row];
                e.mizuhikiKind = QString::number(nextMizuhikiKind(omotegakiKindOf(e)));
                showKind(row);
            });
            // setText() fires this too, and it cuts a text longer than 12 characters; without the
            // flag, merely loading would write the shortened text into the table.
            connect(t, &QLineEdit::textChanged, this, [this, row](const QString &text) {
                if (!loading_) model_.omotegakiTable[row].text = text;
            });
        }
        columns->addLayout(grid);
    }

    auto *note = new QLabel(QStringLiteral("よく使う表書きと、その表書きに関連する水引を設定します\n"
                                           "水引ボタンをクリックすると以下の順で水引きが変わります"),
                            this);
    note->setObjectName(QStringLiteral("note"));
    outer->addWidget(note);
    auto *order = new QHBoxLayout;
    for (int pos = 0; pos < kMizuhikiKindCount; ++pos) {
        const MizuhikiKind kind = mizuhikiKindAtMenuPosition(pos);
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("order%1").arg(pos));
        l->setPixmap(icons_[kind].pixmap(kThumbnailSize));
        l->setToolTip(mizuhikiCaption(kind));
        order->addWidget(l);
    }
    order->addStretch();
    outer->addLayout(order);
    load();
}

MizuhikiKind InscriptionRegistryDialog::shownKind(int row) const { return kinds_[row]->property("kind").toInt(); }

void InscriptionRegistryDialog::showKind(int row)
{
    const MizuhikiKind kind = omotegakiKindOf(model_.omotegakiTable[row]);
    // Kept on the button so that shownKind() tells what the button shows, even if the table has
    // changed since.
    kinds_[row]->setProperty("kind", kind);
    kinds_[row]->setIcon(icons_[kind]);
    kinds_[row]->setToolTip(mizuhikiCaption(kind));
}

void InscriptionRegistryDialog::load()
{
    // The old value comes back when the function returns, so typing counts as an edit again
    // afterwards.
    const QScopedValueRollback guard(loading_, true);
    for (int row = 0; row < kOmotegakiRows; ++row) {
        texts_[row]->setText(model_.omotegakiTable[row].text);
        showKind(row);
    }
}

void InscriptionRegistryDialog::showEvent(QShowEvent *e)
{
    // The table may have been read from a file since the dialog was last shown.
    load();
    QDialog::showEvent(e);
}

} // namespace ozn
