#pragma once
// Acting on a modal window once its event loop runs.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace ozn::test {

// Runs act on the modal dialog of type T once the modal loop runs; the dialog is closed
// afterwards if act left it open, so a failing test never hangs. Sets *seen when it ran.
template <class T> void whenModal(std::function<void(T *)> act, bool *seen = nullptr)
{
    QTimer::singleShot(0, [act, seen] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (seen) *seen = true;
        act(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

} // namespace ozn::test
