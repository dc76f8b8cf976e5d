/*
 * Imports styles into Inventory from comma-separated lines inside one transaction. LineReader
 * checks each line: field count, required code and name, prices, colour names resolved against the
 * Color table loaded once, and codes repeated in the file or already stored. Good lines get a new
 * key, an insert and, when colours are named, a colour group. Bad lines are recorded with their
 * 1-based number and skipped. ImportItemFile decodes the file, normalises line endings and passes
 * the lines on; the commit runs once at the end.
 */
#include "core/masterdata/ItemImport.h"
#include "core/masterdata/ItemStore.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"
#include "core/foundation/NumberLimits.h"
#include "core/foundation/Utils.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// The order matches price fields 3–5, the prices[] slots and the insert columns iInvIPrice,
// iInvOPrice, iInvCPrice.
const QStringList kPriceCaptions{QStringLiteral("采购价"), QStringLiteral("吊牌价"), QStringLiteral("成本价")};

struct ItemLine {
    QString code;
    QString name;
    double prices[3] = {0, 0, 0};
    QList<int> colors;
};

// A price field: empty means 0; the reason it cannot be read otherwise.
QString ReadPrice(const QString &text, const QString &caption, double &value)
{
    // Returns whatever problem ReadNumber reports; value stays 0 when nothing is read.
    value = 0;
    if (text.isEmpty())
        return QString();
    QString problem;
    if (const std::optional<double> read = ReadNumber(text, TNumberKind::Money, caption, problem))
        value = *read;
    return problem;
}

class LineReader {
public:
    explicit LineReader(TOpData &op) : m_op(op)
    {
        auto colors = op.QueryData(QStringLiteral("select ColorID,Name from Color"));
        for (colors->first(); !colors->eof(); colors->next())
            m_colors.insert(colors->field(1)->asString().trimmed().toCaseFolded(), colors->field(0)->asInteger());
    }

    // The reason the line cannot be imported; empty when `item` is filled.
    QString read(const QString &text, int number, ItemLine &item)
    {
        // SplitQuotedCsvLine turns an empty field into " "; the trim below makes it "" again, so
        // an empty price reads as 0.
        QStringList fields = SplitQuotedCsvLine(text);
        if (fields.size() != 5 && fields.size() != 6)
            return QStringLiteral("应有5个字段（款号,货品名称,采购价,吊牌价,成本价），实有%1个").arg(fields.size());
        for (QString &f : fields)
            f = f.trimmed();
        item.code = fields.at(0);
        item.name = fields.at(1);
        if (item.code.isEmpty())
            return QStringLiteral("款号不能为空！");
        if (item.name.isEmpty())
            return QStringLiteral("货品名称不能为空！");
        for (int i = 0; i < 3; ++i)
            if (const QString problem = ReadPrice(fields.at(2 + i), kPriceCaptions.at(i), item.prices[i]); !problem.isEmpty())
                return problem;
        if (fields.size() == 6) {
            // Covers ASCII and full-width commas and semicolons, "/" and "、". An unquoted comma
            // has already split the line into more fields, so only quoted commas reach this split.
            static const QRegularExpression separators(QStringLiteral("[,，/、;；]"));
            for (const QString &part : fields.at(5).split(separators, Qt::SkipEmptyParts)) {
                const QString name = part.trimmed();
                if (name.isEmpty())
                    continue;
                const auto found = m_colors.constFind(name.toCaseFolded());
                if (found == m_colors.constEnd())
                    return QStringLiteral("没有颜色“%1”，请先在颜色资料中添加").arg(name);
                // A colour named twice is stored once, in the order first seen.
                if (!item.colors.contains(*found))
                    item.colors << *found;
            }
        }
        const QString key = item.code.toCaseFolded();
        // Lines are numbered from 1, so a value of 0 means the code has not been seen. A code is
        // recorded only after every check has passed, so a rejected line does not block a later
        // line with the same code.
        if (const int first = m_seen.value(key); first > 0)
            return QStringLiteral("款号“%1”与第%2行重复").arg(item.code).arg(first);
        if (m_op.ScalarInt(QStringLiteral("select count(*) from Inventory where cInvCode=?"), {item.code}) > 0)
            return QStringLiteral("款号“%1”已存在").arg(item.code);
        m_seen.insert(key, number);
        return QString();
    }

private:
    TOpData &m_op;
    QHash<QString, int> m_colors;   // folded name -> key
    QHash<QString, int> m_seen;     // folded code -> line
};

bool IsHeaderLine(const QString &text)
{
    const QStringList fields = SplitQuotedCsvLine(text);
    return !fields.isEmpty() && fields.first().trimmed() == QStringLiteral("款号");
}

} // namespace

QString TItemImportResult::report(int listed) const
{
    QString text = QStringLiteral("数据导入成功！共导入 %1 条记录。").arg(imported);
    if (problems.isEmpty())
        return text;
    text += QStringLiteral("\r以下 %1 行未导入：").arg(problems.size());
    // With 25 problems and listed = 20, twenty lines are shown, followed by "另有 5 行". Lines are
    // joined with "\r".
    for (int i = 0; i < problems.size() && i < listed; ++i)
        text += QStringLiteral("\r第%1行：%2").arg(problems.at(i).line).arg(problems.at(i).reason);
    if (problems.size() > listed)
        text += QStringLiteral("\r……另有 %1 行未一一列出。").arg(problems.size() - listed);
    return text;
}

TItemImportResult ImportItemLines(TOpData &op, const QStringList &lines)
{
    TItemImportResult result;
    LineReader reader(op);
    // A thrown insert escapes before commit, so nothing of the file is committed.
    TTransaction transaction(op.database());
    for (int i = 0; i < lines.size(); ++i) {
        const QString &text = lines.at(i);
        // Only the very first line may be a header; a "款号" line further down is read as data and
        // fails as a duplicate or for its prices.
        if (text.trimmed().isEmpty() || (i == 0 && IsHeaderLine(text)))
            continue;
        ItemLine item;
        // i + 1 is the line number in the file, counting blank lines and the header.
        const QString problem = reader.read(text, i + 1, item);
        if (!problem.isEmpty()) {
            result.problems << TItemImportProblem{i + 1, problem};
            continue;
        }
        const int id = op.GetNextID(QStringLiteral("Inventory"));
        op.ExecCommandParams(QStringLiteral("insert into Inventory(InventoryID,cInvCode,cInvName,iInvIPrice,iInvOPrice,"
                                            "iInvCPrice) values(?,?,?,?,?,?)"),
                             {id, item.code, item.name, item.prices[0], item.prices[1], item.prices[2]});
        if (!item.colors.isEmpty())
            TItemStore(op).SaveColorGroup(id, item.colors);
        ++result.imported;
    }
    transaction.commit();
    return result;
}

TItemImportResult ImportItemFile(TOpData &op, const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取文件：") + file);
    QString text = DecodeLegacyText(f.readAll());
    // CRLF is replaced first, so the lone-CR pass that follows cannot turn "\r\n" into two breaks.
    // A trailing newline leaves an empty last item, which is skipped as blank.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return ImportItemLines(op, text.split(QLatin1Char('\n')));
}
