// The BMP picture turn is asked to turn.
#include "fuzz_support.h"
#include "turn/turn.h"

using namespace ozn::turn;

// Feeds arbitrary bytes to the BMP check and loader, then turns any loaded picture both ways.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ozn::fuzz::ensureGuiApp();
    // The result is ignored, so loading is tried even when this check fails.
    isCompleteBmp(ozn::fuzz::bytesOf(data, size));
    const QImage image = loadBmp(ozn::fuzz::inputFile(data, size, QStringLiteral("input.bmp")));
    if (image.isNull()) return 0;
    for (TurnMode mode : {TurnMode::Clockwise, TurnMode::CounterClockwise}) {
        const QImage turned = turnImage(image, mode);
        // A quarter turn swaps the sides: 3x2 must become 2x3.
        if (turned.width() != image.height() || turned.height() != image.width()) ozn::fuzz::broken("turned size");
    }
    return 0;
}
