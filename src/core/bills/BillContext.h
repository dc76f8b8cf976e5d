#pragma once
#include <QDate>
#include <QString>

class TOpData;

// What the bill and stock operations need to know about the open account set besides its
// connection: who works, the months that bound the stock, and how cost prices are kept.
// Windows take it from the open set; the command line reads it from the set it opened.
struct TBillContext {
    QString userName;
    QString beginMonth;                              // "yyyy.MM": the month of the opening stock
    QString closingMonth = QStringLiteral("2003.01"); // bills dated before it are locked
    int priceMode = 1;                               // 2: moving weighted average

    // The month whose opening-stock bills count. A set without a begin month keeps the
    // opening stock of the closing month, as sets of old versions stored it.
    QString openingMonth() const { return beginMonth.isEmpty() ? closingMonth : beginMonth; }
    // The first day of the closing month: movements from it on count in the stock.
    QDate periodStart() const;
    // The date lies in an open month (not before the closing month).
    bool isOpenPeriodDate(const QDate &date) const;
    // The opening stock may still change: no month after the begin month is closed.
    bool openingStockEditable() const { return !beginMonth.isEmpty() && closingMonth <= beginMonth; }
};

// The context of the process's open account set (windows).
TBillContext CurrentBillContext();
// The context of an account set opened on its own (command line, benchmarks): the price mode
// comes from the set.
TBillContext ReadBillContext(TOpData &op, const QString &userName, const QString &beginMonth);
