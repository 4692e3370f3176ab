/*
 * Shows a modal window over the documents of the data folder, to open or save one by name, delete
 * one or search the list. The role set before the window appears decides whether the action button
 * and Enter lead to FileLoad or FileSave. Both ways meet in one step that checks the name, runs
 * the operation, keeps its outcome and hides the window. The list is read from disk again on
 * showing, on activation and after each operation, so no list item may be held across these
 * points.
 */
#include "documents/file_window.h"

#include "platform/prompts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace ozn {
namespace {

const QString kOpenTitle = QStringLiteral("開く");
const QString kSaveTitle = QStringLiteral("保存");
const QString kSearchTitle = QStringLiteral("検索");

QPushButton *plainButton(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Enter in the name field acts on its own; no button may take it as the default.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

FileWindow::FileWindow(Model &model, QWidget *parent) : QDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("FileWindow"));
    setModal(true);
    setWindowTitle(kOpenTitle);

    listLabel_ = new QLabel(QStringLiteral("ファイル一覧"), this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("fileList"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    listLabel_->setBuddy(list_);

    nameLabel_ = new QLabel(QStringLiteral("ファイル名"), this);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("nameEdit"));
    nameLabel_->setBuddy(name_);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("searchEdit"));
    searchButton_ = plainButton(kSearchTitle, "searchButton", this);
    action_ = plainButton(kOpenCaption, "actionButton", this);
    delete_ = plainButton(kDeleteCaption, "deleteButton", this);
    // The clicked signal carries no modifier keys, so the filter notes them from the mouse
    // release, which it sees before the button does.
    action_->installEventFilter(this);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(searchButton_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(action_);
    buttons->addWidget(delete_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listLabel_);
    layout->addWidget(list_, 1);
    layout->addLayout(searchRow);
    layout->addWidget(nameLabel_);
    layout->addWidget(name_);
    layout->addLayout(buttons);
    resize(420, 460);

    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        name_->setText(item->text());
        action_->setFocus();
    });
    // Enter passes no modifiers, so a document opened this way is loaded with LoadMode::Normal
    // even while Ctrl is held.
    connect(name_, &QLineEdit::returnPressed, this, [this] { act(Qt::NoModifier); });
    connect(action_, &QPushButton::clicked, this, [this] {
        // A mouse click acts with the keys held at its release; a key press with those held now.
        const Qt::KeyboardModifiers mods = releaseSeen_ ? releaseModifiers_ : QGuiApplication::keyboardModifiers();
        // Cleared so that a later key press on the button reads the keyboard and not the keys of
        // this click.
        releaseSeen_ = false;
        act(mods);
    });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(searchButton_, &QPushButton::clicked, this, [this] { search(); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { search(); });
}

QString FileWindow::actionCaption() const { return role_ == Role::Open ? kOpenCaption : kSaveCaption; }

// The outcomes of an earlier save or load are not reset here, so they belong to the present run
// only once acted_ is true.
void FileWindow::prepare(Role role)
{
    role_ = role;
    acted_ = false;
    setWindowTitle(role == Role::Open ? kOpenTitle : kSaveTitle);
    action_->setText(actionCaption());
    name_->clear();
}

void FileWindow::run(Role role)
{
    prepare(role);
    // Returns when act() hides the window or the user closes it; acted_ tells the two apart, not
    // the result of exec().
    exec();
}

void FileWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    refreshList();
    name_->setFocus();
}

// Each time the window comes to the front again (from another window or program), the
// folder may have changed: the list is read again and the name field takes the keyboard.
void FileWindow::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // ActivationChange also arrives when the window loses activation, hence the test for being
    // active now.
    if (e->type() == QEvent::ActivationChange && isVisible() && isActiveWindow()) {
        refreshList();
        name_->setFocus();
    }
}

bool FileWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == action_ && event->type() == QEvent::MouseButtonRelease) {
        releaseModifiers_ = static_cast<QMouseEvent *>(event)->modifiers();
        releaseSeen_ = true;
    }
    return QDialog::eventFilter(watched, event);
}

// Clearing deletes the items and drops the selection; the name field keeps its text.
void FileWindow::refreshList()
{
    list_->clear();
    list_->addItems(listDocuments(env_.dataFolder));
}

void FileWindow::act(Qt::KeyboardModifiers modifiers)
{
    const QString typed = name_->text();
    // Only an empty name is stopped here; for a save, other unusable names come back from FileSave
    // as Refused.
    if (checkDocumentName(typed) == NameProblem::Empty) {
        prompts().message(actionCaption(), QStringLiteral("ファイル名を指定して下さい"), PromptIcon::Warning);
        return;
    }
    if (role_ == Role::Save) {
        lastSave_ = FileSave(model_, typed, env_);
        name_->setText(lastSave_.name);
        refreshList();
        // A name that cannot be used, or a save that failed, leaves the window up for another try.
        if (lastSave_.status == SaveStatus::Refused || lastSave_.status == SaveStatus::Failed) return;
    } else {
        // Ctrl alone selects KeepTexts: Ctrl+Shift gives Normal, while bits outside the mask, such
        // as the keypad's, make no difference.
        const Qt::KeyboardModifiers keys = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        const LoadMode mode = keys == Qt::ControlModifier ? LoadMode::KeepTexts : LoadMode::Normal;
        lastLoad_ = FileLoad(model_, typed, mode, env_);
        refreshList();
    }
    // Also reached after a cancelled overwrite or a load that found nothing, so the outcome's
    // status still has to be looked at.
    acted_ = true;
    hide();
}

void FileWindow::deleteSelected()
{
    QListWidgetItem *item = list_->currentItem();
    // A list can have a current item that is not selected, so both are tested before anything is
    // deleted.
    if (!item || !item->isSelected()) {
        prompts().message(windowTitle(), QStringLiteral("削除するファイルを選択して下さい"), PromptIcon::Warning);
        refreshList();
        return;
    }
    // Copied before asking, because the window's reactivation after the question can refresh the
    // list and delete the item.
    const QString name = item->text();
    if (prompts().ask(kDeleteCaption, name + QStringLiteral("\n を削除しますか？"), PromptIcon::Question))
        deleteDocument(env_.dataFolder, name);
    refreshList();
}

void FileWindow::search()
{
    QStringList names;
    for (int i = 0; i < list_->count(); ++i) names << list_->item(i)->text();
    if (names.isEmpty()) return;
    // With three entries and row 1 selected, the search order is 2, 0, 1; with -1 it starts at row
    // 0.
    const int before = list_->currentItem() && list_->currentItem()->isSelected() ? list_->currentRow() : -1;
    const SearchStep step = searchDocuments(names, before, search_->text());
    // Selecting a row from code does not emit itemClicked, so the name field stays as it was until
    // the entry is clicked.
    list_->setCurrentRow(step.selected);
    list_->scrollToItem(list_->currentItem());
    if (!step.found)
        prompts().message(kSearchTitle, QStringLiteral("検索しましたが、見つかりませんでした"), PromptIcon::Information);
}

} // namespace ozn
