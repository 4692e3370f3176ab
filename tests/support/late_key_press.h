#pragma once
// A key press that arrives from another thread while the test's own thread is busy in a
// wait: a wait that handles no user event leaves it queued for the event loop.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <atomic>
#include <chrono>
#include <thread>

namespace ozn::test {

// Counts the key presses that reach it.
class KeyCounter : public QObject {
public:
    int presses = 0;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) ++presses;
        return QObject::event(e);
    }
};

// Posts one key press to the counter delayMs after it is made.
class LateKeyPress {
public:
    // The event is made here, on the test's thread: made on the other thread, it would make
    // the keyboard device there, where the device cannot belong to the application.
    LateKeyPress(KeyCounter &receiver, int delayMs)
        : press_(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a")),
          thread_([this, &receiver, delayMs] {
              std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
              QCoreApplication::postEvent(&receiver, press_); // the queue owns it now
              posted_ = true;
          })
    {
    }
    ~LateKeyPress() { join(); }
    LateKeyPress(const LateKeyPress &) = delete;
    LateKeyPress &operator=(const LateKeyPress &) = delete;
    // Waits for the thread; true once the press was posted.
    bool join()
    {
        if (thread_.joinable()) thread_.join();
        return posted_;
    }

private:
    QKeyEvent *press_;
    std::atomic<bool> posted_{false};
    std::thread thread_;
};

} // namespace ozn::test
