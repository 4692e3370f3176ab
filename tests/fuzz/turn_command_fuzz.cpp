// The command line turn is started with.
#include "fuzz_support.h"
#include "turn/turn.h"

using namespace ozn::turn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const TurnRequest r = parseCommandLine(QString::fromLocal8Bit(ozn::fuzz::bytesOf(data, size)));
    // A line that asks for no run has no result path to check.
    if (!r.run) return 0;
    // The answer is ignored; the call only has to survive any path.
    hasBmpExtension(r.path);
    const QString result = resultPathFor(r.path);
    if (!result.endsWith(kResultFileName)) ozn::fuzz::broken("result path");
    return 0;
}
