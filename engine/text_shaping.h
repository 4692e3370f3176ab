#pragma once
// Text shaping for every surface: HarfBuzz shapes; rasters blend cached glyph coverage and
// printers take the same glyphs as glyph runs (outlines where a face cannot be embedded), so
// a raster and a PDF or printer page get the same glyphs at the same places.
//
// The vertical-writing form ("@" face): full-width characters are shaped top to bottom
// (the face's vertical forms of brackets, long-vowel mark, small kana and punctuation) and
// lie turned a quarter turn counter-clockwise along the run, each centred across the line;
// half-width characters are shaped left to right and stay upright.
//
// Everything is measured in ems and scaled by the caller, so one shaped line serves every
// size (shaping is unhinted and therefore linear in the size).
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
struct hb_font_t;

namespace ozn::text {

class Font;

struct PlacedGlyph {
    quint32 glyph = 0;
    Font *font = nullptr; // the face the glyph comes from when the line's own face lacks it
    bool turned = false;
    bool missing = false; // no installed face has the character: nothing prints, the preview marks it
    double advance = 0;   // ems along the run (used for the mark of a missing character)
    double x = 0; // where the glyph's outline origin lies, in ems from the line's top-left
    double y = 0;
};

struct ShapedLine {
    std::vector<PlacedGlyph> glyphs;
    double advance = 0; // ems along the run
};

class Font {
public:
    Font(const QString &faceName, bool bold, bool italic);
    ~Font();
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;

    bool isValid() const { return raw_.isValid(); }
    // The face name the font was asked for.
    QString faceName() const { return faceName_; }
    // The font that draws the character: this one, a face of the fallback chain for this
    // face's style (face_fallback.h), or null when no installed face has it.
    Font *sourceOf(char32_t c);
    QString family() const { return raw_.familyName(); }
    double ascent() const { return ascent_; }  // ems
    double descent() const { return descent_; }
    double lineHeight() const { return ascent_ + descent_; }

    // One line (no line breaks) shaped in the vertical-writing form or horizontally. Lines
    // are shaped once and kept; the caller gets its own copy, so a result held across later
    // shaping (and the cache clearing itself when it grows large) stays intact. The fonts
    // its glyphs name live until clearFontCache().
    ShapedLine shape(const QString &line, bool vertical);

    // Fills the glyphs of a shaped line with its top-left corner at (x, y) in the painter's
    // current units, one em being `em` of those units. A character no face has is left out,
    // or, with markMissing (the preview), shown as a crossed box in its cell.
    void draw(QPainter &painter, const ShapedLine &line, double x, double y, double em, const QColor &ink,
              bool markMissing = false);

private:
    // A glyph filled once at one pixel size, turn, quarter-pixel offset and ink; rasters then
    // only blend it (the preview redraws the same glyphs on every keystroke).
    struct MaskKey {
        quint32 glyph;
        bool turned;
        qint64 size64; // em in 1/64 pixel
        int fx, fy;    // quarter pixels
        QRgb ink;
        bool operator==(const MaskKey &) const = default;
    };
    struct MaskKeyHash {
        size_t operator()(const MaskKey &k) const noexcept;
    };
    struct Mask {
        QImage image;
        QPoint offset;
    };
    // Cached by value: the Qt images and paths share their data, so a copy is cheap and
    // stays valid whatever the caches do next.
    Mask mask(const MaskKey &key);
    QPainterPath outline(quint32 glyph);
    // The face at a pixel size of one em in the painter's units, for glyph runs on the
    // printer; invalid where the glyphs must stay outlines (synthesised styles, or an
    // outline format the PDF writer cannot embed).
    QRawFont runFont(double em);
    QHash<qint64, QRawFont> runFonts_;
    // Shapes line[from, to) into `out`, placed by the line font's ascent and middle.
    void shapeRun(const QString &line, int from, int to, bool turned, double ascent, double mid, Font *owner,
                  bool missing, ShapedLine &out);
    // The face that draws a character this face lacks; null when none has it.
    Font *fallbackFor(char32_t c);
    // True when the face draws the character: it maps it to a glyph with an outline (some
    // faces map characters to empty glyphs). Blanks count as drawn.
    bool draws(char32_t c);
    QHash<char32_t, bool> draws_;
    QString faceName_;
    QStringList fallbacks_;
    bool bold_ = false;
    bool italic_ = false;

    QRawFont raw_;
    hb_font_t *hb_ = nullptr;
    double upem_ = 1000;
    double ascent_ = 0.88;
    double descent_ = 0.12;
    bool fakeBold_ = false;
    bool fakeItalic_ = false;
    QHash<quint32, QPainterPath> outlines_;
    std::unordered_map<MaskKey, Mask, MaskKeyHash> masks_;
    QHash<QString, ShapedLine> shapedVertical_;
    QHash<QString, ShapedLine> shapedHorizontal_;
};

// The cached font for a face name (without "@"), bold and italic; the reference stays
// valid until clearFontCache().
Font &fontFor(const QString &faceName, bool bold, bool italic);
// Drops every cached font and shaped line (the next layout is a cold one again). Shaped
// lines kept by callers must not be drawn afterwards: their glyphs name dropped fonts.
void clearFontCache();

// True for characters drawn turned in the vertical-writing form (full-width ones).
bool isFullWidthChar(char32_t c);

// Splits a face name into its plain name and the vertical flag ("@" prefix).
inline QString plainFace(const QString &name, bool *vertical = nullptr)
{
    const bool v = name.startsWith(u'@');
    if (vertical) *vertical = v;
    return v ? name.mid(1) : name;
}

} // namespace ozn::text
