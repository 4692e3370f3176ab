#pragma once
// The print dialog over a default model in a temporary home, with scripted prompts, on the
// real CUPS queues of scripts/start-cups.sh: the sheet queue and the log queue.
#include "engine/geometry.h"
#include "platform/printers.h"
#include "platform/prompts.h"
#include "printing/print_dialog.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrinterInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace ozn::test {

inline QString envOr(const char *name, const char *fallback)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : QString::fromUtf8(fallback);
}
inline const QString kSheetQueue = envOr("OZN_E2E_QUEUE", "ozn-e2e-pdf");
inline const QString kLogQueue = envOr("OZN_E2E_LOG_QUEUE", "ozn-e2e-log");

inline bool queuesReady()
{
    return !QPrinterInfo::printerInfo(kSheetQueue).isNull() && !QPrinterInfo::printerInfo(kLogQueue).isNull();
}

// Adds the queues when they are missing; true when both are there.
inline bool ensureQueues()
{
    if (queuesReady()) return true;
    QProcess p;
    p.start("bash", {QStringLiteral(OZN_SOURCE_DIR) + "/scripts/start-cups.sh"});
    p.waitForFinished(300000);
    return queuesReady();
}

// A queue's own output folder, as its cups-pdf configuration names it.
inline QString queueOutFolder(const QString &queue)
{
    QFile conf(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue));
    if (!conf.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &line : conf.readAll().split('\n'))
        if (line.startsWith("Out ")) return QString::fromUtf8(line.mid(4).trimmed());
    return {};
}

inline bool queueIdle(const QString &queue)
{
    QProcess p;
    p.start("lpstat", {"-o", queue});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().trimmed().isEmpty();
}

// The PDF a job of this title produced on the queue, once complete; empty after 90 s.
inline QString waitForPdf(const QString &queue, const QString &title)
{
    const QString out = queueOutFolder(queue);
    QDeadlineTimer deadline(90000);
    qint64 lastSize = -1;
    while (!deadline.hasExpired()) {
        const QStringList hits = QDir(out).entryList({title + "*.pdf"}, QDir::Files);
        if (!hits.isEmpty()) {
            const QString found = out + "/" + hits.first();
            const qint64 size = QFileInfo(found).size();
            if (size > 0 && size == lastSize && queueIdle(queue)) return found;
            lastSize = size;
        }
        QThread::msleep(300);
    }
    return {};
}

inline void sendKey(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensureQueues()) << "the CUPS queues " << kSheetQueue.toStdString() << " and "
                                    << kLogQueue.toStdString() << " are missing (run scripts/start-cups.sh as root)";
        paths.programFolder = home.path() + "/prog";
        paths.dataFolder = home.path() + "/熨斗紙_Data";
        paths.settingsFolder = home.configHome() + "/ozn30";
        paths.desktopFolder = home.desktop();
        for (const QString &f : {paths.programFolder, paths.dataFolder + "/簡易包装紙画像", paths.settingsFolder})
            QDir().mkpath(f);
        // A mizuhiki of red, green and blue bands, so a drawn page shows where it went.
        QImage mz(378, 378, QImage::Format_RGB32);
        for (int y = 0; y < mz.height(); ++y)
            for (int x = 0; x < mz.width(); ++x) mz.setPixel(x, y, y < 20 ? 0xFFD00000 : y >= 358 ? 0xFF0000D0 : 0xFF00C000);
        mz.save(paths.programFolder + "/0.gif", "PNG");
        res.programFolder = paths.programFolder;
        res.dataFolder = paths.dataFolder;
        res.settingsFolder = paths.settingsFolder;
        m = defaultModel();
        pv.areaWidth = 400;
        pv.areaHeight = 300;
        applyPaper(m, pv, res, env, 2, true);
        setProgramPrinter(kSheetQueue);
    }

    void TearDown() override
    {
        dialog.reset();
        clearProgramPrinter();
        QApplication::processEvents();
    }

    // A dialog prepared as at start-up.
    FormPrt &makeDialog()
    {
        dialog = std::make_unique<FormPrt>(m, pv, env);
        dialog->setPaths(paths);
        dialog->prepare();
        return *dialog;
    }

    // Shows the dialog modally; whileShown runs once it is on screen and must close it.
    PrintOutcome runModal(const std::function<void(FormPrt &)> &whileShown)
    {
        QTimer::singleShot(0, dialog.get(), [this, whileShown] { whileShown(*dialog); });
        // A test that forgot to close the dialog fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, dialog.get(), [this] {
            ADD_FAILURE() << "the dialog was left open";
            dialog->done(1);
        });
        guard.start(30000);
        const PrintOutcome outcome = dialog->showModal();
        guard.stop();
        return outcome;
    }

    // Runs once the dialog is shown by the code under test (which must see it closed).
    void whenShown(const std::function<void(FormPrt &)> &action)
    {
        QTimer::singleShot(0, dialog.get(), [this, action] {
            if (dialog->isVisible()) action(*dialog);
            else ADD_FAILURE() << "the dialog is not shown";
        });
    }

    template <typename T> T *child(const char *name) const { return dialog->findChild<T *>(QString::fromUtf8(name)); }

    TempHome home;
    ScopedScriptedPrompts prompts;
    AppPaths paths;
    EngineResources res;
    LayoutEnv env;
    Model m;
    Preview pv;
    std::unique_ptr<FormPrt> dialog;
};

} // namespace ozn::test
