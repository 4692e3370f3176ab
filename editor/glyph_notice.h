#pragma once
// Before a sheet is printed: a character no installed face has is asked about (it would be
// left blank on paper), and a character drawn from another face than its frame's is told
// once in a run, so the clerk is never surprised by the printed sheet.
#include <QSet>
#include <QString>

namespace ozn {

struct Sheet;

class GlyphNotice {
public:
    // True when the print may go on.
    bool confirmPrint(const Sheet &sheet);

private:
    QSet<QString> told_; // "character|face" already told in this run
};

} // namespace ozn
