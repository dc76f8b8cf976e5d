#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What an import did, or with a dry run would do: per table or bill kind how many rows or bills
// were added, updated, left as they were, skipped, refused, kept or removed, and a line for each
// that the user should know of (every bill, every refusal, every kept or removed row).

enum class ExchangeOutcome {
    Added,      // new here
    Updated,    // changed to what the sender has
    Unchanged,  // already as the sender has it: nothing written
    Skipped,    // not taken: this copy's own bill coming back
    Refused,    // not taken: a conflict with what this copy holds
    Kept,       // a row of this copy the sender lacks, left in place
    Removed,    // a row the sender no longer has, taken away
};

QString ExchangeOutcomeText(ExchangeOutcome outcome);

struct TExchangeEntry {
    ExchangeOutcome outcome;
    QString group;      // the table or bill kind ("销售单", "客户")
    QString subject;    // the row or bill ("XS24010001", "KH001")
    QString detail;     // the local code given, or the reason
};

class TExchangeReport {
public:
    bool dryRun = false;

    // Counts the outcome in its group; noted, it also gets a line of its own.
    void record(ExchangeOutcome outcome, const QString &group, const QString &subject = QString(),
                const QString &detail = QString(), bool noted = true);
    int count(ExchangeOutcome outcome) const;
    int count(ExchangeOutcome outcome, const QString &group) const;
    const QList<TExchangeEntry> &entries() const { return m_entries; }
    QStringList groups() const { return m_order; }
    // Anything written (or, in a dry run, to be written).
    bool changed() const;

    // One line per group with its counts, then the noted lines, for a console or a message box.
    QStringList summaryLines() const;
    QStringList detailLines() const;

private:
    QList<TExchangeEntry> m_entries;
    QStringList m_order;
    QMap<QString, QMap<int, int>> m_counts;
};
