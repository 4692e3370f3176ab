#pragma once
// The file window: lists the documents of the data folder, takes a name, finds names by a
// forgiving search, and opens, saves or deletes a document. One window serves both roles;
// closing it only hides it.
#include "documents/document_files.h"
#include "sheet/model.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ozn {

class FileWindow : public QDialog {
    Q_OBJECT
public:
    enum class Role { Open, Save };

    explicit FileWindow(Model &model, QWidget *parent = nullptr);

    void setDataFolder(const QString &dataFolder) { env_.dataFolder = dataFolder; }
    DocumentEnv &env() { return env_; }
    Role role() const { return role_; }

    // Sets the title and the action caption for a role and empties the name field.
    void prepare(Role role);
    // prepare, then shows the window modally until it is hidden again.
    void run(Role role);

    // What the last action did (tests and the caller look).
    const LoadOutcome &lastLoad() const { return lastLoad_; }
    const SaveOutcome &lastSave() const { return lastSave_; }
    bool acted() const { return acted_; }

    // The buttons' work, as a click runs it.
    void act(Qt::KeyboardModifiers modifiers);
    void deleteSelected();
    void search();
    // Re-reads the list from the data folder.
    void refreshList();

    QListWidget *fileList() const { return list_; }
    QLineEdit *nameEdit() const { return name_; }
    QLineEdit *searchEdit() const { return search_; }
    QPushButton *searchButton() const { return searchButton_; }
    QPushButton *actionButton() const { return action_; }
    QPushButton *deleteButton() const { return delete_; }

protected:
    void showEvent(QShowEvent *) override;
    void changeEvent(QEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString actionCaption() const;

    Model &model_;
    DocumentEnv env_;
    Role role_ = Role::Open;
    LoadOutcome lastLoad_;
    SaveOutcome lastSave_;
    bool acted_ = false;
    Qt::KeyboardModifiers releaseModifiers_;
    bool releaseSeen_ = false;

    QLabel *listLabel_ = nullptr;
    QListWidget *list_ = nullptr;
    QLabel *nameLabel_ = nullptr;
    QLineEdit *name_ = nullptr;
    QLineEdit *search_ = nullptr;
    QPushButton *searchButton_ = nullptr;
    QPushButton *action_ = nullptr;
    QPushButton *delete_ = nullptr;
};

} // namespace ozn
