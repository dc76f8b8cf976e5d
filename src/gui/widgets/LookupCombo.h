#pragma once
#include <QComboBox>
#include <QList>
#include <QString>

class QCompleter;
class QSortFilterProxyModel;

// A drop-down of rows of another table (customers, vendors, stores) that the keyboard finds:
// typing a code, part of a name or the pinyin initials of a name ("zs" finds 张三) offers the
// rows that match, codes shown beside the names; Enter takes the typed code or name, or the one
// row that matches, or the row chosen in the list. Text that names no row is not kept: leaving
// the box shows the chosen row again. Like any combo, it stores the row's key as item data and
// says activated() when the user chose a row.
class TLookupCombo : public QComboBox {
    Q_OBJECT
public:
    struct Item {
        int key = 0;
        QString code;
        QString name;
    };

    explicit TLookupCombo(QWidget *parent = nullptr);

    void setItems(const QList<Item> &items);
    // The rows the typed text matches (indexes into the combo).
    QList<int> matches(const QString &text) const;
    // Takes what was typed (see the class comment); false when it names no single row, and the
    // list of what it matches is shown.
    bool resolveTyped();

Q_SIGNALS:
    // Enter was pressed and a row is chosen: the window moves on.
    void entered();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void choose(int index);
    void filterList(const QString &text);

    QSortFilterProxyModel *m_filter = nullptr;
    QCompleter *m_completer = nullptr;
};
