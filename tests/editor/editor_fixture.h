/*
 * Gives window tests a MainWindow already shown over a model they can edit directly, with helpers
 * that deliver made-up mouse and key events to a widget. SetUp builds the window on the fixture's
 * own model, so tests write into that model and read back what the dialogs stored. sendEvent
 * returns only after the widget has handled the event, so a result can be checked on the next
 * line; processEvents is for whatever the window queues.
 */
#pragma once
// A main window over a default model in a temporary home, with scripted prompts.
#include "editor/main_window.h"
#include "platform/prompts.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

namespace ozn::test {

inline void sendMouse(QWidget *w, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

inline void click(QWidget *w, const QPointF &pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, button, button, mods);
    sendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton, mods);
}

inline void sendKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = defaultModel();
        window = std::make_unique<MainWindow>(model);
        // Records the URL in openedUrls instead of opening it.
        window->hooks().openUrl = [this](const QUrl &u) {
            openedUrls.append(u);
            return true;
        };
        window->resize(1024, 720);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, while the model it was built on and the scripted prompts still
        // exist.
        window.reset();
        QApplication::processEvents();
    }

    TempHome home;
    ScopedScriptedPrompts prompts;
    Model model;
    std::unique_ptr<MainWindow> window;
    QList<QUrl> openedUrls;

    const FrameBox &box(FrameSlot s) { return window->sheetView().preview().box(s); }
    TextFrame &frame(FrameSlot s) { return model.sheet.frame(s); }
    // A named element of the window; fails the test when it is missing.
    template <class T> T *child(const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        // EXPECT rather than ASSERT, which cannot be used in a function returning a value, so the
        // caller still receives the null pointer.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

} // namespace ozn::test
