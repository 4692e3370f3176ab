/*
 * Ties the inscription, the mizuhiki kind and the ink together in the model. Picking a registered
 * row sets all three from that row; the one-touch adjustment instead derives the kind from the
 * text on the sheet and then the ink from the kind. Ink changes go to all frames of the sheet.
 */
#include "editor/inscription_rules.h"

namespace ozn {

namespace {

void setAllInks(Model &m, Colour c)
{
    for (TextFrame &f : m.sheet.frames) f.colour = c;
}

Colour inkColour(const Model &m, InkSlot s) { return m.inks[static_cast<int>(s)].colour; }

bool rowMatches(const OmotegakiEntry &e, const QString &spaceless)
{
    // The second test keeps a blank row from matching an empty inscription.
    return e.text == spaceless && !withoutSpaces(e.text).isEmpty();
}

} // namespace

QString withoutSpaces(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c != QChar(u' ') && c != QChar(u'\u3000')) out.append(c);
    return out;
}

bool pickInscription(Model &m, int row)
{
    if (row < 0 || row >= kOmotegakiRows) return false;
    const OmotegakiEntry &e = m.omotegakiTable[row];
    m.sheet.omotegakiIndex = row;
    m.sheet.mizuhikiKind = omotegakiKindOf(e);
    m.sheet.frame(FrameSlot::Omotegaki).text = e.text;
    setAllInks(m, inkColour(m, inkForKind(m.sheet.mizuhikiKind)));
    return true;
}

void cycleInk(Model &m)
{
    const Colour current = m.sheet.frame(FrameSlot::Omotegaki).colour;
    int last = -1;
    for (int s = 0; s < 3; ++s)
        if (m.inks[s].colour == current) last = s;
    // The last matching slot counts: with slots 0 and 1 alike, last is 1 and next is 2, where the
    // first match would give slot 1 and the same colour again. A colour found in no slot starts at
    // 0.
    const int next = last < 0 ? 0 : (last + 1) % 3;
    setAllInks(m, m.inks[next].colour);
}

MizuhikiKind kindForInscription(const Model &m)
{
    const QString upper = withoutSpaces(m.sheet.frame(FrameSlot::UpperRight).text);
    const QString inscription = withoutSpaces(m.sheet.frame(FrameSlot::Omotegaki).text);

    const int picked = m.sheet.omotegakiIndex;
    // The picked row goes first because the same text may be registered again with another kind;
    // failing that, the last matching row wins.
    if (picked >= 0 && picked < kOmotegakiRows && rowMatches(m.omotegakiTable[picked], inscription))
        return omotegakiKindOf(m.omotegakiTable[picked]);
    int found = -1;
    for (int row = 0; row < kOmotegakiRows; ++row)
        if (rowMatches(m.omotegakiTable[row], inscription)) found = row;
    if (found >= 0) return omotegakiKindOf(m.omotegakiTable[found]);

    struct Keywords { QStringList words; MizuhikiKind kind; };
    static const Keywords table[] = {
        {{QStringLiteral("供"), QStringLiteral("忌"), QStringLiteral("霊"), QStringLiteral("仏"),
          QStringLiteral("香典")}, 3},
        {{QStringLiteral("見舞"), QStringLiteral("快気")}, 2},
        {{QStringLiteral("結婚"), QStringLiteral("寿")}, 5},
        {{QStringLiteral("祝")}, 0},
    };
    const QString haystack = upper + inscription;
    // Table order decides: 結婚御祝 holds both 結婚 and 祝 and gives 5, because the entry for 祝 comes
    // last. With no keyword the present kind stays.
    for (const Keywords &k : table)
        for (const QString &w : k.words)
            if (haystack.contains(w)) return k.kind;
    return m.sheet.mizuhikiKind;
}

void oneTouchAdjust(Model &m)
{
    clearFramePositions(m.sheet);
    // The kind has to be set before the inks, which are chosen from it.
    m.sheet.mizuhikiKind = kindForInscription(m);
    setAllInks(m, inkColour(m, inkForKind(m.sheet.mizuhikiKind)));
}

} // namespace ozn
