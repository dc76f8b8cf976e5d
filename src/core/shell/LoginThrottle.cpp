/*
 * Holds, per operator of an account set, a count of wrong logins in a row and the earliest time
 * the next try is allowed, both kept in one process-wide hash keyed by set and upper-cased name.
 * Callers ask remainingMs before a try and report its outcome afterwards.
 */
#include "core/shell/LoginThrottle.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {
constexpr int kFreeTries = 2;
constexpr qint64 kLongestDelayMs = 30000;
} // namespace

TLoginThrottle &TLoginThrottle::instance()
{
    static TLoginThrottle throttle;
    return throttle;
}

QString TLoginThrottle::key(const QString &accountSet, const QString &userName)
{
    // Operator names compare without regard to case at the login.
    return accountSet + QLatin1Char('\n') + userName.toUpper();
}

qint64 TLoginThrottle::now()
{
    // A single monotonic clock started on first use, so every notBefore compares against the same
    // origin and wall-clock changes cannot shorten a wait.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

qint64 TLoginThrottle::remainingMs(const QString &accountSet, const QString &userName) const
{
    const auto it = m_records.constFind(key(accountSet, userName));
    return it == m_records.cend() ? 0 : std::max<qint64>(0, it->notBefore - now());
}

void TLoginThrottle::recordFailure(const QString &accountSet, const QString &userName)
{
    Record &r = m_records[key(accountSet, userName)];
    ++r.failures;
    if (r.failures <= kFreeTries)
        return;
    // The third failure gives 0 doublings and 1000 ms, the fourth 2000, the fifth 4000; the eighth
    // would be 32000 and is capped at 30000. The limit of 15 keeps the shift small however many
    // failures pile up.
    const int doublings = std::min(r.failures - kFreeTries - 1, 15);
    r.notBefore = now() + std::min<qint64>(kLongestDelayMs, qint64(1000) << doublings);
}

void TLoginThrottle::recordSuccess(const QString &accountSet, const QString &userName)
{
    m_records.remove(key(accountSet, userName));
}
