#include "documents/document_files.h"

#include "common/atomic_file.h"
#include "common/folders.h"
#include "common/numbers.h"
#include "common/textfile.h"
#include "common/widths.h"
#include "engine/pictures.h"
#include "engine/surface.h"
#include "platform/fonts.h"
#include "platform/prompts.h"
#include "sheet/version.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <QSet>

namespace ozn {

// Saves and opens, for diagnosis: QT_LOGGING_RULES="ozn.documents.info=true".
Q_LOGGING_CATEGORY(lcDocuments, "ozn.documents", QtWarningMsg)

namespace {

const QString kOpenTitle = QStringLiteral("開く");
// Longest file name the file systems here take, in bytes of the name as stored.
constexpr int kMaxNameBytes = 255;

bool isFile(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

// Deletes every file directly in a folder, then the folder. A folder that holds more than
// our files (a sub-folder) stays; nothing outside it is touched.
void removeCompanion(const QString &folder)
{
    QDir dir(folder);
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink()) {
        if (QFileInfo(folder).isSymLink()) QFile::remove(folder);
        return;
    }
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) dir.remove(f);
    QDir().rmdir(folder);
}

QString stagingFolder(const QString &dataFolder, const QString &name, const QString &what)
{
    return joinPath(dataFolder, u'.' + name + kCompanionSuffix + u'.' + what);
}

QString nameProblemText(NameProblem p, const QString &name)
{
    switch (p) {
    case NameProblem::None: return QString();
    case NameProblem::Empty: return QStringLiteral("ファイル名を指定して下さい");
    case NameProblem::ControlCharacter: return QStringLiteral("ファイル名に使えない文字が含まれています");
    case NameProblem::TooLong: return name + QStringLiteral(" は長すぎるためファイル名にできません");
    }
    return QString();
}

QStringList installedVerticalFaces()
{
    QStringList out;
    for (const FaceInfo &f : installedFaces())
        if (f.vertical) out << f.name;
    return out;
}

double sizeValue(const QString &text)
{
    QString t = text;
    t.replace(u',', u'.');
    return leadingNumber(t);
}

QString titleCase(const QString &s)
{
    QString out = s.toLower();
    bool start = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (c.isSpace()) {
            start = true;
        } else {
            if (start) out[i] = c.toUpper();
            start = false;
        }
    }
    return out;
}

// Reads a companion folder into the sheet's picture. *unreadable: the folder names a
// picture file that cannot be read as a picture.
bool loadCompanion(Sheet &sheet, const QString &folder, QList<int> *clamped, bool *unreadable)
{
    const QString ini = joinPath(folder, kPlacementFileName);
    if (!isFile(ini)) return false;
    const TextReadResult text = readTextLines(ini);
    if (!text.opened) return false;
    const PlacementParse placement = parsePlacement(text.lines.mid(0, kPlacementLineCount));
    for (int l : placement.clampedLines) *clamped << 1000 + l;
    const QString bmp = joinPath(folder, kPictureFileName);
    if (!isFile(bmp)) return false;
    const QImage picture = loadPicture(bmp);
    if (picture.isNull()) {
        *unreadable = true;
        return false;
    }
    sheet.image.picture = picture;
    sheet.image.scaleTenths = placement.record.scaleTenths;
    sheet.image.imageTop = placement.record.imageTop;
    sheet.image.imageLeft = placement.record.imageLeft;
    return true;
}

// Writes the picture and its placement into a new folder; false (and nothing left) on failure.
bool writeCompanion(const PastedImage &image, const QString &folder)
{
    removeCompanion(folder);
    if (!QDir().mkpath(folder)) return false;
    PlacementRecord p;
    p.scaleTenths = image.scaleTenths;
    p.imageTop = image.imageTop;
    p.imageLeft = image.imageLeft;
    const QByteArray bmp = pictureBitmapBytes(image.picture);
    const bool ok = !bmp.isEmpty() && writeFileAtomically(joinPath(folder, kPictureFileName), bmp) &&
                    writeTextLines(joinPath(folder, kPlacementFileName), writePlacement(p)).written;
    if (!ok) removeCompanion(folder);
    return ok;
}

} // namespace

QString documentPath(const QString &dataFolder, const QString &name) { return joinPath(dataFolder, name); }

QString companionFolder(const QString &dataFolder, const QString &name)
{
    return documentPath(dataFolder, name) + kCompanionSuffix;
}

QString documentNameFor(const QString &typed) { return toFullWidth(typed); }

NameProblem checkDocumentName(const QString &name)
{
    bool blank = true;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return NameProblem::ControlCharacter;
        if (!c.isSpace()) blank = false;
    }
    if (blank) return NameProblem::Empty;
    if ((name + kCompanionSuffix).toUtf8().size() > kMaxNameBytes ||
        (u'.' + name + kCompanionSuffix + QStringLiteral(".saving")).toUtf8().size() > kMaxNameBytes)
        return NameProblem::TooLong;
    return NameProblem::None;
}

bool isPictureShown(const Sheet &sheet) { return !sheet.image.picture.isNull() && sheet.image.scaleTenths != 0; }

int findPaperRow(const std::array<PaperSize, kPaperRows> &table, int row, const QString &height,
                 const QString &width)
{
    const double h = sizeValue(height);
    const double w = sizeValue(width);
    auto fits = [&](int r) { return sizeValue(table[r].heightMm) == h && sizeValue(table[r].widthMm) == w; };
    if (row >= 0 && row < kPaperRows && fits(row)) return row;
    for (int r = kPaperRows - 1; r >= 0; --r)
        if (fits(r)) return r;
    return -1;
}

QByteArray pictureBitmapBytes(const QImage &picture) { return bitmapBytes(picture); }

SaveOutcome FileSave(const Model &m, const QString &typedName, const DocumentEnv &env)
{
    SaveOutcome out;
    out.name = documentNameFor(typedName);
    const QString &name = out.name;
    if (const NameProblem p = checkDocumentName(name); p != NameProblem::None) {
        prompts().message(kSaveCaption, nameProblemText(p, name), PromptIcon::Warning);
        out.status = SaveStatus::Refused;
        return out;
    }
    const QString path = documentPath(env.dataFolder, name);
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile()) {
        // A folder of the program (the wrapping pictures, for one) is never replaced.
        prompts().message(kSaveCaption, name + QStringLiteral(" は使用中の名前のため保存できません"),
                          PromptIcon::Warning);
        out.status = SaveStatus::Refused;
        return out;
    }
    // Code page 932 while every text fits, so the files shops already have stay as they were;
    // UTF-8 with a byte-order mark only for a sheet holding a character it cannot.
    const QStringList lines = writeDocument(documentRecordOf(m));
    if (existing.exists() &&
        !prompts().ask(kSaveCaption, name + QStringLiteral(" は既に存在します\n上書き保存しますか？"),
                       PromptIcon::Warning)) {
        out.status = SaveStatus::Cancelled;
        return out;
    }

    auto failed = [&] {
        prompts().message(kSaveCaption, name + QStringLiteral(" を保存できませんでした"), PromptIcon::Warning);
        out.status = SaveStatus::Failed;
        return out;
    };

    // The new picture first, beside the old one.
    const QString companion = companionFolder(env.dataFolder, name);
    const QString staged = stagingFolder(env.dataFolder, name, QStringLiteral("saving"));
    const bool picture = isPictureShown(m.sheet);
    if (picture && !writeCompanion(m.sheet.image, staged)) return failed();

    if (!writeTextLines(path, lines, TextWriting::Cp932OrUtf8).written) {
        removeCompanion(staged);
        return failed();
    }

    // The document is in place: now the companion folder follows it. Without a picture an
    // old folder goes, so the document never opens with a picture it was not saved with.
    if (picture) {
        const QString old = stagingFolder(env.dataFolder, name, QStringLiteral("old"));
        removeCompanion(old);
        if (QFileInfo::exists(companion) && !QDir().rename(companion, old)) removeCompanion(companion);
        if (!QDir().rename(staged, companion)) {
            // The old folder could not make way: put it back rather than lose the picture.
            if (QFileInfo::exists(old)) QDir().rename(old, companion);
            removeCompanion(staged);
        } else {
            out.pictureWritten = true;
        }
        removeCompanion(old);
    } else {
        removeCompanion(companion);
    }
    out.status = SaveStatus::Saved;
    qCInfo(lcDocuments, "saved %s: paper row %d, picture %s", qUtf8Printable(name), m.sheet.paperIndex,
           out.pictureWritten ? "yes" : "no");
    return out;
}

int applyDocument(Model &m, const DocumentParse &parse, LoadMode mode)
{
    Sheet &sheet = m.sheet;
    const DocumentRecord &r = parse.record;
    int row = -1;
    if (parse.paperRead) {
        row = findPaperRow(m.paperTable, r.paperRow, r.heightText, r.widthText);
        // The paper change: another row puts the frames back and sizes them for it.
        if (row >= 0 && row != sheet.paperIndex) {
            clearFramePositions(sheet);
            sheet.paperIndex = row;
            frameSizesForPaper(m, row, m.basic.omotegakiSizeFactorIndex);
        }
    }
    sheet.mizuhikiKind = r.mizuhikiKind;
    for (int s = 0; s < kFrameCount; ++s) {
        TextFrame &f = sheet.frames[s];
        const TextFrame &d = r.frames[s];
        if (mode == LoadMode::Normal) {
            f.text = d.text;
            f.colour = d.colour;
            f.faceName = d.faceName;
            f.sizePt = d.sizePt;
            f.layoutKind = d.layoutKind;
        }
        f.bold = d.bold;
        f.intervalIndex = d.intervalIndex;
        f.tagText = d.tagText;
        f.reserved = d.reserved;
    }
    clearFramePositions(sheet);
    if (parse.positionsRead) {
        for (int s = 0; s < kFrameCount; ++s) {
            sheet.frames[s].leftMm = r.frames[s].leftMm;
            sheet.frames[s].topMm = r.frames[s].topMm;
        }
    }
    return row;
}

LoadOutcome FileLoad(Model &m, const QString &name, LoadMode mode, const DocumentEnv &env)
{
    LoadOutcome out;
    out.name = name;
    // Only a file directly in the data folder is a document; a name typed the way it was
    // saved (half-width) finds its full-width document.
    auto exists = [&](const QString &n) {
        return !n.isEmpty() && !n.contains(u'/') && n != u'.' && n != QStringLiteral("..") &&
               isFile(documentPath(env.dataFolder, n));
    };
    if (!exists(out.name) && exists(documentNameFor(name))) out.name = documentNameFor(name);
    if (!exists(out.name)) {
        prompts().message(kOpenCaption, name + QStringLiteral(" は存在しません"), PromptIcon::Warning);
        out.status = LoadStatus::Missing;
        return out;
    }
    const QString path = documentPath(env.dataFolder, out.name);

    // The current picture goes first, whatever the file turns out to be.
    m.sheet.image = PastedImage();

    QStringList lines;
    if (QFileInfo(path).size() <= kMaxDocumentBytes) {
        lines = readTextLines(path, TextDecoding::Utf8OrCp932).lines;
        // Lines after the layout are never looked at; drop them before any conversion.
        if (lines.size() > kDocumentLineCount) lines.erase(lines.begin() + kDocumentLineCount, lines.end());
    }

    DocumentRecord start = documentRecordOf(m);
    for (TextFrame &f : start.frames) f.leftMm = f.topMm = 0;
    const DocumentParse parse = parseDocument(lines, start);
    if (parse.oldFormat) {
        prompts().message(kOpenTitle,
                          QStringLiteral("このファイルは互換性のない以前のバージョンの「Orizen」で保存されています\n"
                                         "ファイルを開くことができません"),
                          PromptIcon::Error);
        out.status = LoadStatus::OldFormat;
        return out;
    }
    out.unreadLines = parse.unreadLines;
    out.clampedLines = parse.clampedLines;

    const int row = applyDocument(m, parse, mode);
    if (parse.paperRead && row < 0) {
        out.paperFound = false;
        prompts().message(kOpenCaption,
                          QStringLiteral("熨斗紙サイズ 縦") + parse.record.heightText.trimmed() +
                              QStringLiteral(" x 横") + parse.record.widthText.trimmed() +
                              QStringLiteral(" は設定から削除されています"),
                          PromptIcon::Warning);
    }

    // Font check: one frame in an unknown face is no reason to speak up.
    const QStringList faces = env.verticalFaces ? *env.verticalFaces : installedVerticalFaces();
    const QSet<QString> known(faces.begin(), faces.end());
    int found = 0;
    for (const TextFrame &f : m.sheet.frames)
        if (known.contains(f.faceName)) ++found;
    if (found < kFrameCount - 1) {
        out.fontWarning = true;
        prompts().message(mainWindowTitle(),
                          QStringLiteral("このPCに以前のフォントがインストールされていません。\n"
                                         "正しく表示できない場合があります"),
                          PromptIcon::None);
    }

    loadCompanion(m.sheet, companionFolder(env.dataFolder, out.name), &out.clampedLines, &out.pictureUnreadable);
    // A damaged picture is said as a paste of it would say it; the sheet opens without it.
    if (out.pictureUnreadable)
        prompts().message(mainWindowTitle(), mainWindowTitle() + QStringLiteral(" では読み込めないファイルです"),
                          PromptIcon::Warning);
    out.pictureShown = isPictureShown(m.sheet);
    out.status = LoadStatus::Loaded;
    qCInfo(lcDocuments, "opened %s: paper row %d, picture %s, %d unread lines", qUtf8Printable(out.name),
           m.sheet.paperIndex, out.pictureShown ? "yes" : "no", int(out.unreadLines.size()));
    return out;
}

bool deleteDocument(const QString &dataFolder, const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name == u'.' || name == QStringLiteral("..")) return false;
    const QString path = documentPath(dataFolder, name);
    if (!isFile(path)) return false;
    const bool removed = QFile::remove(path);
    removeCompanion(companionFolder(dataFolder, name));
    return removed;
}

QStringList listDocuments(const QString &dataFolder)
{
    if (dataFolder.isEmpty()) return {};
    QStringList out;
    const QStringList files = QDir(dataFolder).entryList(QDir::Files, QDir::Name);
    for (const QString &f : files)
        if (!f.contains(u'.')) out << f;
    return out;
}

bool nameMatches(const QString &name, const QString &text)
{
    using Convert = QString (*)(const QString &);
    static const Convert conversions[] = {
        [](const QString &s) { return s; },
        [](const QString &s) { return toFullWidth(s); },
        [](const QString &s) { return toHalfWidth(s); },
        [](const QString &s) { return titleCase(s); },
        [](const QString &s) { return s.toLower(); },
        [](const QString &s) { return s.toUpper(); },
        [](const QString &s) { return hiraganaToKatakana(s); },
        [](const QString &s) { return katakanaToHiragana(s); },
        [](const QString &s) { return katakanaToHiragana(toFullWidth(s)); },
    };
    for (Convert c : conversions)
        if (c(name).contains(c(text))) return true;
    return false;
}

SearchStep searchDocuments(const QStringList &names, int selected, const QString &text)
{
    SearchStep step;
    const int n = static_cast<int>(names.size());
    if (n == 0) return step;
    if (selected < 0 || selected >= n) selected = n - 1;
    step.selected = selected;
    for (int k = 1; k <= n; ++k) {
        const int i = (selected + k) % n;
        if (!nameMatches(names[i], text)) continue;
        // The entry that was selected is no find: the search is for another one.
        if (i != selected) {
            step.selected = i;
            step.found = true;
        }
        break;
    }
    return step;
}

} // namespace ozn
