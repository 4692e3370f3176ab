#pragma once
// "列の割り当て": which column of a customer's spreadsheet fills which field of MEIBO's
// records, with a preview of the first records as MEIBO will hold them. Rows that cannot
// become records are named before anything is imported; the records reach the list only
// through recordsAccepted, all at once.
#include "batch/list_mapping.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTableWidget;

namespace ozn {

class ColumnMappingDialog : public QDialog {
    Q_OBJECT
public:
    // sheets: the file's tables (at least one); paperEntries: MEIBO's paper list ("03:A4");
    // defaultPaper: the paper a row without one takes; workFolder: where the mapping of
    // each header row is remembered.
    explicit ColumnMappingDialog(const QString &fileName, const QList<SheetTable> &sheets,
                                 const QStringList &paperEntries, int defaultPaper,
                                 const QString &workFolder, QWidget *parent = nullptr);

    ColumnMapping mapping() const;
    void setMapping(const ColumnMapping &mapping);
    int sheetIndex() const;
    void setSheetIndex(int index);
    // The records and refused rows of the whole sheet under the current choices.
    MappedRecords mapped() const;

    static constexpr int kPreviewRows = 8;

signals:
    // The records to append to the list, and the rows left out (the user agreed).
    void recordsAccepted(const QStringList &lines, const QList<RefusedRow> &refused);

public slots:
    void accept() override;

private:
    void fillColumnChoices();
    void applyRemembered();
    void updatePreview();
    const SheetTable &table() const;

    QString workFolder_;
    QList<SheetTable> sheets_;
    QStringList papers_;
    QComboBox *sheet_ = nullptr;
    QCheckBox *header_ = nullptr;
    QComboBox *defaultPaper_ = nullptr;
    std::array<QComboBox *, kMapTargetCount> column_{};
    std::array<QComboBox *, kMapTargetCount> joined_{}; // the name lines only
    QTableWidget *preview_ = nullptr;
    QLabel *summary_ = nullptr;
    QDialogButtonBox *buttons_ = nullptr;
    bool filling_ = false;
};

// The text telling the user which rows will be left out, and asking whether to import the
// rest: at most `shown` rows are listed, the others counted.
QString refusedRowsQuestion(const QList<RefusedRow> &refused, int importable, int shown = 15);

} // namespace ozn
