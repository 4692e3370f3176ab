#pragma once
// Documents on disk: saving and opening the sheet (FileSave, FileLoad), the companion folder
// with the pasted picture, deleting, listing and the forgiving name search of the file window.
#include "documents/document_format.h"
#include "sheet/model.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ozn {

inline const QString kCompanionSuffix = QStringLiteral(".files");
inline const QString kPictureFileName = QStringLiteral("Image0.bmp");
inline const QString kPlacementFileName = QStringLiteral("Image0.ini");
// Captions of the file window's buttons; the full-width space is part of each.
inline const QString kOpenCaption = QStringLiteral("開　く");
inline const QString kSaveCaption = QStringLiteral("保　存");
inline const QString kDeleteCaption = QStringLiteral("削　除");
// A document file larger than this is not a document; it is not read at all.
inline constexpr qint64 kMaxDocumentBytes = 64 * 1024 * 1024;

struct DocumentEnv {
    QString dataFolder;
    // The vertical faces of the basic-face list; unset: the installed ones.
    std::optional<QStringList> verticalFaces;
};

QString documentPath(const QString &dataFolder, const QString &name);
QString companionFolder(const QString &dataFolder, const QString &name);

// A typed name as the document's name: every half-width letter, digit, sign and katakana
// in its full-width form, so no path separator or dot can remain.
QString documentNameFor(const QString &typed);

enum class NameProblem { None, Empty, ControlCharacter, TooLong };
// Whether a (converted) name can name a document: not empty or blank, no control
// characters, short enough for the file system with its companion folder's suffix.
NameProblem checkDocumentName(const QString &name);

// A picture is on the sheet and shown (not hidden by scale 0).
bool isPictureShown(const Sheet &sheet);

// The row of the paper registry a document's paper is: row P when it has the numeric
// height and width, else the last row that has them; -1 when none does.
int findPaperRow(const std::array<PaperSize, kPaperRows> &table, int row, const QString &height,
                 const QString &width);

// The Windows bitmap of a picture as written into the companion folder (opaque, 24 bits).
QByteArray pictureBitmapBytes(const QImage &picture);

enum class SaveStatus {
    Saved,
    Cancelled, // No at the overwrite question
    Refused,   // an unusable name; said so
    Failed,    // nothing could be written; said so, the previous document is untouched
};
struct SaveOutcome {
    SaveStatus status = SaveStatus::Refused;
    QString name;            // the name after the full-width conversion
    bool pictureWritten = false;
};

// Writes the sheet as document `typedName` (converted to full-width first), asking before
// it overwrites. The previous document and its picture stay until the new ones are complete.
SaveOutcome FileSave(const Model &m, const QString &typedName, const DocumentEnv &env);

enum class LoadMode {
    Normal,
    KeepTexts, // texts, colours, faces, sizes and layout kinds stay as they are on the sheet
};
enum class LoadStatus { Loaded, Missing, OldFormat };
struct LoadOutcome {
    LoadStatus status = LoadStatus::Missing;
    QString name;                // the document's name as found
    bool paperFound = true;      // false: the paper message was shown and the paper kept
    bool fontWarning = false;    // the font message was shown
    bool pictureShown = false;   // a picture is on the sheet now
    bool pictureUnreadable = false; // "Image0.bmp" is there but no picture (the warning was shown)
    QList<int> unreadLines;      // of the document; the fields kept their values
    QList<int> clampedLines;     // of the document and (as 1000 + line) of "Image0.ini"
};

// Reads document `name` into the sheet. The caller shows the sheet afterwards.
LoadOutcome FileLoad(Model &m, const QString &name, LoadMode mode, const DocumentEnv &env);

// The parsed document put into the model (no files, no messages): the paper change when the
// paper is found, then the fields by the mode. Returns the row found, or -1.
int applyDocument(Model &m, const DocumentParse &parse, LoadMode mode);

// Deletes a document and its companion folder; true when the document file is gone.
bool deleteDocument(const QString &dataFolder, const QString &name);

// The documents of the data folder in name order: files only, leaving out hidden files and
// names with a half-width dot, which no saved document can have (temporary files of a save
// and other files of the program).
QStringList listDocuments(const QString &dataFolder);

// True when `text` occurs in `name` as is, or after both are converted alike to full-width,
// half-width, title case, lower case, upper case, katakana, hiragana, or full-width and then
// hiragana.
bool nameMatches(const QString &name, const QString &text);

struct SearchStep {
    int selected = -1;  // the entry selected after the search
    bool found = false; // false: "not found" is to be said and the selection stays
};
// One press of the search button over the list with `selected` selected (-1: none, which
// selects the last entry first). Looks from the entry after it, wrapping, ending with it.
SearchStep searchDocuments(const QStringList &names, int selected, const QString &text);

} // namespace ozn
