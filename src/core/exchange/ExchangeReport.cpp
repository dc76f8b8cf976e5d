/*
 * Keeps the per-group counts and noted entries of an import and turns them into text. record adds
 * to both. The count functions and changed read the counts, and summaryLines and detailLines
 * render them with the words of ExchangeOutcomeText.
 */
#include "core/exchange/ExchangeReport.h"

QString ExchangeOutcomeText(ExchangeOutcome outcome)
{
    switch (outcome) {
    case ExchangeOutcome::Added: return QStringLiteral("新增");
    case ExchangeOutcome::Updated: return QStringLiteral("更新");
    case ExchangeOutcome::Unchanged: return QStringLiteral("未变");
    case ExchangeOutcome::Skipped: return QStringLiteral("跳过");
    case ExchangeOutcome::Refused: return QStringLiteral("拒绝");
    case ExchangeOutcome::Kept: return QStringLiteral("保留");
    case ExchangeOutcome::Removed: return QStringLiteral("删除");
    }
    // Reached only for a value outside the enum, which gives an empty word.
    return QString();
}

void TExchangeReport::record(ExchangeOutcome outcome, const QString &group, const QString &subject, const QString &detail,
                             bool noted)
{
    // Checked before the increment, because operator[] below creates the group; this keeps groups
    // in the order they were first recorded.
    if (!m_counts.contains(group))
        m_order << group;
    ++m_counts[group][int(outcome)];
    if (noted)
        m_entries.append({outcome, group, subject, detail});
}

int TExchangeReport::count(ExchangeOutcome outcome) const
{
    int n = 0;
    // A group without this outcome adds 0 through value().
    for (const auto &group : m_counts)
        n += group.value(int(outcome));
    return n;
}

int TExchangeReport::count(ExchangeOutcome outcome, const QString &group) const
{
    return m_counts.value(group).value(int(outcome));
}

bool TExchangeReport::changed() const
{
    // Unchanged, Skipped, Refused and Kept write nothing, so only these three outcomes count.
    return count(ExchangeOutcome::Added) + count(ExchangeOutcome::Updated) + count(ExchangeOutcome::Removed) > 0;
}

QStringList TExchangeReport::summaryLines() const
{
    QStringList lines;
    for (const QString &group : m_order) {
        QStringList parts;
        // Outcomes are listed in enum order, and zero counts are left out. A group with 3 added
        // and 1 updated gives the added word with 3, then the updated word with 1, joined by a
        // full-width comma.
        for (int o = int(ExchangeOutcome::Added); o <= int(ExchangeOutcome::Removed); ++o)
            if (const int n = m_counts.value(group).value(o))
                parts << QStringLiteral("%1 %2").arg(ExchangeOutcomeText(ExchangeOutcome(o))).arg(n);
        lines << QStringLiteral("%1：%2").arg(group, parts.join(QStringLiteral("，")));
    }
    return lines;
}

QStringList TExchangeReport::detailLines() const
{
    QStringList lines;
    for (const TExchangeEntry &e : m_entries) {
        QString line = ExchangeOutcomeText(e.outcome) + QLatin1Char(' ') + e.group;
        if (!e.subject.isEmpty())
            line += QLatin1Char(' ') + e.subject;
        if (!e.detail.isEmpty())
            line += QStringLiteral("：") + e.detail;
        lines << line;
    }
    return lines;
}
