/*
 * Gates a print on one glyph check of the sheet: the question about missing characters comes first
 * and can stop the print, while the notice about borrowed ones only informs.
 */
#include "editor/glyph_notice.h"

#include "engine/face_fallback.h"
#include "platform/prompts.h"
#include "sheet/model.h"
#include "sheet/version.h"

#include <QStringList>

namespace ozn {

bool GlyphNotice::confirmPrint(const Sheet &sheet)
{
    const SheetGlyphs glyphs = sheetGlyphs(sheet);
    if (!glyphs.missing.isEmpty() &&
        !prompts().ask(mainWindowTitle(),
                       QStringLiteral("次の文字はこのPCのどの書体にもないため、印刷されず空白になります：") +
                           glyphs.missing.join(u' ') + QStringLiteral("\nこのまま印刷しますか？"),
                       PromptIcon::Warning))
        return false;
    // A refused print returns before this point and leaves told_ untouched, so the notice still
    // comes at the next attempt. The key pairs character and face, so a character borrowed from a
    // second face is told again.
    QStringList fresh;
    for (const BorrowedCharacter &b : glyphs.borrowed) {
        const QString key = b.character + u'|' + b.face;
        if (told_.contains(key)) continue;
        told_.insert(key);
        fresh << b.character + QStringLiteral("（") + b.face + QStringLiteral("）");
    }
    if (!fresh.isEmpty())
        prompts().message(mainWindowTitle(),
                          QStringLiteral("次の文字は枠の書体にないため、近い書体の字形で印刷されます：\n") +
                              fresh.join(QStringLiteral("、")),
                          PromptIcon::Information);
    return true;
}

} // namespace ozn
