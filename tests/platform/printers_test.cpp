#include "platform/printers.h"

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
    PrinterService *previous = setPrinterService(&fake);
    EXPECT_EQ(printerService().installedPrinters(), QStringList({"A", "B"}));
    EXPECT_EQ(printerService().defaultPrinter(), "B");
    ASSERT_EQ(printerService().papers("A").size(), 2);
    EXPECT_EQ(printerService().papers("A")[0].number, 9);
    EXPECT_TRUE(printerService().papers("missing").isEmpty());
    setProgramPrinter("A");
    EXPECT_EQ(programPrinter(), "A");
    clearProgramPrinter();
    EXPECT_EQ(programPrinter(), "B"); // none chosen: the default
    setPrinterService(previous);
}

// The real service, as far as this machine's CUPS shows printers.
TEST(Printers, QtServiceIsConsistent)
{
    QtPrinterService qt;
    const QStringList names = qt.installedPrinters();
    const QString def = qt.defaultPrinter();
    if (!def.isEmpty()) {
        EXPECT_TRUE(names.contains(def));
    }
    for (const QString &n : names) {
        for (const PrinterPaper &p : qt.papers(n)) {
            EXPECT_FALSE(p.name.isEmpty());
            EXPECT_FALSE(p.name.contains(QChar(0)));
            // The paper numbers are the Windows ones the profiles store (A4 is 9, A5 11).
            if (p.name == "A4") {
                EXPECT_EQ(p.number, 9) << n.toStdString();
            }
            if (p.name == "A5") {
                EXPECT_EQ(p.number, 11) << n.toStdString();
            }
        }
    }
    EXPECT_TRUE(qt.papers(QStringLiteral("no such printer %%")).isEmpty());
}
