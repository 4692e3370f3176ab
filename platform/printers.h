#pragma once
// The printer service: installed printers, the default printer, a printer's papers, and
// the printer the program uses for this run.
#include <QList>
#include <QString>
#include <QStringList>

namespace ozn {

// One paper of a printer's driver: its name and its paper number.
struct PrinterPaper {
    QString name;
    int number = 0;
};

class PrinterService {
public:
    virtual ~PrinterService() = default;
    // Installed printers in the system's order.
    virtual QStringList installedPrinters() const = 0;
    // The system's default printer; empty when there is none.
    virtual QString defaultPrinter() const = 0;
    // The driver's papers in its order; empty when the driver cannot be asked.
    virtual QList<PrinterPaper> papers(const QString &printer) const = 0;
};

// CUPS through QPrinterInfo; paper numbers are QPageSize::windowsId().
class QtPrinterService : public PrinterService {
public:
    QStringList installedPrinters() const override;
    QString defaultPrinter() const override;
    QList<PrinterPaper> papers(const QString &printer) const override;
};

// A service holding a made-up list (tests, and callers that must not see real printers).
class FixedPrinterService : public PrinterService {
public:
    struct Printer { QString name; QList<PrinterPaper> papers; };
    QList<Printer> printers;
    QString defaultName;

    QStringList installedPrinters() const override;
    QString defaultPrinter() const override { return defaultName; }
    QList<PrinterPaper> papers(const QString &printer) const override;
};

// The program-wide service: the Qt one unless another one is installed.
PrinterService &printerService();
// Installs a service (nullptr puts the Qt one back); returns the one it replaced.
PrinterService *setPrinterService(PrinterService *service);

// The printer the program prints on during this run (the system's default is never changed).
QString programPrinter();
void setProgramPrinter(const QString &name);
void clearProgramPrinter(); // back to "none chosen": the system's default

// True when the name holds "FAX", "Fax", "PDF", "Pdf", "XPS" or "Xps" (exact case).
bool isFaxOrFilePrinter(const QString &name);

// The start-up printer rule: the default printer unless its name is a fax or file
// printer; then the first installed printer that is neither; else the default still.
// Without a default printer the first installed one free of those names is taken (or
// the first installed one).
QString chooseStartupPrinter(const QString &defaultName, const QStringList &installed);

} // namespace ozn
