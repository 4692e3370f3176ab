#pragma once
// The desktop icons of the installed programs, drawn with the same ornaments as the sheets.
#include <QImage>

namespace ozn::assets {

// ozn: a noshi on a sheet with a red and white cord.
QImage drawEditorIcon(int side);
// MEIBO: a ruled list with a noshi pinned at its corner.
QImage drawListIcon(int side);

} // namespace ozn::assets
