#include "platform/printers.h"

#include "support/end_to_end.h"
#include "support/fault_queue.h"
#include "support/scoped_env.h"
#include "support/scoped_service.h"

#include <QMap>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace ozn;

TEST(Printers, FaxAndFileNamesAreExactCase)
{
    const struct { const char *name; bool fax; } cases[] = {
        {"Canon iP7230", false}, {"FAX Office", true}, {"Brother Fax-2840", true},
        {"Microsoft Print to PDF", true}, {"cups-Pdf", true}, {"Microsoft XPS Document Writer", true},
        {"MyXps", true}, {"office fax", false}, {"my pdf writer", false}, {"xps", false}, {"", false},
    };
    for (const auto &c : cases) EXPECT_EQ(isFaxOrFilePrinter(c.name), c.fax) << c.name;
}

TEST(Printers, StartupRule)
{
    const QStringList installed = {"Fax", "PDF-writer", "Canon LBP", "Epson EP"};
    const struct { const char *def; QStringList list; const char *chosen; } cases[] = {
        // A plain default stays.
        {"Epson EP", installed, "Epson EP"},
        // A PDF default gives way to the first installed printer free of the six strings.
        {"PDF-writer", installed, "Canon LBP"},
        // Lower-case fax is no fax.
        {"office fax", installed, "office fax"},
        // Every printer a fax or file printer: the default is kept.
        {"Xps Writer", {"Fax", "PDF"}, "Xps Writer"},
        // No default at all: the first usable one, else the first.
        {"", installed, "Canon LBP"},
        {"", {"Fax", "PDF"}, "Fax"},
        {"", {}, ""},
    };
    for (const auto &c : cases) EXPECT_EQ(chooseStartupPrinter(c.def, c.list), QString(c.chosen)) << c.def;
}

TEST(Printers, ServiceCanBeReplacedAndProgramPrinterFollowsChoice)
{
    FixedPrinterService fake;
    fake.printers = {{"A", {{"A4", 9}, {"Letter", 1}}}, {"B", {}}};
    fake.defaultName = "B";
    {
        const test::ScopedService<PrinterService, setPrinterService> service(fake);
        const auto chosen = qScopeGuard(clearProgramPrinter);
        EXPECT_EQ(printerService().installedPrinters(), QStringList({"A", "B"}));
        EXPECT_EQ(printerService().defaultPrinter(), "B");
        ASSERT_EQ(printerService().papers("A").size(), 2);
        EXPECT_EQ(printerService().papers("A")[0].number, 9);
        EXPECT_TRUE(printerService().papers("missing").isEmpty());
        setProgramPrinter("A");
        EXPECT_EQ(programPrinter(), "A");
        clearProgramPrinter();
        EXPECT_EQ(programPrinter(), "B"); // none chosen: the default
    }
    // The scope ended: the real service is back.
    EXPECT_NE(&printerService(), static_cast<PrinterService *>(&fake));
    EXPECT_FALSE(printerService().installedPrinters().contains("A"));
}

// The real service on the scheduler's shared queues (scripts/start-cups.sh).
TEST(Printers, QtServiceListsTheQueuesWithTheirDriversPapers)
{
    ASSERT_TRUE(test::schedulerHasQueues({test::kSheetQueue, test::kLogQueue}));
    QtPrinterService qt;
    const QStringList names = qt.installedPrinters();
    EXPECT_TRUE(names.contains(test::kSheetQueue)) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains(test::kLogQueue)) << names.join(", ").toStdString();
    const QString def = qt.defaultPrinter();
    if (!def.isEmpty()) EXPECT_TRUE(names.contains(def)) << def.toStdString();

    const QList<PrinterPaper> papers = qt.papers(test::kSheetQueue);
    ASSERT_FALSE(papers.isEmpty());
    QMap<QString, int> numbers;
    for (const PrinterPaper &p : papers) {
        EXPECT_FALSE(p.name.isEmpty());
        EXPECT_FALSE(p.name.contains(QChar(0)));
        EXPECT_FALSE(numbers.contains(p.name)) << "listed twice: " << p.name.toStdString();
        numbers.insert(p.name, p.number);
    }
    // The paper numbers are the Windows ones the profiles store.
    const struct { const char *name; int number; } known[] = {{"A3", 8}, {"A4", 9}, {"A5", 11}};
    for (const auto &k : known) {
        ASSERT_TRUE(numbers.contains(k.name)) << k.name << " is not among the driver's papers";
        EXPECT_EQ(numbers.value(k.name), k.number) << k.name;
    }
    EXPECT_TRUE(qt.papers(QStringLiteral("no such printer %%")).isEmpty());
}

// A queue added and deleted while the program runs shows and goes at once.
TEST(Printers, QtServiceSeesAQueueComeAndGo)
{
    ASSERT_TRUE(test::schedulerHasQueues({test::kSheetQueue}));
    QtPrinterService qt;
    test::FaultQueue queue;
    ASSERT_TRUE(queue.ok()) << "could not add the queue " << queue.name().toStdString();
    EXPECT_TRUE(qt.installedPrinters().contains(queue.name()));
    QStringList added, shared;
    for (const PrinterPaper &p : qt.papers(queue.name())) added << p.name;
    for (const PrinterPaper &p : qt.papers(test::kSheetQueue)) shared << p.name;
    EXPECT_FALSE(added.isEmpty());
    EXPECT_EQ(added, shared) << "the same driver lists the same papers";

    ASSERT_TRUE(queue.remove());
    EXPECT_FALSE(qt.installedPrinters().contains(queue.name()));
    EXPECT_TRUE(qt.papers(queue.name()).isEmpty());
}

// The session's default printer (PRINTER) is the service's default, and the program prints
// on it until a printer is chosen.
TEST(Printers, QtServiceDefaultIsTheSessionsPrinter)
{
    ASSERT_TRUE(test::schedulerHasQueues({test::kSheetQueue, test::kLogQueue}));
    const test::ScopedEnv noLpdest("LPDEST");
    for (const QString &queue : {test::kLogQueue, test::kSheetQueue}) {
        const test::ScopedEnv printer("PRINTER", queue.toUtf8());
        EXPECT_EQ(QtPrinterService().defaultPrinter(), queue);
        clearProgramPrinter();
        EXPECT_EQ(programPrinter(), queue);
        // Neither name holds a fax or file printer's word in its exact case: it stays.
        EXPECT_EQ(chooseStartupPrinter(queue, printerService().installedPrinters()), queue);
    }
}
