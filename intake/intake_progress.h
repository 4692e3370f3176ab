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

    // The records go into a PDF file: the texts say so.
    void setWritingFile();
    // Record index (0-based) now being printed and its name.
    void showRecord(int index, const QString &name);
    // Records that did not print so far (shown only when there are any).
    void showFailed(int failed);
    // The print service is asked what became of the jobs sent.
    void showChecking();
    // All done: the bar full and what became of the records.
    void finish(int printed, int waiting, int failed);
    bool stopRequested() const { return stopRequested_; }

    QLabel *countLabel() const { return count_; }
    QLabel *nameLabel() const { return name_; }
    QLabel *failedLabel() const { return failed_; }
    QProgressBar *bar() const { return bar_; }
    QPushButton *stopButton() const { return stop_; }

signals:
    void stopClicked();

private:
    int total_ = 0;
    bool stopRequested_ = false;
    bool toFile_ = false;
    QLabel *count_ = nullptr;
    QLabel *name_ = nullptr;
    QLabel *failed_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QPushButton *stop_ = nullptr;
};

} // namespace ozn
