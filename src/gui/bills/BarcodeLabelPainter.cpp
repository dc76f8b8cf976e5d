/*
 * Draws barcode labels on any paint device and arranges them on the two kinds of label stock.
 * Sizes are kept in millimetres and converted through the device's logical resolution, so the same
 * painting code serves images, printers and PDF files. PaintBarcodeLabel splits a label into six
 * equal lines, and PaintBars draws the symbol's modules as runs of black rectangles.
 * RenderBarcodeLabel and PrintBarcodeLabels supply the device and the rectangle for each label.
 */
#include "gui/bills/BarcodeLabelPainter.h"
#include "gui/widgets/GridPrint.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr int kQuietModules = 10;   // light modules each side, as scanners need
constexpr double kMmPerInch = 25.4;

// The horizontal resolution is used for both directions, including heights.
double MmToDevice(double mm, const QPaintDevice *device) { return mm * device->logicalDpiX() / kMmPerInch; }

QString PriceText(double price) { return QStringLiteral("￥%1").arg(price, 0, 'f', 2); }

void PaintBars(QPainter &p, const QRectF &area, const QVector<bool> &modules)
{
    // The count includes the quiet modules on both sides; for example, 95 modules give a total of
    // 115.
    const int total = int(modules.size()) + 2 * kQuietModules;
    if (modules.isEmpty() || area.width() <= 0)
        return;
    // Example: an area 600 px wide with 95 modules gives a total of 115 and a module of 5.217,
    // which is floored to 5. That uses 575 px, so the 25 px left over is split evenly and the
    // first bar starts at area.left + 12.5 + 50. Below 1 px a module stays fractional.
    double module = area.width() / total;
    if (module >= 1.0)
        module = std::floor(module);
    const double left = area.left() + (area.width() - module * total) / 2 + module * kQuietModules;
    p.save();
    // Antialiasing is off so that bar edges stay hard and are not blended into grey.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int i = 0; i < modules.size();) {
        if (!modules.at(i)) {
            ++i;
            continue;
        }
        // Each run of adjacent dark modules is drawn as one rectangle. Only its left edge is
        // rounded; its width is the run length times the module width.
        int run = i;
        while (run < modules.size() && modules.at(run))
            ++run;
        p.drawRect(QRectF(std::round(left + i * module), area.top(), (run - i) * module, area.height()));
        i = run;
    }
    p.restore();
}

} // namespace

TLabelSheet LabelSheetOf(TLabelStock stock)
{
    if (stock == TLabelStock::Roll)
        return {QSizeF(50, 30), QSizeF(50, 30), 1, 1};
    // 3 × 70 mm = 210 mm and 8 × 37.125 mm = 297 mm, so the grid fills an A4 page with no margin
    // left over.
    return {QSizeF(210, 297), QSizeF(70, 37.125), 3, 8};
}

void PaintBarcodeLabel(QPainter &p, const QRectF &rect, const TBarcodeLabel &label)
{
    const QPaintDevice *device = p.device();
    // A 2 mm padding inside the label, in the device's own units.
    const double pad = MmToDevice(2, device);
    const QRectF inner = rect.adjusted(pad, pad, -pad, -pad);
    const double line = inner.height() / 6.0;    // six lines: two of text, three of bars, one of digits

    const QString family = GridPrintFontFamily();
    QFont bold(family);
    bold.setBold(true);
    // Font sizes are fractions of one line and never fall below 1 pixel, so even a very small
    // rectangle gets a valid font.
    bold.setPixelSize(std::max(1, int(line * 0.8)));
    QFont plain(family);
    plain.setPixelSize(std::max(1, int(line * 0.75)));
    QFont digits(QStringLiteral("monospace"));
    digits.setPixelSize(std::max(1, int(line * 0.7)));

    p.save();
    p.setPen(Qt::black);
    p.setFont(bold);
    QRectF first(inner.left(), inner.top(), inner.width(), line);
    const QString code = label.style + QStringLiteral("  ");
    const double codeWidth = QFontMetricsF(bold).horizontalAdvance(code);
    p.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, code);
    p.setFont(plain);
    // The name starts after the measured width of the bold code and its two spaces. It is cut with
    // an ellipsis at the label's right edge.
    const QRectF nameRect = first.adjusted(codeWidth, 0, 0, 0);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(plain).elidedText(label.styleName, Qt::ElideRight, nameRect.width()));

    const QRectF second(inner.left(), inner.top() + line, inner.width(), line);
    p.drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1  %2").arg(label.colorName, label.sizeName));
    p.setFont(bold);
    // The price is drawn right-aligned into the same rectangle as colour and size, which are
    // left-aligned.
    p.drawText(second, Qt::AlignRight | Qt::AlignVCenter, PriceText(label.price));

    PaintBars(p, QRectF(inner.left(), inner.top() + 2 * line + line * 0.15, inner.width(), line * 2.85),
              label.symbol.modules);
    p.setFont(digits);
    p.drawText(QRectF(inner.left(), inner.top() + 5 * line, inner.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
               label.symbol.scannedText);
    p.restore();
}

QImage RenderBarcodeLabel(const TBarcodeLabel &label, TLabelStock stock, int dpi)
{
    const QSizeF mm = LabelSheetOf(stock).labelMm;
    // Example: a 50 × 30 mm roll label at 300 dpi gives 591 × 354 pixels.
    QImage image(int(std::round(mm.width() * dpi / kMmPerInch)), int(std::round(mm.height() * dpi / kMmPerInch)),
                 QImage::Format_RGB32);
    // Storing the resolution as dots per metre (300 dpi gives 11811) makes the image's logical dpi
    // the requested one. MmToDevice reads that dpi for the padding.
    const int dotsPerMeter = int(std::round(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintBarcodeLabel(p, QRectF(0, 0, image.width(), image.height()), label);
    return image;
}

void SetUpLabelPrinter(QPrinter &printer, TLabelStock stock)
{
    const TLabelSheet sheet = LabelSheetOf(stock);
    const QPageSize size = stock == TLabelStock::Sheet ? QPageSize(QPageSize::A4)
                                                       : QPageSize(sheet.pageMm, QPageSize::Millimeter, QStringLiteral("标签"));
    // A page size is kept as given (the roll's 50 × 30 stays wide); "landscape" would turn it.
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // Full-page mode puts the painter's origin at the paper's corner. This matches the zero
    // margins, and the label coordinates in PrintBarcodeLabels start there.
    printer.setFullPage(true);
}

bool PrintBarcodeLabels(QPrinter &printer, const QList<TBarcodeLabel> &labels, TLabelStock stock)
{
    const TLabelSheet sheet = LabelSheetOf(stock);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double w = MmToDevice(sheet.labelMm.width(), &printer);
    const double h = MmToDevice(sheet.labelMm.height(), &printer);
    for (int i = 0; i < labels.size(); ++i) {
        // Example on sheet stock: i = 25 is place 1 on its page, so row 0 and column 1; a new page
        // was started at i = 24.
        const int onPage = i % sheet.perPage();
        if (i > 0 && onPage == 0)
            printer.newPage();
        const int row = onPage / sheet.columns;
        const int column = onPage % sheet.columns;
        PaintBarcodeLabel(p, QRectF(column * w, row * h, w, h), labels.at(i));
    }
    p.end();
    return true;
}
