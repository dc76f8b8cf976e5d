/*
 * Builds a colour-by-size matrix for one style and turns its filled rows into bill lines.
 * CreateQuickEntryMatrix adds one row per colour of the style's colour group and makes each size
 * column refresh the iNum total. CanQuickEnter allows the feature only while a line with a style
 * is being inserted. ApplyQuickEntry then copies each row that holds a quantity into the lines
 * dataset, using the line already open for the first row.
 */
#include "core/bills/QuickEntry.h"
#include "core/bills/BillLines.h"
#include "core/data/OpData.h"

#include <algorithm>

std::unique_ptr<TDataSet> CreateQuickEntryMatrix(TOpData &op, const QString &style, TFieldArr &columns)
{
    auto colours = GetStyleColourGroup(op, style);
    // The array is cleared so a reused one holds only this style's descriptors; the dataset's
    // fields are built from it in this order.
    columns.clear();
    columns << TFieldAttrib(QStringLiteral("colorid"), QStringLiteral("颜色键"), 50, false, false, false, FieldType::Integer)
            << TFieldAttrib(QStringLiteral("ColorName"), QStringLiteral("颜色"), 50, true, false, true, FieldType::String, 20);
    for (const TSizeColumn &size : LoadSizeColumns(op))
        columns << TFieldAttrib(SizeFieldName(size.sizeId), QStringLiteral("尺码|") + size.name, 50, true, false, false,
                                FieldType::Float);
    columns << TFieldAttrib(QStringLiteral("iNum"), QStringLiteral("尺码|合计"), 50, true, false, true, FieldType::Float);

    auto matrix = std::make_unique<TDataSet>();
    CreateDataSetFromAttribs(*matrix, columns);
    TField &total = matrix->fieldByName(QStringLiteral("iNum"));
    TField &colourName = matrix->fieldByName(QStringLiteral("ColorName"));
    for (colours->first(); !colours->eof(); colours->next()) {
        matrix->append();
        matrix->fieldByName(QStringLiteral("colorid")).setValue(colours->fieldByName(QStringLiteral("colorid")).value());
        colourName.setValue(colours->fieldByName(QStringLiteral("name")).value());
        matrix->post();
    }
    matrix->first();
    matrix->mergeChangeLog();
    // The colours are given; only the quantities are typed.
    colourName.readOnly = true;
    total.readOnly = true;
    TDataSet *m = matrix.get();
    for (int i = 0; i < m->fieldCount(); ++i) {
        TField *f = m->field(i);
        if (!IsSizeField(f->fieldName()))
            continue;
        // The lambda keeps the raw dataset pointer, which stays valid while the returned matrix
        // lives, and lifts readOnly on iNum only for its own write; sizes holding 2 and -2 give a
        // total of 0.
        f->onChange = [m](TField &) {
            TField &sum = m->fieldByName(QStringLiteral("iNum"));
            sum.readOnly = false;
            sum.setValue(SumSizeColumns(*m));
            sum.readOnly = true;
        };
    }
    return matrix;
}

bool CanQuickEnter(const TDataSet &lines)
{
    return lines.active() && lines.state() == TDataSet::State::Insert
           && !lines.fieldByName(QStringLiteral("cInvCode")).asString().trimmed().isEmpty();
}

int ApplyQuickEntry(TDataSet &lines, const QString &style, TDataSet &matrix)
{
    // Posts a cell still being edited, so the values read below include the last one typed.
    matrix.checkBrowseMode();
    const int colourIndex = matrix.fieldIndex(QStringLiteral("colorid"));
    QList<int> sizeIndexes;
    for (int i = 0; i < matrix.fieldCount(); ++i)
        if (IsSizeField(matrix.field(i)->fieldName()))
            sizeIndexes << i;
    // A row counts when any size holds a quantity: 2 out and 2 back in another size (an exchange)
    // add up to 0 and were typed all the same.
    auto holdsQuantity = [&](int row) {
        return std::any_of(sizeIndexes.begin(), sizeIndexes.end(),
                           [&](int i) { return matrix.valueAt(row, i).toDouble() != 0; });
    };
    int made = 0;
    for (int row = 0; row < matrix.recordCount(); ++row) {
        if (!holdsQuantity(row))
            continue;
        // The first posted row fills the line already being inserted, which CanQuickEnter
        // requires; each later row appends a new line after the previous post.
        if (!lines.isEditing())
            lines.append();
        lines.fieldByName(QStringLiteral("cInvCode")).setValue(style);
        lines.fieldByName(QStringLiteral("ColorID")).setValue(matrix.valueAt(row, colourIndex));
        for (int i = 0; i < matrix.fieldCount(); ++i) {
            const QString name = matrix.field(i)->fieldName();
            if (!IsSizeField(name))
                continue;
            if (TField *cell = lines.findField(name)) {
                const QVariant value = matrix.valueAt(row, i);
                // A null cell is skipped and leaves the line's value as it was; a size column the
                // lines lack is ignored through findField.
                if (!value.isNull())
                    cell->setValue(value);
            }
        }
        lines.post();
        ++made;
    }
    // A fresh line is opened only when something was posted, so with no quantities the line being
    // added is left as it was.
    if (made > 0)
        lines.append();
    return made;
}
