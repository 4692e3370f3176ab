#pragma once
// Installs a printer service for one scope and puts the previous one back when the scope
// ends, however it ends (a failed ASSERT returns early).
#include "platform/printers.h"

namespace ozn::test {

class ScopedPrinterService {
public:
    explicit ScopedPrinterService(PrinterService &service) : previous_(setPrinterService(&service)) {}
    ~ScopedPrinterService() { setPrinterService(previous_); }
    ScopedPrinterService(const ScopedPrinterService &) = delete;
    ScopedPrinterService &operator=(const ScopedPrinterService &) = delete;

private:
    PrinterService *previous_;
};

} // namespace ozn::test
