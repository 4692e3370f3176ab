#pragma once
// What the clerk cannot see at the name box's size: a variant form (髙 beside 高, 𠮷 beside
// 吉), a character the name frame's face lacks and that prints from another face, and one
// no installed face has. The name box and the variant converter show such characters
// larger and marked, and the converter's candidates as they will print.
#include "editor/variant_search.h"

#include <QImage>
#include <QList>
#include <QSyntaxHighlighter>
#include <functional>

namespace ozn {

enum class NameMark { Variant, Borrowed, Missing };

struct NameMarkSpan {
    int start = 0;  // UTF-16 position in the text
    int length = 0; // 2 for a character beyond the BMP
    NameMark mark = NameMark::Variant;
    bool operator==(const NameMarkSpan &) const = default;
};

// A character is a variant form when a table line holds it after the line's first (the
// common) form. Borrowed and Missing are as the engine draws the text in the face; a
// character that is both a variant and borrowed counts as borrowed.
QList<NameMarkSpan> nameMarks(const QString &text, const QString &faceName, bool bold, const VariantTable &table);

// The character as the engine prints it in the face (upright, the fallback chain included),
// centred on a white square of side pixels; a character no face has gives the preview's mark.
QImage printedCharacter(const QString &faceName, bool bold, const QString &character, int side);

class NameMarks : public QSyntaxHighlighter {
public:
    // face gives the name frame's face and bold, table the variant table (null: none), both
    // asked at the time of highlighting.
    using FaceOf = std::function<std::pair<QString, bool>()>;
    using TableOf = std::function<const VariantTable *()>;
    NameMarks(QTextDocument *document, FaceOf face, TableOf table);

protected:
    void highlightBlock(const QString &text) override;

private:
    FaceOf face_;
    TableOf table_;
};

} // namespace ozn
