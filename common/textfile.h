#pragma once
// Text files of the system: code page 932 (Shift_JIS) with CR LF line ends, through iconv.
#include <QString>
#include <QStringList>

namespace ozn {

enum class TextEncoding { Cp932, Utf8 };

struct TextReadResult {
    bool opened = false;       // false: missing or unreadable file
    QStringList lines;         // without line ends; a last line without CR LF is kept
    int undecodable = 0;       // byte sequences that were no text of the encoding (read as U+FFFD)
    QList<int> undecodableLines; // indexes into lines of those holding such a U+FFFD
    TextEncoding encoding = TextEncoding::Cp932;
};

// Which encodings a reader takes. Files the programs write are code page 932 (see TextWriting);
// files a user brings from a spreadsheet may be UTF-8.
enum class TextDecoding {
    Cp932,       // code page 932 only
    Utf8OrCp932, // UTF-8 when the file begins with its byte-order mark, is strict UTF-8, or
                 // has more well-formed multi-byte sequences than malformed bytes (a UTF-8
                 // file with a stray byte); else code page 932
};

// How a writer encodes.
enum class TextWriting {
    Cp932,       // code page 932; characters it cannot hold become "?"
    Cp932OrUtf8, // code page 932 when it holds every character, else UTF-8 with a byte-order
                 // mark, which the Utf8OrCp932 readers take back whole (files between the
                 // suite's own programs)
};

struct TextWriteResult {
    bool written = false;      // false: the file could not be created or written
    int replaced = 0;          // characters code page 932 cannot hold, written as "?"
    TextEncoding encoding = TextEncoding::Cp932;
};

// Decodes code page 932 bytes; bytes that are not code page 932 become U+FFFD.
QString decodeCp932(const QByteArray &bytes, int *undecodable = nullptr);
// True when the bytes are UTF-8 without a single malformed, overlong or surrogate sequence.
bool isStrictUtf8(const QByteArray &bytes);
// Decides the encoding of a whole text as TextDecoding::Utf8OrCp932 says and decodes it in
// that one encoding (never a mix). A byte-order mark decides for UTF-8 and is dropped.
// Either way a byte that is no text becomes U+FFFD on its own: CR, LF and "," after it stay.
QString decodeUtf8OrCp932(const QByteArray &bytes, TextEncoding *encoding = nullptr, int *undecodable = nullptr);
// Encodes to code page 932; characters it cannot hold become "?".
QByteArray encodeCp932(const QString &text, int *replaced = nullptr);
// True when every character of text survives code page 932.
bool fitsCp932(const QString &text);
// The characters of text that code page 932 cannot hold, each once, in order of appearance.
QStringList cp932Misfits(const QString &text);

// Splits on CR LF; a lone LF or CR also ends a line so that hand-edited files read too.
QStringList splitLines(const QString &text);

// Indexes of the lines that hold U+FFFD, the mark of a character that could not be decoded.
QList<int> linesWithUndecodable(const QStringList &lines);

TextReadResult readTextLines(const QString &path, TextDecoding decoding = TextDecoding::Cp932);
// Writes each line followed by CR LF (the last one too), through writeFileAtomically, so an
// interrupted write or a full disk never leaves half a file.
TextWriteResult writeTextLines(const QString &path, const QStringList &lines,
                               TextWriting writing = TextWriting::Cp932);

} // namespace ozn
