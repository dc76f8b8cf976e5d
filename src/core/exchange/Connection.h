#pragma once
#include <QString>
#include <QStringList>

// A transport moves one message at a time between head office and a store: a few header lines
// (the sender's credentials and the sending time) and a set of attached package files, found
// again by a message key. The e-mail transport (TEMailConnection) and the disk transport
// (TDiskConnection) share this interface; the exchange connection sets the marker before each
// operation.

// The four texts every operation takes. The store key is the store's StoreID as text; the
// password is the store user's stored digest.
struct TMessageCredentials {
    QString userName;
    QString password;
    QString accCode;
    QString storeKey;
};

// The message key: the marker, the trimmed account code and the trimmed store key joined by
// kMessageKeySeparator ("VexaDressBData-001-3"), so that account 001 store 13 and account 0011
// store 3 never share a key. Each part must be letters and digits only (an account code is, a
// store key is a number); anything else is refused, since the key also names files on disk.
inline constexpr char kMessageKeySeparator = '-';
QString MessageKey(const QString &marker, const QString &accCode, const QString &storeKey);

// Whether a received name is a bare file name that is safe to write inside a folder: no
// directory part, no "." or "..", no drive or stream colon, no control characters.
bool IsBarePackageName(const QString &name);

class TConnection {
public:
    virtual ~TConnection();
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    bool connected() const { return m_connected; }
    const QString &marker() const { return m_marker; }
    void setMarker(const QString &marker) { m_marker = marker; }

    // The header lines of the message last read (or built for sending on the disk transport).
    const QStringList &lines() const { return m_lines; }
    // Full paths of the files the next SendPackage attaches.
    QStringList &attachments() { return m_attachments; }
    const QStringList &attachments() const { return m_attachments; }
    // The file names a received message may carry (compared without regard to case); empty:
    // any bare name. The exchange sets its package names here, so a message can never write
    // a file the exchange does not expect.
    void setAcceptedNames(const QStringList &names) { m_acceptedNames = names; }

    // Each operation but Connect and Disconnect refuses with "没有连线，发送失败！" when the
    // transport is not connected. VerifyUser answers whether the newest message of the key
    // carries the caller's credentials: false when there is none or it carries others.
    // ReceivePackage refuses a message with other credentials with "用户验证失败!".
    void Connect();
    void SendPackage(const TMessageCredentials &who);
    void DeleteMessages(const TMessageCredentials &who);
    bool VerifyUser(const TMessageCredentials &who);
    bool HasMessage(const TMessageCredentials &who);
    void ReceivePackage(const TMessageCredentials &who, const QString &targetFolder);
    void Disconnect();

    QString messageKey(const TMessageCredentials &who) const;

protected:
    TConnection() = default;

    virtual void doConnect() = 0;
    virtual void doSendPackage(const TMessageCredentials &who) = 0;
    virtual void doDeleteMessages(const TMessageCredentials &who) = 0;
    virtual bool doVerifyUser(const TMessageCredentials &who) = 0;
    virtual bool doHasMessage(const TMessageCredentials &who) = 0;
    virtual void doReceivePackage(const TMessageCredentials &who, const QString &targetFolder) = 0;
    virtual void doDisconnect() = 0;

    void setLines(const QStringList &lines) { m_lines = lines; }
    // Throws "用户验证失败!" unless the first four header lines, each trimmed, are the caller's
    // user name, password, account code and store key.
    void checkCredentials(const TMessageCredentials &who) const;
    // Whether header lines carry the caller's credentials (the check without the throw).
    static bool CarriesCredentials(const QStringList &lines, const TMessageCredentials &who);
    // Throws unless the name is a bare file name the exchange accepts.
    void checkReceivedName(const QString &name) const;
    // The attachment list checked for sending: every file exists ("附件不存在！" + path) and
    // no two share a name. Returns the bare names in order.
    QStringList checkedAttachmentNames() const;

private:
    bool m_connected = false;
    QString m_marker;
    QStringList m_lines;
    QStringList m_attachments;
    QStringList m_acceptedNames;
};
