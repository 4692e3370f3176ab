#pragma once
// The inscription registry "表書き登録": the 36 inscriptions in four columns of nine, each
// with a button showing its mizuhiki kind. Every click and keystroke edits the live table;
// closing only hides the dialog. The main window refills its list after the dialog closes.
#include "sheet/model.h"

#include <QDialog>
#include <QIcon>
#include <array>

class QLineEdit;
class QToolButton;

namespace ozn {

class InscriptionRegistryDialog : public QDialog {
    Q_OBJECT
public:
    // The kind thumbnails (vm0.gif ... vm9.gif) are read from the program folder now.
    InscriptionRegistryDialog(Model &model, const QString &programFolder, QWidget *parent = nullptr);

    QToolButton *kindButton(int row) const { return kinds_[row]; }
    QLineEdit *textField(int row) const { return texts_[row]; }
    // The thumbnail of a kind, as the buttons show it.
    const QIcon &kindIcon(MizuhikiKind kind) const { return icons_[kind]; }
    // The kind a row's button shows.
    MizuhikiKind shownKind(int row) const;

protected:
    void showEvent(QShowEvent *) override;

private:
    void load();
    void showKind(int row);

    Model &model_;
    bool loading_ = false;
    std::array<QIcon, kMizuhikiKindCount> icons_;
    std::array<QToolButton *, kOmotegakiRows> kinds_{};
    std::array<QLineEdit *, kOmotegakiRows> texts_{};
};

} // namespace ozn
