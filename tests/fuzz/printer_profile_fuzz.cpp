// Printer profile lines as the print dialog reads them from the paper table: every line of
// the input, decoded as the settings file is (in memory; the file reader has its own
// harness), parsed, and what it brings back written and read again.
#include "common/textfile.h"
#include "fuzz_support.h"
#include "printing/printer_profile.h"

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    for (const QString &line : splitLines(decodeCp932(fuzz::bytesOf(data, size)))) {
        const ParsedProfile parsed = parseProfile(line);
        if (!parsed.present) {
            if (line.size() >= kProfileMinimumLength) fuzz::broken("a long line reads as no profile");
            continue;
        }
        if (parsed.profile.paperChoiceIndex < 0 || parsed.profile.paperIndexAtSave < 0)
            fuzz::broken("negative index read back");
        // A profile written out is again a profile, whatever it was read from.
        const QString written = writeProfile(parsed.profile);
        const ParsedProfile back = parseProfile(written);
        if (!back.present) fuzz::broken("a written profile reads as none");
        if (back.profile.printerName != parsed.profile.printerName) fuzz::broken("printer name changed");
    }
    return 0;
}
