#pragma once
#include "core/bills/BillKinds.h"
#include "core/data/DataSet.h"
#include "core/data/FieldAttrib.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class TOpData;

// The line dataset of a bill: one record per style and colour, one float column per size
// ("S_" and the SizeID), the total iNum and the money columns of the kind. These operations
// build it, fill it from the line and size tables and write it back.

struct TSizeColumn {
    int sizeId = 0;
    QString name;
};

// "S_" + SizeID; a field is a size column exactly when its name begins with "S_".
QString SizeFieldName(int sizeId);
bool IsSizeField(const QString &fieldName);
int SizeIdOfField(const QString &fieldName);   // 0 when the name is no size column

// Size rows hold two decimals; quantities are rounded to them as they are entered, so that a
// line's total always equals its size rows.
double RoundQuantity(double quantity);

// "select SizeGID from SizeG where bFlag"; 0 when no group is the default.
int GetDefaultSizeGroup(TOpData &op);
// Every size of the size table in display order.
QList<TSizeColumn> LoadSizeColumns(TOpData &op);

// Fills the column descriptors for a bill kind (0–7) or a report view (13–15) and recreates the
// dataset from them, empty. Another code raises "指定的单据类型不存在，无法创建数据集！".
void CreateBillLineDataSet(TOpData &op, TDataSet &lines, TFieldArr &columns, int kindCode, int gridClientWidth);

// Fills the line dataset with the bill's lines in ItemNo order; a line whose style no longer
// exists stays, with an empty name. The dataset reports no changes afterwards; on an error it
// is left empty and the error passes on.
void LoadBillLines(TOpData &op, TDataSet &lines, const TBillKindInfo &kind, int key);

// Rewrites the bill's line and size rows from the dataset, in its present order (ItemNo 1..n):
// each listed field of a line is stored, and each size cell that is not empty becomes a size
// row (a cell holding 0 stores 0, an empty cell nothing). Runs inside the caller's transaction.
void SaveBillLines(TOpData &op, TDataSet &lines, const TBillKindInfo &kind, int key, const QStringList &fields);

// Sum of the size columns of the current record; an empty cell counts 0.
double SumSizeColumns(const TDataSet &lines);
// "select sum(column) from table where keyColumn=key"; names are the program's own.
double SumOfColumn(TOpData &op, const QString &table, const QString &column, int key, const QString &keyColumn);
void InsertSizeRow(TOpData &op, const TBillKindInfo &kind, int key, int itemNo, int sizeId, double quantity);
// The header, line and size rows of a bill, in that order (no checks: the bill operations check).
void DeleteBillRows(TOpData &op, const TBillKindInfo &kind, int key);
// The distinct styles of a bill's lines.
QStringList GetBillStyles(TOpData &op, const TBillKindInfo &kind, int key);

bool InventoryExists(TOpData &op, const QString &style);
// The named columns of the item, typed as the table holds them. Names outside the item
// table's columns are refused; an empty list raises "空的查询语句，参数错误！". A style
// that does not exist gives nulls.
QVariantList GetInventoryValues(TOpData &op, const QString &style, const QStringList &columns);
// The colours of the style's colour group (colorid, name); a style without a colour group
// raises "该款式未设定颜色组，不能使用快捷输入方式！".
std::unique_ptr<TDataSet> GetStyleColourGroup(TOpData &op, const QString &style);
// The colours a style comes in (its colour group, in colour order) and the sizes it is made in
// (the members of its size group); empty when the item names none, which allows any.
QList<int> StyleColourIds(TOpData &op, const QString &style);
QList<int> StyleSizeIds(TOpData &op, const QString &style);
// The size rows (sizeid, inum) of the first line of a bill with the style and colour; the kind
// is given by its index 1–6. Null when the bill has no such line.
std::unique_ptr<TDataSet> GetBillLineSizes(TOpData &op, int kindIndex, int key, const QString &style, int colorId);

// Pivot for report windows: one matrix record per row of the row query (like-named columns
// copied), then each cell row (cinvcode, colorid, SizeID, inum) sets the size column of its
// record. progress(pass, done, total) is called as the passes go on.
void FillSizeMatrix(TOpData &op, TDataSet &matrix, const QString &rowSql, const QVariantList &rowParams,
                    const QString &cellSql, const QVariantList &cellParams,
                    const std::function<void(int, int, int)> &progress = {});
