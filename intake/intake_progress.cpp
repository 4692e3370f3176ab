/*
 * Builds and updates a small window with labels, a bar and a stop button for a running batch. It
 * does no batch work: the owner pushes progress in through the show methods and finish, and a
 * click goes back as the stopClicked signal and the stopRequested flag. toFile_ picks print or PDF
 * wording, so setWritingFile belongs before the first record is shown.
 */
#include "intake/intake_progress.h"

#include "sheet/version.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ozn {

BatchProgressWindow::BatchProgressWindow(int total, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowDoesNotAcceptFocus),
      total_(total)
{
    setObjectName(QStringLiteral("FormBatchProgress"));
    setWindowTitle(mainWindowTitle() + QStringLiteral(" - 一括印刷"));
    // Shown without being activated: a batch runs while the user works elsewhere.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("LabelCount"));
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("LabelName"));
    name_->setMinimumWidth(280);
    failed_ = new QLabel(this);
    failed_->setObjectName(QStringLiteral("LabelFailed"));
    failed_->setStyleSheet(QStringLiteral("color: #c00000;"));
    failed_->hide();
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("BarProgress"));
    // A range of 0 to 0 would make Qt show a busy indicator, so a total of 0 gets a maximum of 1.
    bar_->setRange(0, std::max(1, total));
    bar_->setValue(0);
    stop_ = new QPushButton(QStringLiteral("中止"), this);
    stop_->setObjectName(QStringLiteral("CommandStop"));
    stop_->setFocusPolicy(Qt::NoFocus);
    stop_->setToolTip(QStringLiteral("今印刷している用紙が出たところで止めます"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(count_);
    layout->addWidget(name_);
    layout->addWidget(failed_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);

    // A click only records the wish and announces it. The flag is set before the signal, so a slot
    // already sees it, and the disabled button takes no second click.
    connect(stop_, &QPushButton::clicked, this, [this] {
        stopRequested_ = true;
        stop_->setEnabled(false);
        stop_->setText(QStringLiteral("中止します…"));
        emit stopClicked();
    });
    // Index -1 selects the opening text, set before adjustSize so that the window is measured with
    // it.
    showRecord(-1, QString());
    // In the middle of the screen, where the user looks after pressing "O  K" in MEIBO.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void BatchProgressWindow::setWritingFile()
{
    toFile_ = true;
    setWindowTitle(mainWindowTitle() + QStringLiteral(" - PDFファイル"));
    stop_->setToolTip(QStringLiteral("今書き出しているデータのところで止めます（そこまでをPDFファイルにします）"));
    showRecord(-1, QString());
}

void BatchProgressWindow::showRecord(int index, const QString &name)
{
    if (index < 0) {
        count_->setText(toFile_ ? QStringLiteral("%1 件をPDFファイルに書き出します").arg(total_)
                                : QStringLiteral("%1 件を印刷します").arg(total_));
        name_->clear();
        return;
    }
    count_->setText((toFile_ ? QStringLiteral("%1 / %2 件目を書き出しています") : QStringLiteral("%1 / %2 件目を印刷しています"))
                        .arg(index + 1)
                        .arg(total_));
    name_->setText(name.isEmpty() ? QStringLiteral("（お名前なし）") : name);
    // The bar counts the records before this one: index 2 of 5 reads "3 / 5" while the bar stands
    // at 2.
    bar_->setValue(index);
}

void BatchProgressWindow::showFailed(int failed)
{
    failed_->setVisible(failed > 0);
    failed_->setText((toFile_ ? QStringLiteral("書き出せなかったもの %1 件") : QStringLiteral("印刷できなかったもの %1 件")).arg(failed));
}

void BatchProgressWindow::showChecking()
{
    count_->setText(QStringLiteral("プリンタが受け付けたか確かめています"));
    name_->clear();
    // Stopping is no longer offered from here on; nothing in the class enables the button again.
    stop_->setEnabled(false);
}

void BatchProgressWindow::finish(int printed, int waiting, int failed)
{
    // Uses the bar's own maximum, which is 1 and not total_ when the total is 0.
    bar_->setValue(bar_->maximum());
    count_->setText(QStringLiteral("%1 件の処理が終わりました").arg(total_));
    QString result = (toFile_ ? QStringLiteral("書き出し %1 件") : QStringLiteral("印刷 %1 件")).arg(printed);
    if (waiting > 0) result += QStringLiteral("、プリンタ待ち %1 件").arg(waiting);
    // The name label is reused for the result: 3 printed and 1 waiting give "印刷 3 件、プリンタ待ち 1 件".
    name_->setText(result);
    showFailed(failed);
    stop_->setEnabled(false);
}

} // namespace ozn
