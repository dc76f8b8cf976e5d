#pragma once
#include <QSet>
#include <QString>

// The size cells of a bill whose quantity is above the store's stock: the grid paints them red.
// Style codes compare without regard to case, as the database compares them.
class THasList {
public:
    bool Has(const QString &style, int colorId, int sizeId) const;
    // flag 1 marks the cell, 0 unmarks it; an empty style with colour 0 is ignored.
    void Mark(const QString &style, int colorId, int flag, int sizeId);
    void clear() { m_cells.clear(); }
    int count() const { return int(m_cells.size()); }

private:
    static QString key(const QString &style, int colorId, int sizeId);
    QSet<QString> m_cells;
};
