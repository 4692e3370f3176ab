#pragma once
// Shared by the fuzz harnesses: the one entry every harness defines, a headless Qt
// application for readers that ask the font database, and a scratch file for readers that
// take a path.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace ozn::fuzz {

// Creates the offscreen application once.
void ensureGuiApp();
// A scratch folder of this process, made on first use.
QString scratchFolder();
// Writes the input to `name` in the scratch folder and returns its path.
QString inputFile(const std::uint8_t *data, std::size_t size, const QString &name = QStringLiteral("input"));
inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
// A broken promise of a reader: stops the run so that the fuzzer keeps the input.
[[noreturn]] void broken(const char *what);

} // namespace ozn::fuzz
