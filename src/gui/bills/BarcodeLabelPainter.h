#pragma once
#include "core/bills/BarcodeLabels.h"
#include <QImage>
#include <QList>
#include <QSizeF>

class QPainter;
class QPrinter;
class QRectF;

// Where labels are printed: an A4 sheet of 3 × 8 self-adhesive labels, or a roll of single
// 50 × 30 mm labels (a label printer, one label a page).
enum class TLabelStock { Sheet, Roll };

struct TLabelSheet {
    QSizeF pageMm;
    QSizeF labelMm;
    int columns = 1;
    int rows = 1;
    int perPage() const { return columns * rows; }
};
TLabelSheet LabelSheetOf(TLabelStock stock);

// Draws one label into a rectangle of the painter's device: style code and name, colour and
// size, the tag price, the bars with quiet zones on both sides and the code in plain text below.
// Bars are whole device pixels wide where the device allows, so that scanners read them crisp.
void PaintBarcodeLabel(QPainter &painter, const QRectF &rect, const TBarcodeLabel &label);

// One label alone as an image at a resolution (dots per inch), white background.
QImage RenderBarcodeLabel(const TBarcodeLabel &label, TLabelStock stock, int dpi);

// Prints the labels in order, filling each page; false when the printer cannot be opened.
bool PrintBarcodeLabels(QPrinter &printer, const QList<TBarcodeLabel> &labels, TLabelStock stock);
// Sets the printer's page to the stock's (A4, or the roll's label size) without margins.
void SetUpLabelPrinter(QPrinter &printer, TLabelStock stock);
