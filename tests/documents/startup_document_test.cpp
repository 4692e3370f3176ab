// A document saved through the file window as "起動時読込" is opened by the next start of
// the real program (the staged ozn, run in the same temporary home).
#include "documents/file_window.h"

#include "platform/prompts.h"
#include "support/end_to_end.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

namespace ozn::test {
namespace {

// Saves a sheet with this name text as the start-up document through the file window and
// starts the staged ozn on it.
void startsWith(const QString &nameText, bool utf8)
{
    TempHome home;
    ScopedScriptedPrompts prompts;
    const QString program = stagedProgram("ozn");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    // A data folder inside the program folder would win over the one in the home.
    ASSERT_FALSE(QFileInfo::exists(stageFolder() + QStringLiteral("/熨斗紙_Data")));
    const QString data = home.path() + QStringLiteral("/熨斗紙_Data");
    QDir().mkpath(data);

    Model model = defaultModel();
    model.sheet.paperIndex = 5;
    model.sheet.frame(FrameSlot::Name).text = nameText;
    FileWindow window(model);
    window.setDataFolder(data);
    window.prepare(FileWindow::Role::Save);
    window.show();
    QApplication::processEvents();
    window.nameEdit()->setText(QStringLiteral("起動時読込"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window.nameEdit(), &enter);
    ASSERT_FALSE(window.isVisible());
    QFile saved(data + QStringLiteral("/起動時読込"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().startsWith("\xEF\xBB\xBF"), utf8);
    EXPECT_TRUE(prompts.shown().isEmpty());

    QProcess ozn;
    QProcessEnvironment env = stagedEnvironment(home);
    env.insert("QT_LOGGING_RULES", "ozn.documents.info=true");
    ozn.setProcessEnvironment(env);
    ozn.start(program, {});
    ASSERT_TRUE(ozn.waitForStarted(10000));
    QByteArray err;
    const QByteArray expected = QStringLiteral("opened 起動時読込: paper row 5, picture no, 0 unread lines").toUtf8();
    QDeadlineTimer deadline(60000);
    while (!err.contains(expected) && !deadline.hasExpired() && ozn.state() == QProcess::Running) {
        ozn.waitForReadyRead(500);
        err += ozn.readAllStandardError();
    }
    const bool running = ozn.state() == QProcess::Running;
    ozn.kill();
    ozn.waitForFinished(5000);
    err += ozn.readAllStandardError();
    EXPECT_TRUE(running) << "ozn ended early";
    EXPECT_TRUE(err.contains(expected)) << err.toStdString();
}

TEST(StartupDocument, SavedThroughTheFileWindowOpensAtTheNextStart)
{
    startsWith(QStringLiteral("起動太郎"), false);
}

TEST(StartupDocument, OneInUtf8OpensToo)
{
    startsWith(QString::fromUcs4(U"\U00020BB7\u7530 \U00029E3D"), true);
}

} // namespace
} // namespace ozn::test
