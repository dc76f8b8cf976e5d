/*
 * Keeps a set of marked style, colour and size cells, keyed by the upper-cased style, colour and
 * size joined by \x1f.
 */
#include "core/bills/HasList.h"

QString THasList::key(const QString &style, int colorId, int sizeId)
{
    return style.toUpper() + QLatin1Char('\x1f') + QString::number(colorId) + QLatin1Char('\x1f') + QString::number(sizeId);
}

bool THasList::Has(const QString &style, int colorId, int sizeId) const { return m_cells.contains(key(style, colorId, sizeId)); }

// Flag 1 marks a cell, flag 0 unmarks it, and any other flag changes nothing; an empty style with
// colour 0 is ignored.
void THasList::Mark(const QString &style, int colorId, int flag, int sizeId)
{
    if (style.isEmpty() && colorId == 0)
        return;
    if (flag == 0)
        m_cells.remove(key(style, colorId, sizeId));
    else if (flag == 1)
        m_cells.insert(key(style, colorId, sizeId));
}
