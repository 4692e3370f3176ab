#pragma once
// Text files of the system: code page 932 (Shift_JIS) with CR LF line ends, through iconv.
#include <QString>
#include <QStringList>

namespace ozn {

struct TextReadResult {
    bool opened = false;       // false: missing or unreadable file
    QStringList lines;         // without line ends; a last line without CR LF is kept
    int undecodable = 0;       // byte sequences that were no code page 932 text (read as U+FFFD)
};

struct TextWriteResult {
    bool written = false;      // false: the file could not be created or written
    int replaced = 0;          // characters code page 932 cannot hold, written as "?"
};

// Decodes code page 932 bytes; bytes that are not code page 932 become U+FFFD.
QString decodeCp932(const QByteArray &bytes, int *undecodable = nullptr);
// Encodes to code page 932; characters it cannot hold become "?".
QByteArray encodeCp932(const QString &text, int *replaced = nullptr);
// True when every character of text survives code page 932.
bool fitsCp932(const QString &text);

// Splits on CR LF; a lone LF or CR also ends a line so that hand-edited files read too.
QStringList splitLines(const QString &text);

TextReadResult readTextLines(const QString &path);
// Writes each line followed by CR LF (the last one too). Written through a temporary file
// in the same folder and renamed, so an interrupted write never leaves half a file.
TextWriteResult writeTextLines(const QString &path, const QStringList &lines);

} // namespace ozn
