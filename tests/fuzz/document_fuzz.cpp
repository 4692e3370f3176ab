// A document file as the file window opens it: its lines read, parsed over the sheet and
// put into the model.
#include "documents/document_files.h"
#include "documents/document_format.h"
#include "common/textfile.h"
#include "fuzz_support.h"

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::ensureGuiApp();
    QStringList lines = readTextLines(fuzz::inputFile(data, size), TextDecoding::Utf8OrCp932).lines;
    if (lines.size() > kDocumentLineCount) lines.erase(lines.begin() + kDocumentLineCount, lines.end());
    Model m = defaultModel();
    const DocumentParse parse = parseDocument(lines, documentRecordOf(m));
    if (!parse.oldFormat) {
        Model keep = m;
        applyDocument(m, parse, LoadMode::Normal);
        applyDocument(keep, parse, LoadMode::KeepTexts);
    }
    // What was read writes out as the whole layout, and reads back as itself.
    const QStringList written = writeDocument(parse.record);
    if (written.size() != kDocumentLineCount) fuzz::broken("document does not write back whole");
    const DocumentParse again = parseDocument(written, documentRecordOf(defaultModel()));
    if (!again.oldFormat && writeDocument(again.record) != written) fuzz::broken("document does not read back as written");
    return 0;
}
