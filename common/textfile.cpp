#include "common/textfile.h"

#include "common/atomic_file.h"

#include <QFile>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace ozn {
namespace {

// Feeds iconv piece by piece so that one bad character costs one replacement, not the rest.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter() { if (valid()) iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts in into out; returns false when the input at *pos cannot be converted,
    // with *pos left at the offending position.
    bool convert(const char *in, size_t len, size_t *pos, std::string &out) {
        char *src = const_cast<char *>(in) + *pos;
        size_t left = len - *pos;
        char buf[4096];
        while (left > 0) {
            char *dst = buf;
            size_t room = sizeof buf;
            size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, dst - buf);
            if (r == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                *pos = len - left;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
                return false;
            }
        }
        *pos = len;
        return true;
    }

private:
    iconv_t cd_;
};

} // namespace

QString decodeCp932(const QByteArray &bytes, int *undecodable)
{
    int bad = 0;
    std::string out;
    Converter conv("UTF-8", "CP932");
    if (!conv.valid()) {
        if (undecodable) *undecodable = 0;
        return QString::fromLatin1(bytes);
    }
    size_t pos = 0;
    const size_t len = static_cast<size_t>(bytes.size());
    while (!conv.convert(bytes.constData(), len, &pos, out)) {
        out += "\xEF\xBF\xBD"; // U+FFFD
        ++bad;
        // Skip a lead byte with its trail byte when the next byte can be a trail byte, else the
        // single byte: a line end or a comma after a bad lead byte is never swallowed.
        const unsigned char c = static_cast<unsigned char>(bytes[static_cast<qsizetype>(pos)]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        const unsigned char t = pos + 1 < len ? static_cast<unsigned char>(bytes[static_cast<qsizetype>(pos + 1)]) : 0;
        const bool trail = (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC);
        pos += lead && trail ? 2 : 1;
    }
    if (undecodable) *undecodable = bad;
    return QString::fromStdString(out);
}

namespace {

// Walks UTF-8 bytes: well-formed multi-byte sequences and malformed bytes (overlong forms
// and surrogates included) are counted, and a clean copy with every malformed byte made
// U+FFFD is kept when asked. A fault costs one byte, so ASCII after it is always read.
struct Utf8Walk {
    int wellFormed = 0; // multi-byte sequences
    int malformed = 0;  // bytes
    QByteArray clean;
};

Utf8Walk walkUtf8(const QByteArray &bytes, bool keep)
{
    Utf8Walk w;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (keep) w.clean.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (keep) w.clean += static_cast<char>(c);
            ++i;
            continue;
        }
        int more = 0;
        unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) more = 1;
        else if (c == 0xE0) { more = 2; lo = 0xA0; }
        else if (c == 0xED) { more = 2; hi = 0x9F; }
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) more = 2;
        else if (c == 0xF0) { more = 3; lo = 0x90; }
        else if (c >= 0xF1 && c <= 0xF3) more = 3;
        else if (c == 0xF4) { more = 3; hi = 0x8F; }
        bool ok = more > 0 && i + more <= n - 1;
        if (ok && (p[i + 1] < lo || p[i + 1] > hi)) ok = false;
        for (int k = 2; ok && k <= more; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) ok = false;
        if (!ok) {
            ++w.malformed;
            if (keep) w.clean += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        ++w.wellFormed;
        if (keep) w.clean.append(bytes.constData() + i, more + 1);
        i += more + 1;
    }
    return w;
}

} // namespace

bool isStrictUtf8(const QByteArray &bytes) { return walkUtf8(bytes, false).malformed == 0; }

QString decodeUtf8OrCp932(const QByteArray &bytes, TextEncoding *encoding, int *undecodable)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const bool marked = bytes.startsWith(bom);
    const QByteArray body = marked ? bytes.mid(bom.size()) : bytes;
    const Utf8Walk w = walkUtf8(body, true);
    // Code page 932 text almost never forms a well-formed UTF-8 sequence, while UTF-8 text
    // with a stray byte or two is still mostly well-formed: the side with more evidence wins.
    if (marked || w.malformed == 0 || w.wellFormed > w.malformed) {
        if (encoding) *encoding = TextEncoding::Utf8;
        if (undecodable) *undecodable = w.malformed;
        return QString::fromUtf8(w.clean);
    }
    if (encoding) *encoding = TextEncoding::Cp932;
    return decodeCp932(bytes, undecodable);
}

QByteArray encodeCp932(const QString &text, int *replaced)
{
    int bad = 0;
    std::string out;
    Converter conv("CP932", "UTF-8");
    // Convert one code point at a time only after a failure; the common case is one call.
    const QByteArray utf8 = text.toUtf8();
    size_t pos = 0;
    const size_t len = static_cast<size_t>(utf8.size());
    while (conv.valid() && !conv.convert(utf8.constData(), len, &pos, out)) {
        out += '?';
        ++bad;
        unsigned char c = static_cast<unsigned char>(utf8[static_cast<int>(pos)]);
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        pos = std::min(len, pos + n);
    }
    if (replaced) *replaced = bad;
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

bool fitsCp932(const QString &text)
{
    int bad = 0;
    encodeCp932(text, &bad);
    return bad == 0;
}

QStringList cp932Misfits(const QString &text)
{
    QStringList misfits;
    if (fitsCp932(text)) return misfits;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString c = text.mid(i, n);
        if (!misfits.contains(c) && !fitsCp932(c)) misfits << c;
        i += n;
    }
    return misfits;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString cur;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << cur;
            cur.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) lines << cur;
    return lines;
}

QList<int> linesWithUndecodable(const QStringList &lines)
{
    QList<int> found;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QChar::ReplacementCharacter)) found << i;
    return found;
}

TextReadResult readTextLines(const QString &path, TextDecoding decoding)
{
    TextReadResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return r;
    r.opened = true;
    const QByteArray bytes = f.readAll();
    r.lines = splitLines(decoding == TextDecoding::Utf8OrCp932 ? decodeUtf8OrCp932(bytes, &r.encoding, &r.undecodable)
                                                              : decodeCp932(bytes, &r.undecodable));
    if (r.undecodable > 0) r.undecodableLines = linesWithUndecodable(r.lines);
    return r;
}

TextWriteResult writeTextLines(const QString &path, const QStringList &lines, TextWriting writing)
{
    TextWriteResult r;
    QString all;
    for (const QString &l : lines) {
        all += l;
        all += QStringLiteral("\r\n");
    }
    QByteArray bytes = encodeCp932(all, &r.replaced);
    if (r.replaced > 0 && writing == TextWriting::Cp932OrUtf8) {
        bytes = QByteArray("\xEF\xBB\xBF") + all.toUtf8();
        r.replaced = 0;
        r.encoding = TextEncoding::Utf8;
    }
    r.written = writeFileAtomically(path, bytes);
    return r;
}

} // namespace ozn
