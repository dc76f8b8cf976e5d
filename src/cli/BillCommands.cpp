// Bill and stock commands of the command-line program: bills are saved, audited, reversed and
// deleted through the same core operations the bill windows use, with the same checks.
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"
#include "core/bills/BillDocument.h"
#include "core/bills/BillLineText.h"
#include "core/bills/BillLines.h"
#include "core/bills/BillOperations.h"
#include "core/bills/StockCount.h"
#include "core/bills/StockEngine.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <cstdio>

namespace {

// The open set's months and price mode; bills made here carry this operator name.
TBillContext SetContext() { return ReadBillContext(OpData(), QStringLiteral("命令行"), App().beginMonth); }

// The bill date given as --date yyyy-MM-dd; today when none is given.
QDate BillDate(const QString &text)
{
    // TakeOption returns empty when --date is absent, so a missing date means today.
    if (text.isEmpty())
        return QDate::currentDate();
    // A text that does not match the format, or that names a day that does not exist such as
    // 2023-02-30, gives an invalid date and is refused.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw AppError(QStringLiteral("日期应写成 yyyy-MM-dd：") + text);
    return date;
}

// Resolves a store given on the command line to its StoreID, matching only the cStoName column of
// Store; the last argument is the word used for a store in FindKeyByName's messages.
int StoreKey(TOpData &op, const QString &v)
{
    return FindKeyByName(op, QStringLiteral("Store"), QStringLiteral("StoreID"), {QStringLiteral("cStoName")}, v, QStringLiteral("仓库"));
}

// Reads the raw bytes of the line text and leaves the choice of text encoding to
// DecodeBillLineText.
QString ReadInput(const QString &file)
{
    QByteArray bytes;
    // No --file, or "-", reads standard input, so the line text can be piped in.
    if (file.isEmpty() || file == QLatin1String("-")) {
        QFile in;
        // Wraps the process's existing stdin handle instead of opening a file by name.
        if (!in.open(stdin, QIODevice::ReadOnly))
            throw AppError(QStringLiteral("不能读取标准输入"));
        bytes = in.readAll();
    } else {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("不能读取文件：") + file);
        bytes = in.readAll();
    }
    return DecodeBillLineText(bytes);
}

// When findField finds no such column, the value is dropped without an error, so an option the
// kind's header has no column for is ignored.
void SetHeader(TDataSet &header, const QString &column, const QVariant &value)
{
    if (TField *f = header.findField(column))
        f->setValue(value);
}

// Works in this order: parse the options and the lines, open the set, start a transaction, fill
// and check the header, append the lines, save, commit, and print the code. Any AppError thrown
// before the commit leaves the transaction uncommitted.
int AddBill(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Works on a copy because each Take call removes the pairs it consumes.
    QStringList rest = args;
    const QString dataDir = TakeDataDirectory(rest, err);
    const QString kindName = TakeOption(rest, QStringLiteral("--kind"));
    const QString store = TakeOption(rest, QStringLiteral("--store"));
    const QString storeIn = TakeOption(rest, QStringLiteral("--store-in"));
    const QString vendor = TakeOption(rest, QStringLiteral("--vendor"));
    const QString customer = TakeOption(rest, QStringLiteral("--customer"));
    const QString department = TakeOption(rest, QStringLiteral("--department"));
    const QString dateText = TakeOption(rest, QStringLiteral("--date"));
    const QString file = TakeOption(rest, QStringLiteral("--file"));
    // Only the set code may remain; a misspelled option or an extra word is left over and causes
    // the usage error.
    if (rest.size() != 1)
        throw AppError(QStringLiteral("用法：bill add <帐套> --kind 单据类型 …"));
    const TBillKindInfo *kind = FindBillKindByCliName(kindName);
    if (!kind)
        throw AppError(QStringLiteral("没有这种单据：%1（可用：purchase receipt purback sale sellback transfer count opening）").arg(kindName));
    // Kinds kept only for the bills of old sets take no new ones here either.
    if (!kind->newBillRefusal.isEmpty())
        throw AppError(kind->newBillRefusal);
    // The date is checked before the set is opened, so a bad date fails without touching the data.
    const QDate date = BillDate(dateText);

    // The set stays open as the process's current one until this object goes out of scope on
    // return or throw.
    CliAccountSet set(dataDir, rest.at(0));
    TOpData &op = OpData();
    const TBillContext context = SetContext();
    // The input is parsed against the open set before the transaction, so an unreadable or
    // malformed file fails before any key or number is drawn.
    const QList<TBillInputLine> lines = ParseBillLineText(op, ReadInput(file));

    // The keys and the bill number drawn for the bill belong to the same transaction: a refused
    // bill leaves nothing behind.
    TTransaction transaction(op.database());
    TBillDocument doc(op, context, kind->kind);
    doc.newBill(date);
    TDataSet &h = doc.header();
    // A transfer takes its outgoing store from --store and its incoming store from --store-in.
    // Every other kind uses --store for StoreID and ignores --store-in.
    if (kind->kind == BillKind::Adjust) {
        if (!store.isEmpty())
            SetHeader(h, QStringLiteral("StoreIDout"), StoreKey(op, store));
        if (!storeIn.isEmpty())
            SetHeader(h, QStringLiteral("StoreIDin"), StoreKey(op, storeIn));
    } else if (!store.isEmpty()) {
        SetHeader(h, QStringLiteral("StoreID"), StoreKey(op, store));
    }
    // A vendor can be named by its code, short name or full name.
    if (!vendor.isEmpty())
        SetHeader(h, QStringLiteral("VendorID"),
                  FindKeyByName(op, QStringLiteral("Vendor"), QStringLiteral("VendorID"),
                          {QStringLiteral("cVenCode"), QStringLiteral("cVenShortName"), QStringLiteral("cVenName")}, vendor,
                          QStringLiteral("供应商")));
    if (!customer.isEmpty())
        SetHeader(h, QStringLiteral("CustomerID"),
                  FindKeyByName(op, QStringLiteral("Customer"), QStringLiteral("CustomerID"),
                          {QStringLiteral("cCusCode"), QStringLiteral("cCusShortName"), QStringLiteral("cCusName")}, customer,
                          QStringLiteral("客户")));
    if (!department.isEmpty())
        SetHeader(h, QStringLiteral("DepartmentID"),
                  FindKeyByName(op, QStringLiteral("Department"), QStringLiteral("DepartmentID"),
                          {QStringLiteral("cDepCode"), QStringLiteral("cDepName")}, department, QStringLiteral("部门")));
    // Posts the header edits so CheckBillHeader reads the values just set.
    h.post();
    // Applies the same header check the bill window uses; a refusal throws before any line is
    // added or saved.
    if (auto problem = CheckBillHeader(*kind, h, context))
        throw AppError(problem->message);
    for (const TBillInputLine &line : lines) {
        // Stays -1 unless appendLine reports which size of the line it refused. Then the error
        // points at that size's own input line, for example sizeLines.at(1) for the second size;
        // otherwise it points at the line's fileLine.
        int refused = -1;
        try {
            doc.appendLine(line.style, line.colorId, line.sizes, line.price, &refused);
        } catch (const AppError &e) {
            throw AppError(BillLineError(refused >= 0 ? line.sizeLines.at(refused) : line.fileLine, e.message()));
        }
    }
    // The commit comes only after save succeeds, so the drawn number and keys persist only with a
    // saved bill.
    doc.save();
    transaction.commit();
    // Opening stock has no bill number; its key names it.
    out << (kind->opening ? QString::number(doc.key()) : doc.header().fieldByName(QStringLiteral("cCode")).asString()) << "\n";
    return 0;
}

// A count from the quantities found on the shelves: the bill holds the differences to the stock
// at the moment of saving.
int CountBill(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList rest = args;
    const QString dataDir = TakeDataDirectory(rest, err);
    const QString store = TakeOption(rest, QStringLiteral("--store"));
    const QString dateText = TakeOption(rest, QStringLiteral("--date"));
    const QString file = TakeOption(rest, QStringLiteral("--file"));
    const QString memo = TakeOption(rest, QStringLiteral("--memo"));
    // --again is a flag with no value, so it is removed on its own, and removeAll also drops any
    // repeats.
    const bool again = rest.removeAll(QStringLiteral("--again")) > 0;
    // A count always belongs to one store, so --store is required.
    if (rest.size() != 1 || store.isEmpty())
        throw AppError(QStringLiteral("用法：bill count <帐套> --store 仓库 [--date yyyy-MM-dd] [--file 实盘.tsv] [--again]"));
    const QDate date = BillDate(dateText);
    CliAccountSet set(dataDir, rest.at(0));
    TOpData &op = OpData();
    const int storeId = StoreKey(op, store);
    QList<TCountedCell> cells;
    // Flattens each parsed line into one cell per size; size.first is the size and size.second is
    // the counted quantity.
    for (const TBillInputLine &line : ParseBillLineText(op, ReadInput(file)))
        for (const auto &size : line.sizes)
            cells << TCountedCell{line.style, line.colorId, size.first, size.second};
    // A second count of the store on one day is mostly the first one saved again.
    const QString earlier = CountBillOfDay(op, storeId, date);
    // A non-empty code means the store already has a count bill on that date; the error names it.
    if (!earlier.isEmpty() && !again)
        throw AppError(QStringLiteral("该仓库当天已有盘点单 %1；确实要再次盘点，请加 --again").arg(earlier));
    // The differences are computed against stock at the moment of saving. A key of 0 means every
    // counted quantity matched the stock and no bill was made.
    const TCountSaved saved = SaveCountedStock(op, SetContext(), storeId, date, cells, memo);
    if (saved.key == 0)
        out << QStringLiteral("实盘数与库存相同，没有生成盘点单。\n");
    else
        out << saved.code << "\n";
    return 0;
}

// The bill of a code, of whichever kind has it.
struct FoundBill {
    // Stays null until FindBill matches a kind; FindBill never returns it unset.
    const TBillKindInfo *kind = nullptr;
    int key = 0;
};

// The first two characters of the code choose the kind, and only stock-bill kinds are searched.
// The code is looked up in that kind's header table, ordered by key so the rows come smallest key
// first if a code occurs twice.
FoundBill FindBill(TOpData &op, const QString &code)
{
    const QString prefix = code.left(2);
    const TBillKindInfo *kind = FindBillKindByPrefix(prefix);
    if (kind && kind->stockBill) {
        const int key = op.ScalarInt(QStringLiteral("select %1 from %2 where cCode=? order by %1").arg(kind->keyColumn, kind->headerTable),
                                     {code});
        // A key not above zero counts as not found, the same as an unknown prefix or a kind that
        // is not a stock bill.
        if (key > 0)
            return {kind, key};
    }
    throw AppError(QStringLiteral("没有这张单据：") + code);
}

int StateCommand(const QString &verb, const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList rest = args;
    const QString dataDir = TakeDataDirectory(rest, err);
    // Needs exactly the set code and the bill code once --data has been taken out.
    if (rest.size() != 2)
        throw AppError(QStringLiteral("用法：bill %1 <帐套> <单号>").arg(verb));
    CliAccountSet set(dataDir, rest.at(0));
    const FoundBill bill = FindBill(OpData(), rest.at(1));
    TBillOperations ops(OpData(), SetContext());
    if (verb == QLatin1String("audit")) {
        // AuditBill returning false means the bill was already audited, which is reported instead
        // of treated as an error.
        out << (ops.AuditBill(*bill.kind, bill.key) ? QStringLiteral("已审核：") : QStringLiteral("已经是审核状态：")) << rest.at(1) << "\n";
    } else if (verb == QLatin1String("unaudit")) {
        out << (ops.UnauditBill(*bill.kind, bill.key) ? QStringLiteral("已弃审：") : QStringLiteral("本来就未审核：")) << rest.at(1) << "\n";
    } else if (verb == QLatin1String("red")) {
        // MakeRedBill returns the new red bill's key; its code is read from the same kind's header
        // table for printing.
        const int red = ops.MakeRedBill(*bill.kind, bill.key);
        out << OpData().ScalarText(QStringLiteral("select cCode from %1 where %2=?").arg(bill.kind->headerTable, bill.kind->keyColumn), {red})
            << "\n";
    } else {
        ops.DeleteBill(*bill.kind, bill.key);
        out << QStringLiteral("已删除：") << rest.at(1) << "\n";
    }
    return 0;
}

// Null gives an empty cell, dates print as yyyy-MM-dd, and anything else uses its string form.
QString Cell(const TField &f)
{
    if (f.isNull())
        return QString();
    if (f.dataType() == FieldType::Date)
        return f.asDate().toString(QStringLiteral("yyyy-MM-dd"));
    return f.asString();
}

int ShowBill(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList rest = args;
    const QString dataDir = TakeDataDirectory(rest, err);
    if (rest.size() != 2)
        throw AppError(QStringLiteral("用法：bill show <帐套> <单号>"));
    CliAccountSet set(dataDir, rest.at(0));
    const FoundBill bill = FindBill(OpData(), rest.at(1));
    TBillDocument doc(OpData(), SetContext(), bill.kind->kind);
    doc.load(bill.key);
    out << QStringLiteral("单据\t") << bill.kind->title << "\n";
    const TDataSet &h = doc.header();
    // Prints every header column as one name-and-value line, in field order.
    for (int i = 0; i < h.fieldCount(); ++i)
        out << h.field(i)->fieldName() << '\t' << Cell(*h.field(i)) << "\n";
    out << "\n";

    // Only the sizes the bill uses, in size order.
    TDataSet &lines = doc.lines();
    QList<TField *> sizes;
    for (int i = 0; i < lines.fieldCount(); ++i) {
        TField *f = lines.field(i);
        if (!IsSizeField(f->fieldName()))
            continue;
        bool used = false;
        // A size column is kept when any row has a non-null value in it; the scan stops at the
        // first such row.
        for (int row = 0; row < lines.recordCount() && !used; ++row)
            used = !lines.valueAt(row, i).isNull();
        if (used)
            sizes << f;
    }
    QStringList titles{QStringLiteral("款号"), QStringLiteral("名称"), QStringLiteral("颜色")};
    for (TField *f : sizes)
        titles << FindFieldAttrib(doc.lineColumns(), f->fieldName())->caption.section(QLatin1Char('|'), 1);
    // Sales kinds also show base money and discount, giving five money columns instead of three.
    const QStringList money = bill.kind->salesColumns
                                  ? QStringList{QStringLiteral("iNum"), QStringLiteral("iPrice"), QStringLiteral("iBMoney"),
                                                QStringLiteral("iDiscount"), QStringLiteral("iMoney")}
                                  : QStringList{QStringLiteral("iNum"), QStringLiteral("iPrice"), QStringLiteral("iMoney")};
    for (const QString &m : money)
        titles << FindFieldAttrib(doc.lineColumns(), m)->caption.section(QLatin1Char('|'), -1);
    out << titles.join(QLatin1Char('\t')) << "\n";
    // Each size field is a field of the same dataset, so Cell(*f) reads the current row as the
    // cursor moves.
    for (lines.first(); !lines.eof(); lines.next()) {
        // The colour name is looked up by ColorID once per row.
        QStringList cells{lines.fieldByName(QStringLiteral("cInvCode")).asString(), lines.fieldByName(QStringLiteral("cInvName")).asString(),
                          OpData().ScalarText(QStringLiteral("select Name from Color where ColorID=?"),
                                              {lines.fieldByName(QStringLiteral("ColorID")).asInteger()})};
        for (TField *f : sizes)
            cells << Cell(*f);
        for (const QString &m : money)
            cells << Cell(lines.fieldByName(m));
        out << cells.join(QLatin1Char('\t')) << "\n";
    }
    return 0;
}

int RunBill(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // A missing verb or an unknown verb returns 2 with a hint on err.
    if (args.isEmpty()) {
        err << "bill add|count|audit|unaudit|red|delete|show …\n";
        return 2;
    }
    const QString verb = args.first();
    const QStringList rest = args.mid(1);
    if (verb == QLatin1String("add"))
        return AddBill(rest, out, err);
    if (verb == QLatin1String("count"))
        return CountBill(rest, out, err);
    if (verb == QLatin1String("show"))
        return ShowBill(rest, out, err);
    if (QStringList{QStringLiteral("audit"), QStringLiteral("unaudit"), QStringLiteral("red"), QStringLiteral("delete")}.contains(verb))
        return StateCommand(verb, rest, out, err);
    err << "unknown bill command: " << verb << "\n";
    return 2;
}

int RunStock(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList rest = args;
    const QString dataDir = TakeDataDirectory(rest, err);
    // --data is taken first, so it may stand anywhere, even before "recalc".
    if (!rest.isEmpty() && rest.first() == QLatin1String("recalc")) {
        if (rest.size() != 2)
            throw AppError(QStringLiteral("用法：stock recalc <帐套>"));
        CliAccountSet set(dataDir, rest.at(1));
        // Times only the rebuild; opening the set happens before the timer starts.
        QElapsedTimer timer;
        timer.start();
        TStockEngine(OpData(), SetContext()).RebuildOnHandForAll();
        out << QStringLiteral("库存已重算：%1 行，用时 %2 ms\n")
                   .arg(OpData().ScalarInt(QStringLiteral("select count(*) from OnHand")))
                   .arg(timer.elapsed());
        return 0;
    }
    const QString style = TakeOption(rest, QStringLiteral("--style"));
    const QString store = TakeOption(rest, QStringLiteral("--store"));
    if (rest.size() != 1)
        throw AppError(QStringLiteral("用法：stock <帐套> [--style 款号] [--store 仓库]"));
    CliAccountSet set(dataDir, rest.at(0));
    QStringList where;
    QVariantList params;
    // Each filter adds a placeholder and its parameter together, so where and params stay in step.
    if (!style.isEmpty()) {
        where << QStringLiteral("o.cInvCode=?");
        params << style;
    }
    if (!store.isEmpty()) {
        where << QStringLiteral("o.StoreID=?");
        // The store is given by name and filtered by its resolved key.
        params << StoreKey(OpData(), store);
    }
    // The left joins keep on-hand rows whose store, colour or size is missing, printing empty
    // names for them. The rows are sorted by store, style, the colour's ItemNo and the size's
    // ItemNo.
    auto rows = OpData().QueryDataParams(
        QStringLiteral("select s.cStoName, o.cInvCode, c.Name as ColorName, z.Name as SizeName, o.iNum from ((OnHand o"
                       " left join Store s on s.StoreID=o.StoreID) left join Color c on c.ColorID=o.ColorID)"
                       " left join SizeTable z on z.SizeID=o.SizeID %1"
                       " order by o.StoreID, o.cInvCode, c.ItemNo, o.ColorID, z.ItemNo, o.SizeID")
            .arg(where.isEmpty() ? QString() : QStringLiteral("where ") + where.join(QStringLiteral(" and "))),
        params);
    for (rows->first(); !rows->eof(); rows->next()) {
        QStringList cells;
        for (int i = 0; i < rows->fieldCount(); ++i)
            cells << Cell(*rows->field(i));
        out << cells.join(QLatin1Char('\t')) << "\n";
    }
    return 0;
}

// Built during static initialisation, handing CliCommandRegistration the command name, its help
// text and RunBill.
const CliCommandRegistration bill(
    {QStringLiteral("bill"),
     QStringLiteral("add <set> --kind purchase|receipt|purback|sale|sellback|transfer|count|opening [--store S] [--store-in S]"
                    " [--vendor V] [--customer C] [--department D] [--date yyyy-MM-dd] [--file lines.tsv] [--data <dir>]\n"
                    "      saves and audits a bill as its window does; lines from the file or standard input, one"
                    " style<TAB>colour<TAB>size<TAB>quantity<TAB>price a line (colour and size by name or code; an empty"
                    " price takes the item's); prints the bill code. A transfer goes from --store to --store-in; opening stock belongs to"
                    " the set's begin month (no date, no bill code: its key is printed).\n"
                    "  bill count <set> --store S [--date yyyy-MM-dd] [--file counted.tsv] [--memo text] [--again] [--data <dir>]\n"
                    "      a stock count from the quantities found, one style<TAB>colour<TAB>size<TAB>counted a line (sizes"
                    " not listed keep their stock); saves and audits the count bill of the differences to the stock at that"
                    " moment and prints its code. A second count of the store on one day needs --again.\n"
                    "  bill audit|unaudit|red|delete <set> <code> [--data <dir>]  changes the bill's state; red prints the"
                    " red bill's code\n"
                    "  bill show <set> <code> [--data <dir>]  the header and the size matrix as TSV"),
     RunBill});

// Registers "stock" with RunStock in the same way.
const CliCommandRegistration stock(
    {QStringLiteral("stock"),
     QStringLiteral("<set> [--style X] [--store S] [--data <dir>]  on-hand stock as TSV: store, style, colour, size,"
                    " quantity\n"
                    "  stock recalc <set> [--data <dir>]  rebuilds the on-hand stock of every style from the bills"),
     RunStock});

} // namespace
