// The glyph tool's command line.
#include "fuzz_support.h"
#include "glyphtool/glyph_request.h"

using namespace ozn::glyph;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const GlyphRequest r = parseRequest(QString::fromUtf8(ozn::fuzz::bytesOf(data, size)));
    // Whatever the line, the cell it asks for can be made.
    if (r.width < 1 || r.width > kMaxCellPixels || r.height < 1 || r.height > kMaxCellPixels)
        ozn::fuzz::broken("cell size out of range");
    if (r.valid && (r.face.isEmpty() || !(r.pointSize > 0 && r.pointSize <= kMaxPointSize) ||
                    r.codePoint > 0x10FFFF || (r.codePoint >= 0xD800 && r.codePoint <= 0xDFFF)))
        ozn::fuzz::broken("a valid request with an unusable value");
    return 0;
}
