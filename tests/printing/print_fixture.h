#pragma once
// The print dialog over a default model in a temporary home, with scripted prompts, on the
// real CUPS queues of scripts/start-cups.sh: the sheet queue and the log queue.
#include "engine/geometry.h"
#include "platform/printers.h"
#include "platform/prompts.h"
#include "printing/print_dialog.h"
#include "support/end_to_end.h"
#include "support/home_paths.h"
#include "support/scoped_service.h"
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
        ASSERT_TRUE(schedulerHasQueues({kSheetQueue, kLogQueue}));
        paths = homePaths(home, home.path() + "/prog");
        for (const QString &f : {paths.programFolder, paths.dataFolder + "/簡易包装紙画像"}) QDir().mkpath(f);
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
    PrintDialog &makeDialog()
    {
        dialog = std::make_unique<PrintDialog>(m, pv, env);
        dialog->setPaths(paths);
        dialog->prepare();
        return *dialog;
    }

    // Shows the dialog modally; whileShown runs once it is on screen and must close it.
    PrintOutcome runModal(const std::function<void(PrintDialog &)> &whileShown)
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
    void whenShown(const std::function<void(PrintDialog &)> &action)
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
    std::unique_ptr<PrintDialog> dialog;
};

} // namespace ozn::test
