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
    int bad = 0;
    const QString either = decodeUtf8OrCp932(bytes, &encoding, &bad);
    if (encoding == TextEncoding::Cp932 && isStrictUtf8(bytes)) fuzz::broken("strict UTF-8 read as code page 932");
    // A bad byte never takes a line end or a comma with it, in either encoding.
    for (const char c : {'\r', '\n', ','}) {
        if (text.count(QLatin1Char(c)) != bytes.count(c)) fuzz::broken("code page 932 decoding lost a CR, LF or comma");
        if (either.count(QLatin1Char(c)) != bytes.count(c)) fuzz::broken("the decided decoding lost a CR, LF or comma");
    }
    const TextReadResult read = readTextLines(fuzz::inputFile(data, size), TextDecoding::Utf8OrCp932);
    if (read.lines != splitLines(either)) fuzz::broken("file read differs from decoding its bytes");
    if ((bad > 0) != !read.undecodableLines.isEmpty()) fuzz::broken("undecodable bytes without a line that names them");
    for (int i : read.undecodableLines)
        if (!read.lines.value(i).contains(QChar::ReplacementCharacter)) fuzz::broken("a clean line named as undecodable");
    // UTF-8 text with one stray byte stays UTF-8 once it has two characters beyond ASCII,
    // and only the line holding the stray byte is named.
    if (isStrictUtf8(bytes) && !bytes.startsWith("\xEF\xBB\xBF")) {
        const QString clean = QString::fromUtf8(bytes);
        int wide = 0;
        for (QChar ch : clean)
            if (ch.unicode() >= 0x80 && !ch.isLowSurrogate()) ++wide;
        if (wide >= 2) {
            TextEncoding strayEncoding = TextEncoding::Cp932;
            int stray = 0;
            const QString withStray = decodeUtf8OrCp932("\xFF" + bytes, &strayEncoding, &stray);
            if (strayEncoding != TextEncoding::Utf8 || stray != 1 ||
                withStray != QString(QChar::ReplacementCharacter) + clean)
                fuzz::broken("one stray byte turned UTF-8 text into code page 932");
        }
    }
    return 0;
}
