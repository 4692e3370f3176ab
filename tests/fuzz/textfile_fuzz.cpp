// Code page 932 and UTF-8 text as every reader of text files decodes it.
#include "common/textfile.h"
#include "fuzz_support.h"

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    int undecodable = 0;
    const QString text = decodeCp932(bytes, &undecodable);
    splitLines(text);
    // Text that decoded cleanly survives a write and a second read unchanged.
    if (undecodable == 0) {
        int replaced = 0;
        const QByteArray encoded = encodeCp932(text, &replaced);
        if (replaced == 0 && decodeCp932(encoded) != text) fuzz::broken("code page 932 text changes on a round trip");
    }
    TextEncoding encoding = TextEncoding::Cp932;
    const QString either = decodeUtf8OrCp932(bytes, &encoding);
    if (encoding == TextEncoding::Utf8 && !isStrictUtf8(bytes) && !bytes.startsWith("\xEF\xBB\xBF"))
        fuzz::broken("UTF-8 chosen for text that is not UTF-8");
    const TextReadResult read = readTextLines(fuzz::inputFile(data, size), TextDecoding::Utf8OrCp932);
    if (read.lines != splitLines(either)) fuzz::broken("file read differs from decoding its bytes");
    return 0;
}
