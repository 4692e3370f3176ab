#pragma once
// .xlsx fixtures written at test time by libxlsxwriter, a writer independent of the reader
// under test.
#include <QString>
#include <xlsxwriter.h>

namespace ozn::test {

class XlsxFixture {
public:
    explicit XlsxFixture(const QString &path) : path_(path.toUtf8()) { wb_ = workbook_new(path_.constData()); }
    ~XlsxFixture() { close(); }
    XlsxFixture(const XlsxFixture &) = delete;
    XlsxFixture &operator=(const XlsxFixture &) = delete;

    lxw_worksheet *sheet(const QString &name)
    {
        const QByteArray n = name.toUtf8();
        return workbook_add_worksheet(wb_, n.constData());
    }
    lxw_format *numberFormat(const char *code)
    {
        lxw_format *f = workbook_add_format(wb_);
        format_set_num_format(f, code);
        return f;
    }
    static void text(lxw_worksheet *ws, int row, int col, const QString &t)
    {
        const QByteArray b = t.toUtf8();
        worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), b.constData(), nullptr);
    }
    // Writes every cell of a row, left to right, as text.
    static void row(lxw_worksheet *ws, int row, const QStringList &cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty()) text(ws, row, c, cells[c]);
    }
    // True when the file was written.
    bool close()
    {
        if (!wb_) return ok_;
        ok_ = workbook_close(wb_) == LXW_NO_ERROR;
        wb_ = nullptr;
        return ok_;
    }

private:
    QByteArray path_;
    lxw_workbook *wb_ = nullptr;
    bool ok_ = false;
};

} // namespace ozn::test
