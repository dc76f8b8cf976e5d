#pragma once
#include "core/exchange/Connection.h"

// The disk transport: a folder (a shared folder, a memory stick) that both sides reach. A
// message is a marker file named after the key with the extension ".Txt" holding the header
// lines (user, password, account code, store key, sending time, the number of files, then
// their names), and its files in a folder named after the key beside it, so that two stores'
// packages of the same names never mix:
//
//     <folder>/VexaDressBData-001-3.Txt
//     <folder>/VexaDressBData-001-3/仓库.cds …
//
// Sending takes the old marker away first, writes the files, and writes the marker last (by
// rename), so a message that stops halfway never looks complete. Names match without regard to
// case. Receiving also finds files beside the marker, where copies that keep no key folder put
// them.
class TDiskConnection : public TConnection {
public:
    // Throws "系统工作缓存目录不存在！" when the folder is missing.
    explicit TDiskConnection(const QString &folder);

    const QString &folder() const { return m_folder; }
    // Where the marker file of a key is (or would be written).
    QString markerPath(const QString &key) const;

protected:
    void doConnect() override {}
    void doDisconnect() override {}
    void doSendPackage(const TMessageCredentials &who) override;
    void doDeleteMessages(const TMessageCredentials &) override {}
    bool doVerifyUser(const TMessageCredentials &who) override;
    bool doHasMessage(const TMessageCredentials &who) override;
    void doReceivePackage(const TMessageCredentials &who, const QString &targetFolder) override;
    // Between the files and the marker of a send: where a crash or a full disk can stop it.
    virtual void filesWritten() {}

private:
    // Loads the marker's lines into the line list; false when there is no marker.
    bool loadMarker(const QString &key);
    void removeLeftovers(const QString &key) const;

    QString m_folder;  // with a trailing separator
};
