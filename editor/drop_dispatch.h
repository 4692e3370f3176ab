#pragma once
// What a file dropped on the sheet turns into: a batch list to import or a picture to paste.
#include <QString>
#include <QStringList>

namespace ozn {

enum class DropKind { Nothing, CsvImport, Picture };

struct DropDecision {
    DropKind kind = DropKind::Nothing;
    QString path; // the first dropped file, double quotes removed
};

// Only the first file counts. It is a batch list when its last four characters, with
// full-width forms made half-width, are exactly ".csv" (upper case does not match).
DropDecision dispatchDrop(const QStringList &files);

} // namespace ozn
