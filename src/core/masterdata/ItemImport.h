#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TOpData;

// Importing styles from a comma-separated text file (GBK or UTF-8), one style a line:
//   款号,货品名称,采购价,吊牌价,成本价[,颜色]
// The optional sixth field names the style's colours (separated by "/", "、" or commas inside
// double quotes). Good lines are imported; every other line is reported by its number and
// imports nothing, so one bad line never leaves a file half imported.

struct TItemImportProblem {
    int line = 0;      // 1-based
    QString reason;
};

struct TItemImportResult {
    int imported = 0;
    QList<TItemImportProblem> problems;

    // "数据导入成功！共导入 N 条记录。", followed by the lines not imported (at most
    // `listed` of them, then how many more).
    QString report(int listed = 20) const;
};

TItemImportResult ImportItemLines(TOpData &op, const QStringList &lines);
// Reads the file; AppError when it cannot be read.
TItemImportResult ImportItemFile(TOpData &op, const QString &file);
