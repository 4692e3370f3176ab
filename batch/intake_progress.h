#pragma once
// The small window a batch shows while it prints: record n of N, the name being printed, a
// bar, and "中止", which stops the batch once the current sheet is out. It never takes the
// keyboard focus from whatever the user is typing into meanwhile.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ozn {

class BatchProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit BatchProgressWindow(int total, QWidget *parent = nullptr);

    // Record index (0-based) now being printed and its name.
    void showRecord(int index, const QString &name);
    // All done: the bar full.
    void finish();
    bool stopRequested() const { return stopRequested_; }

    QLabel *countLabel() const { return count_; }
    QLabel *nameLabel() const { return name_; }
    QProgressBar *bar() const { return bar_; }
    QPushButton *stopButton() const { return stop_; }

signals:
    void stopClicked();

private:
    int total_ = 0;
    bool stopRequested_ = false;
    QLabel *count_ = nullptr;
    QLabel *name_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QPushButton *stop_ = nullptr;
};

} // namespace ozn
