// The input helpers' tables, "name_db.csv" and "ijitai_db.csv", as the name search and the
// variant converter read and search them.
#include "editor/name_search.h"
#include "editor/variant_search.h"
#include "fuzz_support.h"

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzz::inputFile(data, size);
    // Both loaders get the same bytes, so each input is tried as either table.
    const NameTable names = loadNameTable(path);
    // One reading in hiragana and in half-width katakana, where the voiced mark is a character of
    // its own, then a plain ASCII letter.
    for (const QString &reading : {QStringLiteral("やまだ"), QStringLiteral("ﾔﾏﾀﾞ"), QStringLiteral("a")})
        for (const QString &found : searchNames(names, reading))
            if (found.contains(u',')) fuzz::broken("a found name holds the field separator");

    const VariantTable variants = loadVariantTable(path);
    for (const QString &line : variants.lines) {
        if (line.isEmpty()) fuzz::broken("an empty line is kept");
        // Joining with nothing between must give the line back, so the split may neither drop nor
        // alter a character.
        const QStringList characters = textCharacters(line);
        if (characters.join(QString()) != line) fuzz::broken("characters do not make up the line");
        if (variantCandidates(line).size() > kVariantCandidates) fuzz::broken("too many candidates");
        // Any index from 0 up passes, because an earlier line may hold the same character.
        if (!characters.isEmpty() && findVariantLine(variants, characters.first()) < 0)
            fuzz::broken("a character of the table is not found");
    }
    return 0;
}
