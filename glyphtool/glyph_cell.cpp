#include "glyphtool/glyph_cell.h"

#include "common/atomic_file.h"
#include "common/folders.h"
#include "glyphtool/glyph_face.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ozn::glyph {

namespace {
bool hasBoldDesign(const QString &family)
{
    for (const QString &style : QFontDatabase::styles(family))
        if (QFontDatabase::weight(family, style) >= QFont::DemiBold) return true;
    return false;
}
} // namespace

int leftOffsetFor(double pointSize) { return int(std::lround(pointSize * 2.0 / 72.0)); }

QImage drawGlyphCell(const GlyphRequest &request, bool *drawn)
{
    if (drawn) *drawn = false;
    QImage cell(request.width, request.height, QImage::Format_RGB32);
    if (cell.isNull()) return cell;
    cell.setDotsPerMeterX(kDotsPerMeter);
    cell.setDotsPerMeterY(kDotsPerMeter);
    cell.fill(request.background);
    if (!request.valid) return cell;

    // Bold, as every tag cell of a frame is drawn.
    const QString family = familyForCharacter(request.face, request.codePoint, true);
    if (family.isEmpty()) return cell;
    QFont font(family);
    font.setBold(true);
    font.setPointSizeF(request.pointSize);

    QPainter painter(&cell);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(request.ink);
    // The line's top at the cell's top edge, the baseline one ascent below it. Faces with
    // a tall ascent (the Noto CJK faces) would push the character's lower part out of the
    // cell; their baseline is raised to where the Japanese em box ends (0.88 em).
    const QFontMetricsF metrics(painter.font(), &cell);
    const double em = request.pointSize * kDotsPerMeter * 0.0254 / 72.0;
    const double baseline = std::min(metrics.ascent(), 0.88 * em);
    const char32_t cp = request.codePoint;
    const QString text = QString::fromUcs4(&cp, 1);
    const QPointF origin(leftOffsetFor(request.pointSize), baseline);
    if (hasBoldDesign(family)) {
        painter.drawText(origin, text);
    } else {
        // Qt does not embolden these faces; thicken the outline by the stroke ozn's own
        // text uses for a bold face that has no bold design, so both kinds of cell match.
        QFont regular = font;
        regular.setBold(false);
        QPainterPath path;
        path.addText(origin, regular, text);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = QColor::fromRgb(request.ink);
        painter.setBrush(ink);
        painter.setPen(QPen(ink, em / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
    painter.end();
    if (drawn) *drawn = true;
    return cell;
}

bool writeCellFiles(const QImage &cell, const QString &folder)
{
    const bool pictureWritten =
        !cell.isNull() && writeFileAtomically(joinPath(folder, kPictureFileName),
                                              [&cell](QIODevice &out) { return QImageWriter(&out, "bmp").write(cell); });
    const bool marked = writeFileAtomically(joinPath(folder, kMarkerFileName), QByteArray());
    return pictureWritten && marked;
}

bool runGlyphTool(const QString &commandLine, const QString &settingsFolder)
{
    const GlyphRequest request = parseRequest(commandLine);
    bool drawn = false;
    const QImage cell = drawGlyphCell(request, &drawn);
    return writeCellFiles(cell, settingsFolder) && drawn;
}

} // namespace ozn::glyph
