/*
 * Lists printers and papers through a replaceable service and remembers which printer this run
 * uses. Callers go through printerService(), which yields the installed service or, failing that,
 * the shared Qt one. The chosen printer is kept apart from the service, so replacing the service
 * does not clear it. This state is global and has no locking.
 */
#include "platform/printers.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace ozn {

QStringList QtPrinterService::installedPrinters() const { return QPrinterInfo::availablePrinterNames(); }

QString QtPrinterService::defaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

QList<PrinterPaper> QtPrinterService::papers(const QString &printer) const
{
    QList<PrinterPaper> out;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull()) return out;
    for (const QPageSize &size : info.supportedPageSizes()) {
        QString name = size.name();
        // Cuts a name at an embedded null character, so "A4", a null and further characters become
        // "A4".
        const qsizetype nul = name.indexOf(QChar(0));
        if (nul >= 0) name.truncate(nul);
        out.append({name, size.windowsId()});
    }
    return out;
}

QStringList FixedPrinterService::installedPrinters() const
{
    QStringList names;
    for (const Printer &p : printers) names << p.name;
    return names;
}

QList<PrinterPaper> FixedPrinterService::papers(const QString &printer) const
{
    for (const Printer &p : printers)
        if (p.name == printer) return p.papers;
    return {};
}

namespace {
PrinterService *g_service = nullptr;
QString g_programPrinter;
bool g_programPrinterSet = false;

QtPrinterService &qtService()
{
    static QtPrinterService s;
    return s;
}
} // namespace

PrinterService &printerService() { return g_service ? *g_service : qtService(); }

PrinterService *setPrinterService(PrinterService *service)
{
    // The result is never null, so it can be passed back later to restore the earlier service. No
    // ownership is taken: an installed service has to live until it is replaced.
    PrinterService *previous = g_service ? g_service : &qtService();
    g_service = (service == &qtService()) ? nullptr : service;
    return previous;
}

QString programPrinter()
{
    // Until start-up chooses one, the program prints on the system's default.
    return g_programPrinterSet ? g_programPrinter : printerService().defaultPrinter();
}

void setProgramPrinter(const QString &name)
{
    // The separate flag makes an empty name a valid choice, distinct from none chosen.
    g_programPrinter = name;
    g_programPrinterSet = true;
}

void clearProgramPrinter()
{
    g_programPrinter.clear();
    g_programPrinterSet = false;
}

bool isFaxOrFilePrinter(const QString &name)
{
    static const char *const marks[] = {"FAX", "Fax", "PDF", "Pdf", "XPS", "Xps"};
    for (const char *m : marks)
        if (name.contains(QLatin1String(m), Qt::CaseSensitive)) return true;
    return false;
}

QString chooseStartupPrinter(const QString &defaultName, const QStringList &installed)
{
    // CUPS may have no default at all; then the installed printers are taken as if the
    // default were a fax, and failing that the first one is used.
    if (defaultName.isEmpty() && !installed.isEmpty()) {
        for (const QString &p : installed)
            if (!isFaxOrFilePrinter(p)) return p;
        return installed.first();
    }
    // With default "PDF" and installed "FAX", "LP1", the loop passes over "FAX" and returns "LP1".
    if (!isFaxOrFilePrinter(defaultName)) return defaultName;
    for (const QString &p : installed)
        if (!isFaxOrFilePrinter(p)) return p;
    return defaultName;
}

} // namespace ozn
