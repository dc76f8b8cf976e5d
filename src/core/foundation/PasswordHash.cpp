#include "core/foundation/PasswordHash.h"
#include "core/foundation/AppError.h"

#include <QCryptographicHash>
#include <QStringEncoder>

namespace {
const QString kSalt = QStringLiteral("Qelvo.Cloths");

// The first character (a whole surrogate pair counts as one) that GBK cannot hold; empty when
// there is none.
QString FirstOutsideGbk(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // Qt reaches GBK through ICU: the encoder works although encodingForName does not know it.
        QStringEncoder gbk("GBK");
        const QByteArray bytes = gbk.encode(character);
        if (gbk.hasError())
            return character;
        i += length - 1;
    }
    return QString();
}
} // namespace

QString PasswordHash(const QString &userName, const QString &password)
{
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(userName.toUpper() + password.toUpper() + kSalt);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

bool PasswordMatches(const QString &storedHash, const QString &userName, const QString &password)
{
    if (!FirstOutsideGbk(password).isEmpty())
        return false;
    return storedHash.compare(PasswordHash(userName, password), Qt::CaseInsensitive) == 0;
}

void CheckPasswordCharacters(const QString &password)
{
    const QString outside = FirstOutsideGbk(password);
    if (!outside.isEmpty())
        throw AppError(QStringLiteral("密码中的“%1”不能用在密码里，请换用其他字符！").arg(outside));
}
