/*
 * Finds MEIBO's folders and reads and writes the files it keeps there. The paths are resolved
 * first; the list, the order choice and the run log then live in the work folder, while the paper
 * and inscription registries are read from the settings file. Each function takes its folder as an
 * argument and keeps nothing between calls.
 */
#include "batch/meibo_files.h"

#include "batch/batch_record.h"
#include "common/folders.h"
#include "common/numbers.h"
#include "common/textfile.h"
#include "platform/known_folders.h"
#include "sheet/model.h"
#include "sheet/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace ozn {

MeiboPaths resolveMeiboPaths(const QString &programFolder, const QString &driveRoot,
                             const QString &appDataFolder)
{
    MeiboPaths p;
    p.programFolder = programFolder;
    p.dataFolder = resolveDataFolder(programFolder, driveRoot, false);
    // The settings lookup takes the data folder as input, so that one must be resolved first.
    p.settingsFolder = resolveSettingsFolder(appDataFolder, programFolder, p.dataFolder);
    p.workFolder = joinPath(p.dataFolder, kBatchFolderName);
    // mkdir creates a single level, so the data folder itself must already exist.
    if (!QFileInfo(p.workFolder).isDir()) QDir().mkdir(p.workFolder);
    return p;
}

MeiboPaths meiboPathsFromEnvironment()
{
    return resolveMeiboPaths(programFolderOfExecutable(), driveRoot(), appDataFolder());
}

QStringList readListFile(const QString &workFolder)
{
    QStringList entries;
    const TextReadResult r = readTextLines(joinPath(workFolder, kListFileName), TextDecoding::Utf8OrCp932);
    for (const QString &l : r.lines)
        if (!l.isEmpty()) entries << l;
    return entries;
}

bool writeListFile(const QString &workFolder, const QStringList &entries)
{
    return writeTextLines(joinPath(workFolder, kListFileName), entries, TextWriting::Cp932OrUtf8).written;
}

QStringList meiboIniLines(int order)
{
    QStringList l{QString::number(order)};
    // The file has seven lines: the order, then six empty ones. readOrderChoice looks at the first
    // only.
    for (int i = 0; i < 6; ++i) l << QString();
    return l;
}

int readOrderChoice(const QString &workFolder)
{
    const TextReadResult r = readTextLines(joinPath(workFolder, kMeiboIniName));
    if (!r.opened || r.lines.isEmpty()) return -1;
    long long v = -1;
    // Anything but 0 or 1 gives -1, so a caller can tell a missing or damaged choice from a stored
    // 0.
    if (!parseIntInRange(r.lines.first(), 0, 1, &v)) return -1;
    return static_cast<int>(v);
}

bool writeOrderChoice(const QString &workFolder, int order)
{
    return writeTextLines(joinPath(workFolder, kMeiboIniName), meiboIniLines(order)).written;
}

QString registryEntry(int row, const QString &text)
{
    // Row 0 becomes "01:". The number is padded to two digits because readers of these entries cut
    // off exactly three characters. The text is appended after arg(), so a "%1" inside it stays as
    // it is.
    return QStringLiteral("%1:").arg(row + 1, 2, 10, QLatin1Char('0')) + text;
}

MeiboRegistries readRegistries(const QString &settingsFolder)
{
    // ozn's own reader, reading only: nothing is applied, logged or copied, and rows the
    // file does not hold keep ozn's built-in rows.
    Model m = defaultModel();
    parseSettings(m, joinPath(settingsFolder, kSettingsFileName));
    MeiboRegistries r;
    // Every table row is listed, so an entry's position in the list equals its row.
    for (int i = 0; i < kPaperRows; ++i) r.papers << registryEntry(i, m.paperTable[i].name);
    for (int i = 0; i < kOmotegakiRows; ++i) r.inscriptions << registryEntry(i, m.omotegakiTable[i].text);
    return r;
}

QString stampText(const QDateTime &when)
{
    const QLocale loc = QLocale::system();
    return loc.toString(when.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
           loc.toString(when.time(), QLocale::LongFormat);
}

bool appendRunLog(const QString &workFolder, const QStringList &lines)
{
    // One file, one encoding: the log is code page 932 until a line needs more; then the
    // whole log is rewritten once in UTF-8 with a byte-order mark and stays so from then on.
    const QString path = joinPath(workFolder, kRunLogName);
    QString all;
    for (const QString &l : lines) all += l + QStringLiteral("\r\n");
    QFile f(path);
    QByteArray old;
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) return false; // never replace a log unread
        old = f.readAll();
        f.close();
    }
    TextEncoding encoding = TextEncoding::Cp932;
    const QString oldText = decodeUtf8OrCp932(old, &encoding);
    if (!old.isEmpty()) {
        // Pure ASCII bytes are the same in both encodings, so such a log still counts as code page
        // 932, whatever the decoder reported.
        const bool ascii = std::all_of(old.cbegin(), old.cend(), [](char c) { return uchar(c) < 0x80; });
        int misfits = 0;
        const QByteArray bytes = encoding == TextEncoding::Utf8 && !ascii ? all.toUtf8() : encodeCp932(all, &misfits);
        // The UTF-8 branch leaves misfits at 0 and appends as well. A new or empty log, or a line
        // that code page 932 cannot hold, goes on to the full write below.
        if (misfits == 0) {
            if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
            return f.write(bytes) == bytes.size();
        }
    }
    return writeTextLines(path, splitLines(oldText) + lines, TextWriting::Cp932OrUtf8).written;
}

QString runLogHeader(const QDateTime &when)
{
    return QStringLiteral("-----") + stampText(when) + QStringLiteral("   -----");
}

} // namespace ozn
