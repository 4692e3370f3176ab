#include "editor/name_marks.h"

#include "engine/face_fallback.h"
#include "engine/surface.h"

#include <QPainter>
#include <QTextCharFormat>
#include <QTextDocument>

namespace ozn {

QList<NameMarkSpan> nameMarks(const QString &text, const QString &faceName, bool bold, const VariantTable &table)
{
    QList<NameMarkSpan> out;
    QHash<QString, QString> borrowed; // character -> face ("" none)
    if (!faceName.isEmpty())
        for (const BorrowedCharacter &b : borrowedCharacters(faceName, bold, text)) borrowed.insert(b.character, b.face);
    for (int i = 0; i < text.size();) {
        const int n = characterLength(text, i);
        const QString c = text.mid(i, n);
        if (auto it = borrowed.constFind(c); it != borrowed.cend()) {
            out << NameMarkSpan{i, n, it->isEmpty() ? NameMark::Missing : NameMark::Borrowed};
        } else if (const int line = findVariantLine(table, c); line >= 0 && !table.lines[line].startsWith(c)) {
            out << NameMarkSpan{i, n, NameMark::Variant};
        }
        i += n;
    }
    return out;
}

QImage printedCharacter(const QString &faceName, bool bold, const QString &character, int side)
{
    // Drawn on a roomy raster, then its ink centred on the square: faces differ in where
    // their lines put a character, the square should not.
    const double room = side * 2 / kPixelsPerMm;
    FrameRaster r; // the preview's surface, so a character no face has shows its mark
    r.resize(room, room);
    r.BackColor = kWhite;
    r.Clear();
    r.FontName = faceName;
    r.FontBold = bold;
    r.FontSize = static_cast<float>(side * 0.8 / kPixelsPerMm / pointsToMm(1)); // one em, 80 % of the square
    r.CurrentX = r.CurrentY = static_cast<float>(room / 4);
    r.PrintText(character, true);
    const QImage &img = r.image();
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ink |= QRect(x, y, 1, 1);
    QImage out(side, side, QImage::Format_RGB32);
    out.fill(Qt::white);
    if (ink.isEmpty()) return out;
    QImage glyph = img.copy(ink);
    if (glyph.width() > side || glyph.height() > side) glyph = glyph.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&out);
    p.drawImage((side - glyph.width()) / 2, (side - glyph.height()) / 2, glyph);
    return out;
}

NameMarks::NameMarks(QTextDocument *document, FaceOf face, TableOf table)
    : QSyntaxHighlighter(document), face_(std::move(face)), table_(table)
{
    setObjectName(QStringLiteral("nameMarks"));
}

void NameMarks::highlightBlock(const QString &text)
{
    static const VariantTable kNoTable;
    const auto [face, bold] = face_ ? face_() : std::pair<QString, bool>();
    const QFont base = document()->defaultFont();
    const double larger = (base.pointSizeF() > 0 ? base.pointSizeF() : 14) * 1.6;
    const VariantTable *table = table_ ? table_() : nullptr;
    for (const NameMarkSpan &s : nameMarks(text, face, bold, table ? *table : kNoTable)) {
        QTextCharFormat f;
        f.setFontPointSize(larger);
        switch (s.mark) {
        case NameMark::Variant: // another form than the common one: larger, in blue
            f.setForeground(QColor(0x00, 0x40, 0xC0));
            break;
        case NameMark::Borrowed: // prints from another face: larger, underlined
            f.setForeground(QColor(0x00, 0x40, 0xC0));
            f.setFontUnderline(true);
            f.setUnderlineStyle(QTextCharFormat::DotLine);
            break;
        case NameMark::Missing: // prints from no face at all
            f.setForeground(Qt::white);
            f.setBackground(QColor(0xC0, 0x00, 0x00));
            break;
        }
        setFormat(s.start, s.length, f);
    }
}

} // namespace ozn
