#pragma once
// Qt's PDF writer embeds subsets of the faces and tags their descriptors' /FontName
// ("QQAAAA+Face") but not the fonts' /BaseFont, so preflight tools and pdffonts take the
// faces for whole ones. This puts the same tag on /BaseFont and moves the cross-reference
// offsets by the bytes inserted.
#include <QByteArray>

namespace ozn {

// The PDF with every /BaseFont of a tagged subset carrying its tag; the input unchanged
// when it has nothing to tag or its cross-reference table is not the plain kind Qt writes.
QByteArray tagSubsetBaseFonts(const QByteArray &pdf);

} // namespace ozn
