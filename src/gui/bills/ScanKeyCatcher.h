#pragma once
#include <QObject>
#include <QStringList>

// A scanner does not wait for the program. When a scan raises a question (a style not among the
// items, a colour the style does not come in), the next codes keep arriving as keys: were they
// delivered, their characters and the Enter that ends each code would answer the question on the
// clerk's behalf. While a catcher lives, the program's printable keys and Enter are taken out of
// the way before any window sees them and collected as codes, to be scanned once the question is
// answered. The clerk answers with the mouse, Tab and Space, or Esc (否).
class TScanKeyCatcher : public QObject {
public:
    TScanKeyCatcher();
    ~TScanKeyCatcher() override;

    // The codes completed by an Enter while the catcher lived, in the order they came.
    QStringList codes() const { return m_codes; }
    // The start of a code whose Enter had not come yet: it goes back into the barcode box,
    // where the rest of it arrives.
    QString unfinished() const { return m_typing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_typing;
    QStringList m_codes;
};
