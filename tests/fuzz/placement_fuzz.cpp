// "Image0.ini", the picture placement of a document's companion folder.
#include "common/textfile.h"
#include "documents/document_format.h"
#include "fuzz_support.h"

#include <cmath>

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QStringList lines = readTextLines(fuzz::inputFile(data, size)).lines;
    // mid() stops at the end of the list, so a file with too few lines hands over what it has.
    const PlacementParse p = parsePlacement(lines.mid(0, kPlacementLineCount));
    const PlacementRecord &r = p.record;
    if (r.scaleTenths < 1 || r.scaleTenths > 20) fuzz::broken("picture scale out of range");
    // The finite test is needed beside the range test: a NaN compares false with every bound and
    // would pass as in range.
    if (!std::isfinite(r.imageTop) || !std::isfinite(r.imageLeft) || std::fabs(r.imageTop) > kMaxPlacementOffset ||
        std::fabs(r.imageLeft) > kMaxPlacementOffset)
        fuzz::broken("picture corner out of range");
    // The scale must come back exactly; the corner only has to be readable, as its values are not
    // compared.
    const PlacementParse again = parsePlacement(writePlacement(r));
    if (!again.unreadLines.isEmpty() || again.record.scaleTenths != r.scaleTenths)
        fuzz::broken("placement does not read back as written");
    return 0;
}
