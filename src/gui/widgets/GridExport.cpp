/*
 * Writes a TDBGrid's visible columns and its dataset's records into an .xlsx file through
 * libxlsxwriter, and wraps that in a save-as-Excel command. WriteGridToXlsx creates the workbook
 * and its cell formats, writes one or two header rows from the column titles and streams the
 * records row by row. Each field's type decides whether a cell becomes a number, a boolean, a date
 * or text. It then adds the footer row and closes the workbook, and only at that point is the file
 * written. ExportGridToExcel builds a suggested path, asks for a file name through the message
 * service, settles the extension and reports the result.
 */
#include "gui/widgets/GridExport.h"
#include <QStandardPaths>
#include <QRegularExpression>
#include <QDir>
#include "gui/widgets/DBGrid.h"
#include "core/foundation/MessageService.h"

#include <QFile>
#include <xlsxwriter.h>

namespace {
// The returned array lives until the end of the full expression, so constData() on it stays valid
// for the single library call it is passed to.
QByteArray Utf8(const QString &s) { return s.toUtf8(); }

// Formats belong to the workbook and are freed by workbook_close. Every format made here has a
// thin border, because border is never passed as false.
lxw_format *NewFormat(lxw_workbook *wb, bool border = true)
{
    lxw_format *f = workbook_add_format(wb);
    if (border)
        format_set_border(f, LXW_BORDER_THIN);
    return f;
}
} // namespace

bool WriteGridToXlsx(const TDBGrid &grid, const QString &path, QString *error)
{
    // Rows go out one after another, so even 100,000 rows need little memory.
    lxw_workbook_options options{};
    // In constant-memory mode the library flushes a row once a later row is started, so cells must
    // be written in ascending row order. That is why every loop below only moves row forward.
    options.constant_memory = LXW_TRUE;
    // The library takes a plain char path, so the path is handed over in the file system's 8-bit
    // encoding.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    // workbook_new_opt returns null when it cannot set up the workbook. Other write failures
    // surface only from workbook_close at the end.
    if (!wb) {
        if (error)
            *error = QStringLiteral("无法创建文件");
        return false;
    }
    // A null name lets the library give the sheet its default name.
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);

    lxw_format *title = NewFormat(wb);
    format_set_bold(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    format_set_bg_color(title, 0xEBEBEB);
    // The band format centres across cells instead of merging them, so each column keeps its own
    // bordered cell.
    lxw_format *band = NewFormat(wb);
    format_set_bold(band);
    format_set_align(band, LXW_ALIGN_CENTER_ACROSS);
    format_set_bg_color(band, 0xEBEBEB);
    lxw_format *text = NewFormat(wb);
    lxw_format *date = NewFormat(wb);
    format_set_num_format(date, "yyyy.mm.dd");
    lxw_format *dateTime = NewFormat(wb);
    format_set_num_format(dateTime, "yyyy.mm.dd hh:mm:ss");
    lxw_format *footerText = NewFormat(wb);
    format_set_bold(footerText);
    format_set_align(footerText, LXW_ALIGN_CENTER);

    const QList<int> columns = grid.visibleColumns();
    // There is one number format and one bold sum format per visible column, indexed by position i
    // rather than by grid column, because each field can carry its own display format.
    QVector<lxw_format *> numberFormats, footerFormats;
    for (int c : columns) {
        const TField *f = grid.columnField(c);
        lxw_format *number = NewFormat(wb);
        lxw_format *sum = NewFormat(wb);
        format_set_bold(sum);
        // The display format is applied only to numeric fields. Other columns' formats stay
        // general.
        if (f && f->isNumeric() && !f->displayFormat.isEmpty()) {
            format_set_num_format(number, Utf8(f->displayFormat).constData());
            format_set_num_format(sum, Utf8(f->displayFormat).constData());
        }
        numberFormats << number;
        footerFormats << sum;
    }

    // The sheet gets two header rows as soon as any visible title contains '|'.
    bool twoLevels = false;
    for (int c : columns)
        twoLevels = twoLevels || grid.columnTitle(c).contains(QLatin1Char('|'));

    lxw_row_t row = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const QString t = grid.columnTitle(columns.at(i));
        const QString upper = TDBGrid::upperTitle(t);
        const lxw_col_t col = lxw_col_t(i);
        // Column widths are the grid's pixel widths, raised to at least 20. For example, a
        // 12-pixel column is exported 20 pixels wide.
        worksheet_set_column_pixels(ws, col, col, uint32_t(std::max(grid.columnWidth(columns.at(i)), 20)), nullptr);
        // With one level, or for a column without an upper title, the whole title goes into the
        // first header row. In two-level mode such a column gets a blank title-format cell in the
        // second row beneath it.
        if (!twoLevels || upper.isEmpty()) {
            worksheet_write_string(ws, row, col, Utf8(t).constData(), title);
            continue;
        }
        // The band's text in its first column; the blank neighbours with the same format let
        // the text spread over all of them.
        const bool starts = i == 0 || TDBGrid::upperTitle(grid.columnTitle(columns.at(i - 1))) != upper;
        // For titles "A|x", "A|y", "B|z": column 0 gets "A", column 1 a blank band cell (so "A"
        // centres over both), and column 2 gets "B".
        if (starts)
            worksheet_write_string(ws, row, col, Utf8(upper).constData(), band);
        else
            worksheet_write_blank(ws, row, col, band);
    }
    if (twoLevels) {
        ++row;
        for (int i = 0; i < columns.size(); ++i) {
            const QString t = grid.columnTitle(columns.at(i));
            if (TDBGrid::upperTitle(t).isEmpty())
                worksheet_write_blank(ws, row, lxw_col_t(i), title);
            else
                worksheet_write_string(ws, row, lxw_col_t(i), Utf8(TDBGrid::lowerTitle(t)).constData(), title);
        }
    }
    // Freezes everything above the first data row, so the one or two header rows stay in view
    // while scrolling. No columns are frozen.
    worksheet_freeze_panes(ws, row + 1, 0);

    const TDataSet *ds = grid.dataSet();
    // A missing or inactive dataset still produces a file, holding only the headers and, if shown,
    // the footer.
    const int rows = ds && ds->active() ? ds->recordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        ++row;
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns.at(i);
            const TField *f = grid.columnField(c);
            // Values come straight from the dataset by grid column number c, not through the
            // grid's model. They land in sheet column i, the column's position among the visible
            // ones.
            const QVariant v = ds->valueAt(r, c);
            const lxw_col_t col = lxw_col_t(i);
            // Null values, and columns without a field, become blank bordered cells so the grid
            // lines run on unbroken.
            if (!f || v.isNull()) {
                worksheet_write_blank(ws, row, col, text);
                continue;
            }
            switch (f->dataType()) {
            case FieldType::Integer:
            case FieldType::Float:
            case FieldType::Currency:
                // Integer, float and currency values are all written as doubles, with the column's
                // number format.
                worksheet_write_number(ws, row, col, v.toDouble(), numberFormats.at(i));
                break;
            case FieldType::Boolean:
                worksheet_write_boolean(ws, row, col, v.toBool(), text);
                break;
            case FieldType::Date:
            case FieldType::DateTime: {
                const QDateTime dt = v.toDateTime();
                // Milliseconds are folded into the seconds: 12:30:05.250 gives 5.25 seconds. A
                // Date field goes through toDateTime too, so it is written at midnight with the
                // date-only format.
                lxw_datetime when{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                  dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
                worksheet_write_datetime(ws, row, col, &when, f->dataType() == FieldType::Date ? date : dateTime);
                break;
            }
            default:
                // Every other type is written as the field's display text of the value.
                worksheet_write_string(ws, row, col, Utf8(f->displayTextOf(v)).constData(), text);
                break;
            }
        }
    }

    // Footer cells: a Sum column writes grid.footerSum as a bold number in its column format, a
    // Text column writes its fixed text bold and centred, and any other column is blank.
    if (grid.footerVisible()) {
        ++row;
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns.at(i);
            const TGridColumn *settings = grid.findColumn(c);
            const lxw_col_t col = lxw_col_t(i);
            if (settings && settings->footerKind == FooterKind::Sum)
                worksheet_write_number(ws, row, col, grid.footerSum(c), footerFormats.at(i));
            else if (settings && settings->footerKind == FooterKind::Text)
                worksheet_write_string(ws, row, col, Utf8(settings->footerText).constData(), footerText);
            else
                worksheet_write_blank(ws, row, col, text);
        }
    }

    // workbook_close assembles and writes the file and frees the workbook. Its error code is
    // turned into the reason text for the caller.
    const lxw_error result = workbook_close(wb);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

bool ExportGridToExcel(const TDBGrid &grid, const QString &suggestedName)
{
    QString start;
    // With a blank suggestion, start stays empty and the dialog is given no starting path.
    if (!suggestedName.trimmed().isEmpty()) {
        QString name = suggestedName.trimmed();
        // Characters not allowed in Windows file names become '_'. For example, "Sales 1/2" is
        // offered as "Sales 1_2.xlsx" in the documents folder.
        static const QRegularExpression notInFileNames(QStringLiteral("[\\\\/:*?\"<>|]"));
        name.replace(notInFileNames, QStringLiteral("_"));
        start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                    .filePath(name + QStringLiteral(".xlsx"));
    }
    const auto chosen = Messages().saveFileName(QStringLiteral("导出到Excel"), start,
                                                QStringLiteral("EXCEL 文件(*.xlsx)"), QStringLiteral("xlsx"));
    // Both a cancelled dialog and an empty name return false without any message.
    if (!chosen || chosen->isEmpty())
        return false;
    // Examples: "report.XLS" becomes "report.XLSX", "Report.xls" becomes "Report.xlsx", and
    // "report" becomes "report.xlsx". A name that already ends in .xlsx, in any case, is kept as
    // it is.
    QString path = *chosen;
    // Users used to the old format type ".xls"; the file is an .xlsx all the same, and a name
    // ending in ".xls.xlsx" would only confuse them.
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        path += QLatin1Char(path.endsWith(QLatin1String(".XLS")) ? 'X' : 'x');
    else if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    QString error;
    if (!WriteGridToXlsx(grid, path, &error)) {
        // The message gives the path and the library's reason, separated by a carriage return.
        ShowError(QStringLiteral("数据导出失败，文件无法写入：") + path + QStringLiteral("\r错误原因:") + error);
        return false;
    }
    ShowInfo(QStringLiteral("数据导出成功！"));
    return true;
}
