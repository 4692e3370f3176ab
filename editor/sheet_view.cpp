#include "editor/sheet_view.h"

#include "common/numbers.h"
#include "common/widths.h"
#include "engine/geometry.h"
#include "engine/surface.h"
#include "engine/text_shaping.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace ozn {

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

QColor toQColor(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

bool isMainFrame(FrameSlot s)
{
    return s == FrameSlot::Omotegaki || s == FrameSlot::CentreSmall || s == FrameSlot::Name;
}

// Pictures are read once per path; the preview asks for them on every paper change.
QImage cachedPicture(const QString &path)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return *it;
    QImage img;
    if (QFileInfo::exists(path)) img = QImageReader(path).read();
    cache.insert(path, img);
    return img;
}

// A picture by its name, with or without an extension on disk.
QImage pictureNamed(const QString &folder, const QString &name)
{
    for (const char *ext : {"", ".gif", ".bmp", ".png", ".jpg"}) {
        const QString path = QDir(folder).filePath(name + QLatin1String(ext));
        if (QFileInfo(path).isFile()) return cachedPicture(path);
    }
    return {};
}

QImage rotatedClockwise(const QImage &img) { return img.transformed(QTransform().rotate(90)); }

} // namespace

SheetView::SheetView(Model &model, SheetViewOptions options) : model_(model), options_(std::move(options))
{
    const Dimensions d = effectiveDimensions(model_.paperTable[std::clamp(model_.sheet.paperIndex, 0, kPaperRows - 1)]);
    pv_.W = d.widthMm;
    pv_.H = d.heightMm;
    pv_.ratios = ratiosOfRow(model_.ratios, model_.sheet.paperIndex);
}

void SheetView::setArea(double width, double height)
{
    pv_.areaWidth = width;
    pv_.areaHeight = height;
}

void SheetView::setDevicePixelRatio(double dpr) { options_.devicePixelRatio = dpr > 0 ? dpr : 1; }

void SheetView::layoutFrame(FrameSlot slot)
{
    TextFrame &fr = model_.sheet.frame(slot);
    FrameBox &box = pv_.box(slot);

    // Text preparation: company marks, full width, the balancing column of a leading yen.
    fr.text.replace(QStringLiteral("（株）"), QStringLiteral("㈱"));
    fr.text.replace(QStringLiteral("（有）"), QStringLiteral("㈲"));
    QString s = fr.text;
    if (!model_.basic.autoFullWidthOff) s = toFullWidth(s);
    if (isMainFrame(slot) && (s.startsWith(u'\\') || s.startsWith(QStringLiteral("￥")))) s += QStringLiteral("\r\n");
    if (s.isEmpty()) s = QStringLiteral(" ");
    const QStringList lines = s.split(QStringLiteral("\r\n"));

    text::Font &font = text::fontFor(fr.faceName, fr.bold, false);
    const double em = std::max(0, fr.sizePt) * kMmPerPoint; // sheet mm
    double widest = 0;
    for (const QString &line : lines) widest = std::max(widest, font.shape(line, true).advance * em);
    const double lineH = font.lineHeight() * em;
    const double Hb = lineH * lines.size();

    double L = frameLength(pv_, model_.sheet, slot, widest);
    const int n = int(lines.size()) - 1;
    double g = 0;
    if (n > 0) {
        int v = fr.intervalIndex;
        if (v > 10) v -= 21;
        g = double(roundHalfEven(Hb / (n + 1) * v / 10.0));
    }
    double T = Hb + g * n;
    double scale = 1;
    if (pv_.simpleWrapping) {
        L /= 2;
        T /= 2;
        g = double(roundHalfEven(g / 2));
        scale = 0.5;
    }
    const double f = pv_.f;
    box.width = T * f;
    box.height = L * f;

    // The frame is composed lying on its side (lines as horizontal runs, first line on
    // top) and turned a quarter turn clockwise, so the first line ends up on the right.
    const double k = f * kPixelsPerMm * options_.devicePixelRatio; // pixels per sheet mm
    const int pw = std::max(1, int(std::lround(L * k)));
    const int ph = std::max(1, int(std::lround(T * k)));
    QImage raster(pw, ph, QImage::Format_RGB32);
    raster.fill(isMainFrame(slot) ? QColor(255, 255, 128) : QColor(255, 255, 192));
    QPainter p(&raster);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(k, k);
    const QColor ink = toQColor(fr.colour);
    const double lineEm = em * scale;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty()) continue;
        const text::ShapedLine &shaped = font.shape(line, true);
        double lineEmHere = lineEm;
        double w = shaped.advance * lineEmHere;
        if (w > L && w > 0) { // shrink a line that does not fit
            lineEmHere *= L / w;
            w = L;
        }
        const double y = i * (font.lineHeight() * lineEm + g) + (font.lineHeight() * (lineEm - lineEmHere)) / 2;
        if (fr.layoutKind == int(LayoutKind::Justified) && line.size() > 1) {
            const QList<uint> chars = line.toUcs4();
            double total = 0;
            QList<double> adv;
            for (uint c : chars) {
                adv.append(font.shape(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1), true).advance * lineEmHere);
                total += adv.last();
            }
            const double extra = (L - total) / chars.size();
            double x = extra / 2;
            for (int c = 0; c < chars.size(); ++c) {
                const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&chars[c]), 1);
                font.draw(p, font.shape(one, true), x, y, lineEmHere, ink);
                x += adv[c] + extra;
            }
            continue;
        }
        double x = 0;
        if (fr.layoutKind == int(LayoutKind::AlignCentre) || fr.layoutKind == int(LayoutKind::Justified)) x = (L - w) / 2;
        else if (fr.layoutKind == int(LayoutKind::AlignBottom)) x = L - w;
        font.draw(p, shaped, x, y, lineEmHere, ink);
    }
    p.end();
    box.image = rotatedClockwise(raster);
    box.image.setDevicePixelRatio(options_.devicePixelRatio);
}

void SheetView::layoutAllFrames()
{
    for (int s = 0; s < kFrameCount; ++s) layoutFrame(static_cast<FrameSlot>(s));
}

void SheetView::placeFrames() { ozn::placeFrames(pv_, model_.sheet); }

void SheetView::relayAll()
{
    layoutAllFrames();
    placeFrames();
}

void SheetView::showPictures()
{
    const int kind = std::clamp(model_.sheet.mizuhikiKind, 0, kMizuhikiKindCount - 1);
    const PaperSize &row = model_.paperTable[std::clamp(model_.sheet.paperIndex, 0, kPaperRows - 1)];
    const double PW = pv_.paper.width;
    const double PH = pv_.paper.height;
    PictureBox &bg = pv_.background;
    PictureBox &mz = pv_.mizuhiki;
    mz.border = false;
    if (isTanzaku(row)) {
        bg.visible = false;
        mz.image = pictureNamed(options_.programFolder, QStringLiteral("v%1").arg(kind + 10));
        mz.height = PH;
        mz.top = 0;
        mz.width = pv_.H / 4.0 > pv_.W ? PW : PH / 3;
        mz.left = (PW - mz.width) / 2;
        mz.visible = true;
    } else {
        bg.image = pictureNamed(options_.programFolder, QStringLiteral("vo%1").arg(kind));
        bg.left = 0;
        bg.top = 0;
        bg.width = PW + 5;
        bg.height = PH;
        mz.image = pictureNamed(options_.programFolder, QStringLiteral("v%1").arg(kind));
        mz.height = PH;
        mz.top = 0;
        mz.width = pv_.H / 1.7 > pv_.W ? PW * 1.7 : PH;
        mz.left = (PW - mz.width) / 2;
        if (pv_.simpleWrapping) {
            const QString name = isMourningKind(kind) ? QStringLiteral("Hm01") : QStringLiteral("Hm00");
            bg.image = pictureNamed(options_.wrappingFolder, name);
            const double iw = bg.image.isNull() ? PW : bg.image.width() / kPixelsPerMm;
            const double ih = bg.image.isNull() ? PH : bg.image.height() / kPixelsPerMm;
            double t = ih / PH;
            if (t * PW > iw) t = iw / PW;
            bg.width = iw / t;
            bg.height = ih / t;
            bg.left = (PW - bg.width) / 2;
            bg.top = (PH - bg.height) / 2;
            mz.border = true;
            mz.width /= 2;
            mz.height /= 2;
            mz.left = (PW - mz.width) / 2;
            mz.top = (PH - mz.height) / 2;
        }
        bg.visible = true;
        mz.visible = true;
    }
    layoutEndTexts();
}

void SheetView::layoutEndTexts()
{
    // End texts are laid out by the engine's end-text step; until then their boxes stay
    // hidden, which is also what a disabled end text shows.
    for (EndTextBox &b : pv_.endTexts) b.visible = false;
}

void SheetView::applyPaper(int paperRow, bool resetSizes, bool keepPlaces)
{
    if (paperRow < 0 || paperRow >= kPaperRows) return;
    if (paperRow != model_.sheet.paperIndex) clearFramePositions(model_.sheet);
    model_.sheet.paperIndex = paperRow;
    const Dimensions d = effectiveDimensions(model_.paperTable[paperRow]);
    pv_.W = d.widthMm;
    pv_.H = d.heightMm;
    if (pv_.W < pv_.H) pv_.simpleWrapping = false;
    pv_.ratios = ratiosOfRow(model_.ratios, paperRow);
    if (resetSizes) frameSizesForPaper(model_, paperRow, model_.basic.omotegakiSizeFactorIndex);
    fitPreview(pv_, pv_.areaWidth, pv_.areaHeight);
    layoutAllFrames();
    if (!keepPlaces) placeFrames();
    showPictures();
    fitPastedImage(pv_, model_.sheet);
    layGuides(pv_, options_.centreLines);
}

bool SheetView::setSimpleWrapping(bool on)
{
    if (on && pv_.W < pv_.H) {
        pv_.simpleWrapping = false;
        return false;
    }
    pv_.simpleWrapping = on;
    return true;
}

void SheetView::storeBoxPlace(FrameSlot slot)
{
    const FrameBox &b = pv_.box(slot);
    TextFrame &fr = model_.sheet.frame(slot);
    if (pv_.f <= 0) return;
    fr.leftMm = int(roundHalfEven(b.left / pv_.f));
    fr.topMm = int(roundHalfEven(b.top / pv_.f));
}

} // namespace ozn
