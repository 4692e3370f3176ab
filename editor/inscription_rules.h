#pragma once
// The rules that tie a sheet's inscription to its mizuhiki kind and its ink. They only
// change the model; the caller lays the frames out again, places them and redraws the
// pictures afterwards (every rule here needs all three).
#include "sheet/model.h"

namespace ozn {

// An inscription row chosen from the list: the kind, the inscription text and every
// frame's ink follow the row. Returns false (and changes nothing) without a valid row.
bool pickInscription(Model &m, int row);

// Steps every frame's ink to the next registered ink after the inscription's.
void cycleInk(Model &m);

// The kind an inscription calls for: by the registry first, then by keywords; the
// current kind when neither decides.
MizuhikiKind kindForInscription(const Model &m);

// ワンタッチ調整: positions cleared, the kind found from the inscription, the matching ink.
void oneTouchAdjust(Model &m);

// Every half-width and full-width space removed.
QString withoutSpaces(const QString &s);

} // namespace ozn
