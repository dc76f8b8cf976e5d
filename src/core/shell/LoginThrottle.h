#pragma once
#include <QHash>
#include <QString>

// Guessing passwords at the login gets slower with every wrong one: from the third failure in a
// row for one operator of one account set, the next try has to wait — 1 s, then 2, 4, 8 … up
// to 30 s. A successful login starts afresh. One throttle for the process.
class TLoginThrottle {
public:
    static TLoginThrottle &instance();

    // Milliseconds the operator's next try still has to wait; 0 when it may go now.
    qint64 remainingMs(const QString &accountSet, const QString &userName) const;
    void recordFailure(const QString &accountSet, const QString &userName);
    void recordSuccess(const QString &accountSet, const QString &userName);

private:
    struct Record {
        int failures = 0;
        qint64 notBefore = 0;   // on the throttle's clock
    };
    static QString key(const QString &accountSet, const QString &userName);
    static qint64 now();
    QHash<QString, Record> m_records;
};
