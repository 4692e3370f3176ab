/*
 * Turns a line of text into glyphs placed in ems, then paints them on images, printers or PDF
 * pages. fontFor() keeps one Font per face name and style, and shape() cuts a line into runs that
 * agree in turn, source face and missing state, each appended by shapeRun() to the same
 * ShapedLine. draw() scales that result: cached masks on upright, evenly scaled images, glyph runs
 * or filled outlines elsewhere. A borrowed glyph carries a pointer to the Font it came from, so
 * shaping and drawing must both happen before clearFontCache() drops the fonts.
 */
#include "engine/text_shaping.h"

#include "engine/face_fallback.h"
#include "platform/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainter>
#include <hb.h>
#include <cmath>
#include <unordered_map>

namespace ozn::text {
namespace {

// The raw font's outlines are taken at this pixel size and divided down to ems.
constexpr double kReferencePixels = 1000.0;
// Synthesised bold widens every outline by 1/48 em on each side, as Qt's own emboldening.
constexpr double kFakeBoldPen = 1.0 / 24.0;
// Sideways shift per unit of height: a point 0.5 em above the baseline moves 0.1 em to the right.
constexpr double kFakeItalicSlant = 0.2;

// HarfBuzz calls this when it first needs a table. The bytes are copied to the heap because the
// blob outlives this call; the blob owns them and its destroy callback deletes them.
hb_blob_t *referenceTable(hb_face_t *, hb_tag_t tag, void *userData)
{
    // Tag 0 asks for the whole font file, which QRawFont cannot give; null tells HarfBuzz to ask
    // table by table.
    if (tag == 0) return nullptr;
    const auto *raw = static_cast<const QRawFont *>(userData);
    // The tag packs four letters, highest byte first: 0x676C7966 becomes "glyf". The closing zero
    // makes it a C string.
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    auto *bytes = new QByteArray(raw->fontTable(name));
    if (bytes->isEmpty()) {
        delete bytes;
        return nullptr;
    }
    return hb_blob_create(bytes->constData(), static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY,
                          bytes, [](void *p) { delete static_cast<QByteArray *>(p); });
}

// Runs when the last reference to the HarfBuzz face goes, so the QRawFont copy lives as long as
// tables can still be asked for.
void destroyRawCopy(void *p) { delete static_cast<QRawFont *>(p); }

} // namespace

// The ranges are tested in rising order and each leaves gaps that fall through to the next.
// Half-width katakana (U+FF61 to U+FF9F) lies in such a gap and gives false, while everything from
// U+10000 on gives true.
bool isFullWidthChar(char32_t c)
{
    if (c < 0x80) return false;
    if (c < 0x370) {
        // Latin-1 signs that the Japanese code page holds as full-width characters.
        switch (c) {
        case 0xA7: case 0xA8: case 0xB0: case 0xB1: case 0xB4: case 0xB6: case 0xD7: case 0xF7:
            return true;
        default:
            return false;
        }
    }
    if (c < 0x530) return true;                      // Greek, Cyrillic
    if (c >= 0x1100 && c < 0x1160) return true;      // Hangul jamo
    if (c >= 0x2010 && c < 0x2C00) return true;      // punctuation, arrows, symbols, boxes
    if (c >= 0x2E80 && c < 0xD800) return true;      // CJK, kana, Hangul syllables
    if (c >= 0xE000 && c < 0xFB00) return true;      // private use (user characters), compatibility ideographs
    if (c >= 0xFE30 && c < 0xFE50) return true;      // vertical forms
    if (c >= 0xFF00 && c < 0xFF61) return true;      // full-width forms
    if (c >= 0xFFE0 && c < 0xFFE7) return true;
    return c >= 0x10000;
}

// Resolves the face once at the reference size and derives everything else in ems from it. For an
// ascent of 880 pixels at 1000 pixels per em, ascent_ becomes 0.88.
Font::Font(const QString &faceName, bool bold, bool italic) : faceName_(faceName)
{
    QFont font(qtFamilyFor(faceName));
    font.setPixelSize(static_cast<int>(kReferencePixels));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    // Kept so that fallbackFor() can ask for substitutes in the same style.
    bold_ = bold;
    italic_ = italic;
    raw_ = QRawFont::fromFont(font, QFontDatabase::Japanese);
    // An invalid face keeps the default metrics and a null hb_; shape() then gives an empty line
    // and draw() returns at once.
    if (!raw_.isValid()) return;
    ascent_ = raw_.ascent() / kReferencePixels;
    descent_ = raw_.descent() / kReferencePixels;
    // Style is synthesised only where the face Qt found lacks it: asked bold but lighter than
    // DemiBold, asked italic but upright. An oblique face is not slanted a second time.
    fakeBold_ = bold && raw_.weight() < QFont::DemiBold;
    fakeItalic_ = italic && raw_.style() == QFont::StyleNormal;

    // The face gets its own heap copy of the raw font, so its table callback does not depend on
    // where this object's member lives.
    hb_face_t *face = hb_face_create_for_tables(referenceTable, new QRawFont(raw_), destroyRawCopy);
    upem_ = hb_face_get_upem(face);
    if (upem_ <= 0) upem_ = 1000;
    hb_ = hb_font_create(face);
    // The font made above holds its own reference to the face, so this drops only the
    // constructor's.
    hb_face_destroy(face);
    // With the scale equal to the units per em, HarfBuzz positions come back in font units, and
    // shapeRun() divides by upem_ to get ems.
    hb_font_set_scale(hb_, static_cast<int>(upem_), static_cast<int>(upem_));
}

// Asks each candidate draws() and not sourceOf(), so the search stays one level deep and two faces
// that name each other as substitutes cannot loop.
Font *Font::fallbackFor(char32_t c)
{
    // The nearest style first: a brush or Mincho frame never borrows a Gothic glyph while a
    // Mincho face has the character.
    if (!mayBorrow(c)) return nullptr;
    // The chain is fetched at the first character this face lacks, so faces that need no
    // substitute never ask for it.
    if (fallbacks_.isEmpty()) fallbacks_ = fallbackFaces(faceName_);
    for (const QString &name : std::as_const(fallbacks_)) {
        Font &f = fontFor(name, bold_, italic_);
        // The chain may lead back to this very font, which has already failed for the character.
        if (&f != this && f.isValid() && f.hb_ && f.draws(c)) return &f;
    }
    return nullptr;
}

Font *Font::sourceOf(char32_t c)
{
    if (isValid() && hb_ && draws(c)) return this;
    return fallbackFor(c);
}

bool Font::draws(char32_t c)
{
    // The answer is remembered per character, since shape() asks for every character of every new
    // line.
    auto it = draws_.find(c);
    if (it != draws_.end()) return it.value();
    bool ok = true;
    const QChar::Category cat = QChar::category(c);
    // Blanks, controls and non-spacing marks have no outline to look for or need none of their
    // own. Counting them as drawn keeps a space from breaking a run or being marked missing.
    const bool blank = QChar::isSpace(c) || cat == QChar::Other_Control || cat == QChar::Other_Format ||
                       cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing;
    if (!blank) {
        if (!raw_.supportsCharacter(c)) {
            ok = false;
        } else {
            const QString s = QString::fromUcs4(&c, 1);
            const QList<quint32> glyphs = raw_.glyphIndexesForString(s);
            // Glyph 0 is the font's "not defined" glyph, so it counts as lacking the character, as
            // does an empty outline.
            ok = !glyphs.isEmpty() && glyphs.first() != 0 && !outline(glyphs.first()).isEmpty();
        }
    }
    draws_.insert(c, ok);
    return ok;
}

// Releasing the font also releases its face, and with it the QRawFont copy. hb_ is null when the
// constructor stopped at an invalid face.
Font::~Font()
{
    if (hb_) hb_font_destroy(hb_);
}

// Called on the font that has the glyphs, while ascent and mid come from the line's own font, so
// borrowed glyphs share its baseline and centre. The run starts at out.advance and moves it on, so
// runs must be appended in text order.
void Font::shapeRun(const QString &line, int from, int to, bool turned, double ascent, double mid, Font *owner,
                    bool missing, ShapedLine &out)
{
    hb_buffer_t *buf = hb_buffer_create();
    // The whole line is passed with the run as a window into it, so HarfBuzz sees the neighbouring
    // characters as context.
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t *>(line.utf16()), static_cast<int>(line.size()), from,
                        to - from);
    // Set outright for turned runs, because guessing would give a horizontal direction, and the
    // vertical glyph forms are applied only to vertical text.
    if (turned) {
        hb_buffer_set_direction(buf, HB_DIRECTION_TTB);
        hb_buffer_set_script(buf, HB_SCRIPT_HAN);
        hb_buffer_set_language(buf, hb_language_from_string("ja", -1));
    } else {
        hb_buffer_guess_segment_properties(buf);
        // Comes after the guess, which would set right-to-left for some scripts; runs are laid out
        // left to right here.
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    }
    hb_shape(hb_, buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buf, &count);
    const double k = 1.0 / upem_;
    for (unsigned i = 0; i < count; ++i) {
        PlacedGlyph g;
        g.glyph = info[i].codepoint;
        g.font = owner;
        g.turned = turned;
        g.missing = missing;
        // With 1000 units per em, offsets of -500 across and -880 down, advance 0 and mid 0.5, the
        // origin lands at x 0.88, y 1.0. Turned, a 1 em wide glyph then reaches from y 1.0 up to
        // 0, centred on 0.5.
        if (turned) {
            // TTB offsets are from the glyph's vertical origin (top centre of its em box);
            // the turned outline's baseline lies along the run, its em box centred across.
            g.x = out.advance - pos[i].y_offset * k;
            g.y = mid - pos[i].x_offset * k;
            // HarfBuzz counts downward advances as negative; negated, they move forward along the
            // run.
            g.advance = -pos[i].y_advance * k;
        } else {
            g.x = out.advance + pos[i].x_offset * k;
            g.y = ascent - pos[i].y_offset * k;
            g.advance = pos[i].x_advance * k;
        }
        if (missing) g.x = out.advance; // the mark fills the cell whatever the offsets
        out.advance += g.advance;
        out.glyphs.push_back(g);
    }
    hb_buffer_destroy(buf);
}

// Walks the line by code point and shapes a run whenever turn, source face or missing state
// changes. In the vertical form "ABあ" gives an upright run "AB" and a turned run "あ".
ShapedLine Font::shape(const QString &line, bool vertical)
{
    // The two forms differ in glyphs and positions for the same text, so each has its own cache.
    auto &cache = vertical ? shapedVertical_ : shapedHorizontal_;
    auto it = cache.constFind(line);
    if (it != cache.cend()) return it.value();
    // Emptied as a whole before the new line is added, which bounds the cache without tracking
    // use.
    if (cache.size() > 20000) cache.clear();
    ShapedLine out;
    if (hb_) {
        // Runs of full-width and half-width characters (only the vertical form turns), and
        // of the face that has the characters.
        const int n = static_cast<int>(line.size());
        const double mid = lineHeight() / 2;
        int start = 0;
        bool runTurned = false, runMissing = false;
        Font *runFont = nullptr;
        for (int i = 0; i < n;) {
            // A surrogate pair is read as one code point and stepped over as two units, so no run
            // boundary can split it. A lone surrogate stands for itself.
            const char32_t c = QChar::isHighSurrogate(line[i].unicode()) && i + 1 < n
                                   ? QChar::surrogateToUcs4(line[i], line[i + 1])
                                   : line[i].unicode();
            const int len = QChar::requiresSurrogates(c) ? 2 : 1;
            const bool turned = vertical && isFullWidthChar(c);
            // Null means the line's own face, both here and in PlacedGlyph::font. A character no
            // face draws also gives null, so the missing flag tells the two apart.
            Font *font = draws(c) ? nullptr : fallbackFor(c);
            const bool missing = !font && !draws(c);
            // Position 0 has no run before it to close. The run state is updated only after this
            // test, so shapeRun() gets the values of the run that just ended.
            if (i > 0 && (turned != runTurned || font != runFont || missing != runMissing)) {
                (runFont ? runFont : this)->shapeRun(line, start, i, runTurned, ascent_, mid, runFont, runMissing, out);
                start = i;
            }
            runTurned = turned;
            runFont = font;
            runMissing = missing;
            i += len;
        }
        // The loop shapes a run only when the next one begins, so the last is still open here.
        if (n > 0)
            (runFont ? runFont : this)->shapeRun(line, start, n, runTurned, ascent_, mid, runFont, runMissing, out);
    }
    cache.insert(line, out);
    return out;
}

// Gives the outline in ems, with synthesised slant already in it but not synthesised bold, which
// mask() and draw() add with a pen.
QPainterPath Font::outline(quint32 glyph)
{
    auto it = outlines_.constFind(glyph);
    if (it != outlines_.cend()) return it.value();
    QPainterPath p = raw_.pathForGlyph(glyph);
    QTransform toEm = QTransform::fromScale(1.0 / kReferencePixels, 1.0 / kReferencePixels);
    // Qt's y grows downwards, so the negative factor moves points above the baseline to the right.
    if (fakeItalic_) toEm = toEm * QTransform(1, 0, -kFakeItalicSlant, 1, 0, 0);
    return outlines_.insert(glyph, toEm.map(p)).value();
}

QRawFont Font::runFont(double em)
{
    // Sizes that round to the same 1/4096 unit share one entry: 12.5 gives 51200.
    const qint64 key = std::llround(em * 4096);
    auto it = runFonts_.constFind(key);
    if (it != runFonts_.cend()) return it.value();
    QRawFont sized;
    // Only TrueType outlines: the PDF writer subsets 'glyf' fonts and nothing else.
    if (!fakeBold_ && !fakeItalic_ && raw_.isValid() && !raw_.fontTable("glyf").isEmpty()) {
        sized = raw_;
        sized.setPixelSize(em);
    }
    // An invalid font is stored as well, so the table check is not repeated for that size.
    return runFonts_.insert(key, sized).value();
}

// Packs the small fields side by side (turn in bit 0, fy from bit 1, fx from bit 4, ink from bit
// 8) and mixes that with glyph and size. Equality still compares the full key.
size_t Font::MaskKeyHash::operator()(const MaskKey &k) const noexcept
{
    size_t h = std::hash<quint64>()((quint64(k.glyph) << 32) ^ quint64(k.size64));
    h ^= std::hash<quint64>()((quint64(k.ink) << 8) | (quint64(k.fx) << 4) | (quint64(k.fy) << 1) | quint64(k.turned)) +
         0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Fills one glyph into an image just large enough for it. The offset is counted from the whole
// device pixel that draw() works out, since the quarter-pixel part is already in the picture.
Font::Mask Font::mask(const MaskKey &key)
{
    auto it = masks_.find(key);
    if (it != masks_.end()) return it->second;
    if (masks_.size() > 4000) masks_.clear();
    const QPainterPath path = outline(key.glyph);
    const double em = key.size64 / 64.0;
    const double ox = key.fx / 4.0, oy = key.fy / 4.0;
    const QTransform t = key.turned ? QTransform(0, -em, em, 0, ox, oy) : QTransform(em, 0, 0, em, ox, oy);
    // One pixel for antialiasing plus half the bold pen, which straddles the outline: at 48 pixels
    // per em the pen is 2 pixels wide and the padding 2.
    const double pad = 1 + (fakeBold_ ? kFakeBoldPen * em / 2 : 0);
    const QRect r = t.map(path).boundingRect().adjusted(-pad, -pad, pad, pad).toAlignedRect();
    Mask m;
    m.offset = r.topLeft();
    m.image = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
    m.image.fill(Qt::transparent);
    QPainter p(&m.image);
    p.setRenderHint(QPainter::Antialiasing);
    // The shift comes after the glyph transform, so it is in pixels and brings the box's corner to
    // the image's origin.
    p.setWorldTransform(t * QTransform::fromTranslate(-r.x(), -r.y()));
    const QColor ink = QColor::fromRgb(key.ink);
    p.setBrush(ink);
    // The pen width is in ems, because the world transform scales it together with the path.
    if (fakeBold_)
        p.setPen(QPen(ink, kFakeBoldPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        p.setPen(Qt::NoPen);
    p.drawPath(path);
    p.end();
    return masks_.emplace(key, std::move(m)).first->second;
}

// Chooses one of three ways to paint. The world transform is replaced along the way, so each way
// out after that puts the caller's back.
void Font::draw(QPainter &painter, const ShapedLine &line, double x, double y, double em, const QColor &ink,
                bool markMissing)
{
    if (!raw_.isValid() || line.glyphs.empty()) return;
    const QTransform base = painter.worldTransform();
    if (markMissing) {
        // A crossed box over the cell, so the clerk sees a character will not print.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, em * 0.06));
        painter.setBrush(Qt::NoBrush);
        for (const PlacedGlyph &g : line.glyphs) {
            if (!g.missing) continue;
            // A missing character may have no advance; half an em is then used so the mark stays
            // visible. At em 20 that is a cell 10 units wide with a box of 8.
            const QRectF cell(x + g.x * em, y, std::max(g.advance, 0.5) * em, lineHeight() * em);
            const QRectF box = cell.adjusted(cell.width() * 0.1, cell.height() * 0.1, -cell.width() * 0.1,
                                             -cell.height() * 0.1);
            painter.drawRect(box);
            painter.drawLine(box.topLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomLeft());
        }
        painter.restore();
    }
    // Masks are made upright and at one scale, so a rotated, mirrored or unevenly scaled painter
    // must take the outline way below.
    const bool raster = painter.device() && painter.device()->devType() == QInternal::Image &&
                        base.type() <= QTransform::TxScale && base.m11() > 0 && base.m11() == base.m22();
    if (raster) {
        // Device pixels: blend each glyph's cached coverage at its quarter-pixel place.
        const double s = base.m11();
        const qint64 size64 = std::llround(em * s * 64);
        // The places below are already device pixels; leaving the old transform on would scale
        // them twice.
        painter.setWorldTransform(QTransform());
        for (const PlacedGlyph &g : line.glyphs) {
            if (g.missing) continue;
            const double dx = (x + g.x * em) * s + base.dx(), dy = (y + g.y * em) * s + base.dy();
            // Rounded to quarters before taking the floor, so the fraction stays 0 to 3 quarters:
            // 10.3 gives pixel 10 and 1 quarter, 10.9 gives pixel 11 and 0, and -0.3 gives pixel
            // -1 and 3.
            const double qx = std::round(dx * 4) / 4, qy = std::round(dy * 4) / 4;
            const int ix = static_cast<int>(std::floor(qx)), iy = static_cast<int>(std::floor(qy));
            const MaskKey key{g.glyph, g.turned, size64, int((qx - ix) * 4), int((qy - iy) * 4), ink.rgb()};
            // The owner makes the mask, since glyph numbers mean nothing in another face and its
            // synthesised style may differ.
            const Mask m = (g.font ? g.font : this)->mask(key);
            if (!m.image.isNull()) painter.drawImage(QPoint(ix + m.offset.x(), iy + m.offset.y()), m.image);
        }
        painter.setWorldTransform(base);
        return;
    }
    const bool onImage = painter.device() && painter.device()->devType() == QInternal::Image;
    painter.setBrush(ink);
    for (const PlacedGlyph &g : line.glyphs) {
        if (g.missing) continue;
        Font *owner = g.font ? g.font : this;
        const double dx = x + g.x * em, dy = y + g.y * em;
        // Printer and PDF: a glyph run embeds the face once per job, where an outline
        // would be written out again for every glyph on every page.
        if (const QRawFont sized = owner->runFont(em); sized.isValid() && !onImage) {
            QGlyphRun run;
            run.setRawFont(sized);
            run.setGlyphIndexes({g.glyph});
            run.setPositions({QPointF()});
            // No em factor here, unlike the outline transform below: the run's font already has
            // that size.
            const QTransform t = g.turned ? QTransform(0, -1, 1, 0, dx, dy) : QTransform::fromTranslate(dx, dy);
            painter.setWorldTransform(t * base);
            painter.setPen(ink);
            painter.drawGlyphRun(QPointF(), run);
            continue;
        }
        // Bold is the owner's affair: a borrowed face with a real bold design gets no pen even if
        // the line's face needs one.
        if (owner->fakeBold_)
            painter.setPen(QPen(ink, kFakeBoldPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            painter.setPen(Qt::NoPen);
        const QPainterPath path = owner->outline(g.glyph);
        if (path.isEmpty()) continue;
        // Turned a quarter turn counter-clockwise: the outline's y runs along the line.
        const QTransform t = g.turned ? QTransform(0, -em, em, 0, dx, dy) : QTransform(em, 0, 0, em, dx, dy);
        painter.setWorldTransform(t * base);
        painter.drawPath(path);
    }
    painter.setWorldTransform(base);
}

namespace {
// Fonts are held by pointer, so their addresses stay put when the map grows; glyphs and callers
// keep such addresses.
struct FontCache {
    std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
};
FontCache &cache()
{
    static FontCache c;
    return c;
}
} // namespace

// The two style marks keep variants apart: "Face|b-" is bold only, "Face|-i" italic only.
Font &fontFor(const QString &faceName, bool bold, bool italic)
{
    std::string key = faceName.toStdString();
    key += bold ? "|b" : "|-";
    key += italic ? "i" : "-";
    auto &fonts = cache().fonts;
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.emplace(key, std::make_unique<Font>(faceName, bold, italic)).first;
    return *it->second;
}

void clearFontCache() { cache().fonts.clear(); }

} // namespace ozn::text
