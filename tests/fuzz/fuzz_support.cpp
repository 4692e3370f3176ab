/*
 * Gives the harnesses one headless Qt application and one temporary folder, each created on first
 * use and held in a function static. Inputs are written into that folder under a given name, and a
 * failed write ends the run by the same abort as a failed check.
 */
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ozn::fuzz {

void ensureGuiApp()
{
    if (QCoreApplication::instance()) return;
    // Must be set before the application is constructed, since the platform plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps referring to argc and argv, so they have to outlive this call.
    static int argc = 1;
    static char name[] = "ozn-fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
}

QString scratchFolder()
{
    // Kept for the life of the process; removed at exit.
    static const std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/ozn-fuzz-XXXXXX"));
    return dir->path();
}

QString inputFile(const std::uint8_t *data, std::size_t size, const QString &name)
{
    // The same name is reused by later inputs; Truncate drops the longer content of an earlier
    // one.
    const QString path = scratchFolder() + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        broken("cannot write the scratch input");
    return path;
}

void broken(const char *what)
{
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

} // namespace ozn::fuzz
