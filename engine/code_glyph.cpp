#include "engine/code_glyph.h"

#include "platform/processes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cctype>

namespace ozn {

QStringList glyphToolArguments(const QString &code, const QString &faceName, int sizePt, Colour background,
                               Colour ink)
{
    const int pixels = sizePt * 100 / 72;
    auto hex6 = [](Colour c) { return QStringLiteral("%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(); };
    return {u'/' + code,
            QStringLiteral("/\"") + faceName + u'"',
            u'/' + QString::number(sizePt),
            u'/' + QString::number(pixels),
            u'/' + QString::number(pixels),
            u'/' + hex6(background),
            u'/' + hex6(ink)};
}

char16_t codeUnitOfFourDigits(const QString &code)
{
    auto byte = [&](int at) {
        bool ok = false;
        const uint v = code.mid(at, 2).toUInt(&ok, 16);
        // Only two plain hex digits make a byte ("+1" or " 1" would read as a number too).
        const bool plain = code.size() >= at + 2 && std::isxdigit(code[at].toLatin1()) &&
                           std::isxdigit(code[at + 1].toLatin1());
        return ok && plain ? v : 0u;
    };
    return static_cast<char16_t>((byte(0) << 8) | byte(2));
}

namespace {

// Waits for the marker without running the event loop: nothing else may happen while a
// frame is being laid out.
bool waitForMarker(const QString &path, int waitMs, int pollMs)
{
    QDeadlineTimer deadline(std::max(0, waitMs));
    for (;;) {
        if (QFileInfo::exists(path)) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(static_cast<unsigned long>(std::max(1, pollMs)));
    }
}

QImage runGlyphTool(const QString &code, const QString &face, int sizePt, Colour background, Colour ink,
                    const GlyphToolEnv &env)
{
    const QDir settings(env.settingsFolder);
    const QString picturePath = settings.filePath(kGlyphPictureFile);
    const QString markerPath = settings.filePath(kGlyphMarkerFile);
    // Files of an earlier, interrupted run must not be taken for this one.
    QFile::remove(markerPath);
    QFile::remove(picturePath);
    if (QFileInfo::exists(markerPath) || QFileInfo::exists(picturePath)) return {};

    const QString program = QDir(env.programFolder).filePath(kGlyphToolName);
    const QStringList args = glyphToolArguments(code, face, sizePt, background, ink);
    const bool started = env.start ? env.start(program, args) : startProgram(program, args, true);
    QImage picture;
    if (started && waitForMarker(markerPath, env.waitMs, env.pollMs)) picture = loadPicture(picturePath);
    QFile::remove(markerPath);
    QFile::remove(picturePath);
    return picture;
}

} // namespace

void drawCodeCell(CellRaster &cell, const TextFrame &frame, const QString &code, bool forPrinter, Colour background,
                  const GlyphToolEnv &env)
{
    const int sizePt = forPrinter ? 144 : 72;
    const int side = forPrinter ? 200 : 100;
    cell.BackColor = background;
    cell.resize(side, side);
    cell.Clear();
    cell.FontName = frame.faceName;
    cell.FontBold = true;
    cell.FontItalic = false;
    cell.FontSize = static_cast<float>(sizePt);
    cell.ForeColor = frame.colour;

    if (code.size() == 4) {
        cell.CurrentX = forPrinter ? 4 : 2;
        cell.CurrentY = 0;
        cell.PrintText(QString(QChar(codeUnitOfFourDigits(code))), true);
        return;
    }
    const QImage picture = runGlyphTool(code, frame.faceName, sizePt, background, frame.colour, env);
    // A picture that could not be had leaves the cell blank; the cell keeps its size.
    if (!picture.isNull()) cell.PaintPicture(picture, 0, 0);
}

} // namespace ozn
