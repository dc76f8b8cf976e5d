/*
 * Prints a TDBGrid as paged tables to a printer, a preview dialog or a PDF. HTML documents can
 * appear before and after the table, and page headers and footers expand page and date macros.
 * TGridPrinter::layout measures the columns and lowers the grid font in half-point steps until the
 * widths fit the paintable width. It then flows the before-document, the title rows, every data
 * row, the footer row and the after-document down the pages, as a list of Ops per page. paintPage
 * draws one page from those Ops, reading cell texts again from the grid's model. PrintGridSimple
 * and PrintGridWithTemplate configure a printer and pass it to the hook set by SetGridPrintHook,
 * or else to printNow or preview.
 */
#include "gui/widgets/GridPrint.h"
#include "gui/widgets/DBGrid.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"
#include "core/shell/Config.h"
#include "core/foundation/MessageService.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QToolBar>
#include <memory>

namespace {
// Holds the directory set by SetGridReportDir. Empty means the default folder under the
// application path.
QString &ReportDirOverride()
{
    static QString dir;
    return dir;
}

// Holds the hook set by SetGridPrintHook, shared by both print entry points. An empty function
// means printing or previewing happens here.
GridPrintHook &PrintHook()
{
    static GridPrintHook hook;
    return hook;
}

// True when any of the three texts holds more than whitespace. This decides whether a header or
// footer band gets room on the page.
bool AnyText(const QString &a, const QString &b, const QString &c)
{
    return !a.trimmed().isEmpty() || !b.trimmed().isEmpty() || !c.trimmed().isEmpty();
}

QString DateText(const QDate &d) { return d.toString(QStringLiteral("yyyy.MM.dd")); }

// Returns null for blank text, and every later step treats a null document as absent. The layout
// is bound to the printer so heights come out in printer pixels. The margin is zero so the text
// lines up with the table's left edge, and the width is set last so the text wraps to the page.
std::unique_ptr<QTextDocument> MakeDocument(const QString &text, const QFont &font, QPaintDevice *device,
                                            qreal width)
{
    if (text.trimmed().isEmpty())
        return nullptr;
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(device);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    if (Qt::mightBeRichText(text))
        doc->setHtml(text);
    else
        doc->setPlainText(text);
    doc->setTextWidth(width);
    return doc;
}

// The last line end in (from, from + room] so that a document split over pages is cut between
// lines; from + room when no line ends there.
qreal CutPoint(QTextDocument &doc, qreal from, qreal room)
{
    // best starts at from, so only a line end strictly below from can win. With lines ending at
    // 40, 80 and 120, from 0 and room 100, the cut is at 80. When a single line is taller than
    // room, nothing qualifies and the cut falls at from + room, through that line.
    qreal best = from;
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF br = layout->blockBoundingRect(b);
        const QTextLayout *tl = b.layout();
        for (int i = 0; tl && i < tl->lineCount(); ++i) {
            // Adding the block's top to the line's bottom puts the line end in whole-document
            // coordinates, the same coordinates offsets use.
            const qreal bottom = br.top() + tl->lineAt(i).rect().bottom();
            if (bottom > from && bottom <= from + room)
                best = std::max(best, bottom);
        }
    }
    return best > from ? best : from + room;
}

QString HtmlValue(const QString &value)
{
    // Escaping comes first, so the <br/> tags added below are the only markup. Spaces become
    // &nbsp; so runs of blanks keep their width. "\r\n" is replaced before single '\r' and '\n',
    // so a Windows line end gives one break, not two.
    QString html = value.toHtmlEscaped();
    html.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    // A memo typed on several lines prints on several lines, not run together.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    html.replace(QLatin1Char('\r'), QStringLiteral("<br/>"));
    return html;
}

// A value that must never be broken over lines or cut: a number, a code, a phone or an account
// number — one run of characters without blanks or Chinese.
bool Unbreakable(const QString &text)
{
    // Any whitespace, or any character from code point 0x2E80 upward, makes the text breakable.
    for (const QChar c : text)
        if (c.isSpace() || c.unicode() >= 0x2E80)
            return false;
    return true;
}

// The widest piece of a text between the places where a line may break.
qreal WidestPiece(const QFontMetricsF &fm, const QString &text)
{
    // Unbreakable text is measured whole, because paintPage draws such a cell without word wrap.
    if (Unbreakable(text))
        return fm.horizontalAdvance(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qreal widest = 0;
    qsizetype start = 0;
    // Each piece between line-break boundaries is trimmed, so a trailing blank does not count. "ab
    // cdef" gives the pieces "ab" and "cdef", and the width of "cdef" is returned.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        widest = std::max(widest, fm.horizontalAdvance(text.mid(start, end - start).trimmed()));
        start = end;
    }
    return widest;
}

QString CellText(const QModelIndex &index)
{
    // A checkable cell prints a check mark when checked and nothing otherwise, instead of the
    // model's display text.
    if (index.flags() & Qt::ItemIsUserCheckable || index.data(Qt::CheckStateRole).isValid())
        return index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("√") : QString();
    return index.data().toString();
}

QString ReadDocument(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty string, which the template code treats as no
    // document.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // The UTF-8 decoder sets its error flag on invalid byte sequences. Only then is the whole file
    // decoded again as GBK.
    if (utf8.hasError()) {
        // Documents edited with older Chinese editors come in GBK.
        QStringDecoder gbk("GBK");
        text = gbk.decode(bytes);
    }
    return text;
}
} // namespace

// ---------------------------------------------------------------------------------------------

QString ExpandPageMacros(const QString &text, int page, int pages, const QDateTime &when)
{
    // All matching ignores case, which is why "第&[page]页" in PrintGridSimple works. On page 2 it
    // prints "第2页". &[ShortDate] and &[Date] give the same yyyy.MM.dd text.
    QString s = text;
    s.replace(QStringLiteral("&[Pages]"), QString::number(pages), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&[Page]"), QString::number(page), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&[ShortDate]"), DateText(when.date()), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&[LongDate]"), when.date().toString(QStringLiteral("yyyy年M月d日")), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&[Date]"), DateText(when.date()), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&[Time]"), when.time().toString(QStringLiteral("hh:mm:ss")), Qt::CaseInsensitive);
    return s;
}

QString GridPrintFontFamily()
{
    // 宋体 where the system has it; otherwise WenQuanYi, whose glyphs come back out of a PDF as
    // the characters they are (copied text from Noto CJK turns some into radicals).
    const QStringList families = QFontDatabase::families();
    // The first family found in this order wins, compared without case. If none is installed, the
    // application's default font family is used.
    for (const char *name : {"宋体", "SimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC"}) {
        const QString family = QString::fromUtf8(name);
        if (families.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return QFont().family();
}

QString GridReportDir()
{
    if (!ReportDirOverride().isEmpty())
        return ReportDirOverride();
    return AppPath() + QStringLiteral("Report/");
}

void SetGridReportDir(const QString &dir)
{
    // A trailing '/' is added unless the text is empty or already ends with one, because
    // GridReportDir's result is joined directly to a file name. "/data/rep" is stored as
    // "/data/rep/". An empty text brings back the default folder.
    ReportDirOverride() = dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

void SetGridPrintHook(GridPrintHook hook) { PrintHook() = std::move(hook); }

// ---------------------------------------------------------------------------------------------

struct TGridPrinter::Layout {
    // The kinds of piece placed on a page: the document before the table, the one after it, a
    // block of title rows, one data row, and the footer row.
    enum class Kind { Before, After, Titles, Row, Footer };
    struct Op {
        Kind kind;
        // y and height are printer pixels measured from the top of the paintable rectangle.
        qreal y;
        qreal height;
        // For Row ops, the dataset record and model row to draw.
        int row = 0;
        qreal offset = 0; // documents: where this piece starts inside the document
    };
    qreal width = 0, height = 0;         // the paintable page
    qreal top = 0, bottom = 0;           // the content between page header and footer
    // The tops of the title line and the three header texts. headerH is the full page-header
    // height, where the header rule is drawn, and footerH is the height of the band at the foot of
    // the page.
    qreal headerTextY = 0, titleY = 0, headerH = 0, footerH = 0;
    QFont font;                          // the grid's type, made smaller when the page needed it
    QList<int> columns;
    // Left edge and width of each printed column, indexed by position in columns.
    QVector<qreal> x, w;
    // Set to 2 when any printed title contains '|', which adds a band row above the lower titles.
    int levels = 1;
    qreal rowH = 0;                      // a row of one line
    qreal lineWidth = 1;
    bool footerRow = false;
    bool breakAnywhere = false;          // the grid fits the page no other way
    std::unique_ptr<QTextDocument> before, after;
    // One list of ops per page, so its size is the page count.
    QVector<QVector<Op>> pages;
};

// What a column needs, in printer units at one type size.
struct TGridPrinter::ColumnFit {
    qreal natural = 0;   // its widest title or value on one line
    qreal minimum = 0;   // its widest piece that must stay on one line
    qreal shown = 0;     // its width on the screen
};

// The four fonts share one family: 12 points for the title and 9 for the rest. Callers may change
// these public settings before printing.
TGridPrinter::TGridPrinter(TDBGrid &grid) : m_grid(grid)
{
    const QString family = GridPrintFontFamily();
    titleFont = QFont(family, 12);
    headerFont = QFont(family, 9);
    footerFont = QFont(family, 9);
    gridFont = QFont(family, 9);
}

QList<TGridPrinter::ColumnFit> TGridPrinter::measureColumns(const QFont &font, QPaintDevice *device) const
{
    const QFontMetricsF fm(font, device);
    // Two widths of '0' are added to every measured width, as room for the cell's padding and
    // lines.
    const qreal pad = 2 * fm.horizontalAdvance(QLatin1Char('0'));
    // A text column is not squeezed below four characters, which would print a word per line.
    const qreal narrowest = 4 * fm.horizontalAdvance(QChar(0x4E2D));
    const TDataSet *ds = m_grid.dataSet();
    const int rows = ds && ds->active() ? ds->recordCount() : 0;
    QAbstractItemModel *model = m_grid.model();
    // Turns screen column widths into printer units by the ratio of logical DPIs. At 1200 dpi on
    // the printer and 96 on the screen, a 100-pixel column becomes 1250. The max with 1 guards
    // against a zero DPI.
    const qreal scale = device->logicalDpiX() / qreal(std::max(1, m_grid.logicalDpiX()));
    QList<ColumnFit> fits;
    for (int c : m_grid.visibleColumns()) {
        ColumnFit fit;
        auto take = [&](const QString &text) {
            fit.natural = std::max(fit.natural, fm.horizontalAdvance(text));
            fit.minimum = std::max(fit.minimum, WidestPiece(fm, text));
        };
        // Only the lower title is measured, because an upper title spans a whole band. Every
        // record's cell text is measured, so the cost grows with the row count.
        take(TDBGrid::lowerTitle(m_grid.columnTitle(c)));
        take(m_grid.footerText(c));
        for (int r = 0; r < rows; ++r)
            take(CellText(model->index(r, c)));
        fit.natural += pad;
        // Example: a natural width of 300, a narrowest of 200 and a widest piece plus pad of 50
        // give a minimum of 200. A column whose natural width is only 120 gets 120, so a short
        // column is never forced wider than its full text.
        fit.minimum = std::max(fit.minimum + pad, std::min(fit.natural, narrowest));
        fit.shown = m_grid.columnWidth(c) * scale;
        fits << fit;
    }
    return fits;
}

namespace {
// Widths within `available`: as wanted when they fit, else each column gives up a like share of
// what it could wrap away. Empty when even the least each needs is too much.
QVector<qreal> FitWidths(const QVector<qreal> &want, const QVector<qreal> &least, qreal available)
{
    // Example: want {300, 200}, least {100, 100}, available 400. share = (400 − 200) / (500 − 200)
    // = 2/3, so the widths are 233.3 and 166.7, totalling exactly 400. The max with 1 avoids
    // dividing by zero when want equals least.
    qreal wantTotal = 0, leastTotal = 0;
    for (int i = 0; i < want.size(); ++i) {
        wantTotal += want.at(i);
        leastTotal += least.at(i);
    }
    if (wantTotal <= available)
        return want;
    if (leastTotal > available)
        return {};
    const qreal share = (available - leastTotal) / std::max(wantTotal - leastTotal, qreal(1));
    QVector<qreal> widths;
    for (int i = 0; i < want.size(); ++i)
        widths << least.at(i) + (want.at(i) - least.at(i)) * share;
    return widths;
}
} // namespace

void TGridPrinter::choosePageOrientation(QPrinter &printer) const
{
    // The printer is measured in portrait at the unshrunk grid font, and turned to landscape when
    // the summed wanted widths exceed the portrait paintable width. Shrinking the font is not
    // weighed here.
    if (!landscapeWhenWide)
        return;
    printer.setPageOrientation(QPageLayout::Portrait);
    const qreal available = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    qreal want = 0;
    for (const ColumnFit &f : measureColumns(gridFont, &printer))
        want += widths == ColumnWidths::Optimal ? f.natural : std::max(f.shown, f.minimum);
    if (want > available)
        printer.setPageOrientation(QPageLayout::Landscape);
}

void TGridPrinter::layout(Layout &l, QPrinter &printer)
{
    // All layout measures are in the printer's device pixels within the paint rectangle.
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    l.width = paint.width();
    l.height = paint.height();
    // The line width scales with resolution, with a floor of 1. At 1200 dpi that is 6 pixels.
    l.lineWidth = std::max(1.0, printer.resolution() / 200.0);

    // Columns: the largest type, down to the smallest allowed, in which every value fits whole.
    l.columns = m_grid.visibleColumns();
    const qreal baseSize = gridFont.pointSizeF() > 0 ? gridFont.pointSizeF() : 9;
    l.font = gridFont;
    l.breakAnywhere = false;
    l.w.clear();
    // Example: with base 9 and minimumFontSize 7, the sizes tried are 9, 8.5, 8, 7.5 and 7. The
    // first size at which FitWidths succeeds is kept. If none succeeds, the fallback runs at 7.
    for (qreal size = baseSize;; size -= 0.5) {
        l.font.setPointSizeF(size);
        QVector<qreal> want, least;
        for (const ColumnFit &f : measureColumns(l.font, &printer)) {
            want << (widths == ColumnWidths::Optimal ? f.natural : std::max(f.shown, f.minimum));
            least << f.minimum;
        }
        l.w = FitWidths(want, least, l.width);
        if (!l.w.isEmpty())
            break;
        // Taking the smaller of minimum and base means a base already below the minimum goes
        // straight to the fallback at the base size, without shrinking.
        if (size - 0.5 < std::min(minimumFontSize, baseSize)) {
            // Nothing fits: the least widths in proportion, values broken where they must be.
            qreal total = 0;
            for (qreal w : std::as_const(least))
                total += w;
            for (qreal w : std::as_const(least))
                l.w << w * l.width / std::max(total, qreal(1));
            l.breakAnywhere = true;
            break;
        }
    }
    // Records the size actually used so that callers can read it back after layout.
    m_printedFontSize = l.font.pointSizeF();

    const QFontMetricsF gm(l.font, &printer);
    const QFontMetricsF hm(headerFont, &printer);
    const QFontMetricsF fm(footerFont, &printer);
    // Half a grid line height is the gap placed between the page header, the table and the
    // documents.
    const qreal gap = gm.height() / 2;

    // Page header: the title line, then the three texts.
    qreal y = 0;
    if (!title.isEmpty()) {
        l.titleY = y;
        // The title line takes 1.3 line heights and the header texts 1.2. paintPage uses the same
        // factors so both agree on positions.
        y += QFontMetricsF(titleFont, &printer).height() * 1.3;
    }
    const bool headerTexts = AnyText(headerLeft, headerCenter, headerRight);
    if (headerTexts) {
        l.headerTextY = y;
        y += hm.height() * 1.2;
    }
    l.headerH = y;
    // The gap is added only when there is a page header at all.
    if (y > 0)
        y += gap;
    l.top = y;
    const bool footerTexts = AnyText(footerLeft, footerCenter, footerRight);
    l.footerH = footerTexts ? fm.height() * 1.3 : 0;
    // bottom is the lowest y content may reach: above the footer band and, when there are footer
    // texts, a gap above it.
    l.bottom = l.height - l.footerH - (footerTexts ? gap : 0);
    l.rowH = std::ceil(gm.height() * 1.45);
    l.bottom = std::max(l.bottom, l.top + 4 * l.rowH); // never a page without room for a row

    l.x.clear();
    qreal x = 0;
    for (qreal w : std::as_const(l.w)) {
        l.x << x;
        x += w;
    }
    l.levels = 1;
    for (int c : l.columns)
        if (m_grid.columnTitle(c).contains(QLatin1Char('|')))
            l.levels = 2;
    l.footerRow = false;
    // A footer row is printed only when the footer is visible and at least one printed column has
    // footer text.
    if (m_grid.footerVisible())
        for (int c : l.columns)
            l.footerRow = l.footerRow || !m_grid.footerText(c).isEmpty();

    // Both documents are laid out at the full page width with the unshrunk grid font.
    l.before = MakeDocument(textBefore, gridFont, &printer, l.width);
    l.after = MakeDocument(textAfter, gridFont, &printer, l.width);

    // A row is as tall as its most wrapped value.
    const qreal pad = gm.horizontalAdvance(QLatin1Char('0')) / 2;
    const int wrap = l.breakAnywhere ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
    // Caps a single row's height so that a row plus the title rows always fits on one page.
    const qreal tallest = l.bottom - l.top - l.levels * l.rowH;
    auto heightOf = [&](const QString &text, int i) {
        const qreal inner = l.w.at(i) - 2 * pad;
        // Text that fits on one line takes one row height. Otherwise the wrapped height plus the
        // row's spacing beyond one line is used. With rowH 145, a line height of 100 and three
        // wrapped lines (300), the row is 345, rounded up and capped at tallest.
        if (text.isEmpty() || gm.horizontalAdvance(text) <= inner)
            return l.rowH;
        const qreal h = gm.boundingRect(QRectF(0, 0, inner, 1e6), wrap, text).height() + l.rowH - gm.height();
        return std::min(std::max(l.rowH, std::ceil(h)), tallest);
    };
    QAbstractItemModel *model = m_grid.model();
    const TDataSet *ds = m_grid.dataSet();
    const int rows = ds && ds->active() ? ds->recordCount() : 0;

    // Flow everything down the pages.
    l.pages.clear();
    l.pages.append(QVector<Layout::Op>());
    y = l.top;
    // Starts a fresh op list and moves y back to the top of the content area.
    auto newPage = [&] {
        l.pages.append(QVector<Layout::Op>());
        y = l.top;
    };
    auto placeDocument = [&](QTextDocument *doc, Layout::Kind kind) {
        if (!doc)
            return;
        const qreal h = doc->size().height();
        qreal offset = 0;
        // The half-pixel tolerance keeps rounding from leaving an empty last piece.
        while (offset < h - 0.5) {
            qreal room = l.bottom - y;
            // When the rest does not fit below y and y is not at the top, the document moves to a
            // fresh page. At the top it is cut at the last line end that fits.
            if (h - offset > room && room < l.bottom - l.top && y > l.top) {
                newPage(); // a document that fits on a page is not split
                continue;
            }
            const qreal end = std::min(h, CutPoint(*doc, offset, room));
            // The piece records where it starts inside the document, so paintPage can shift the
            // document to draw just that slice.
            l.pages.last().append({kind, y, end - offset, 0, offset});
            y += end - offset;
            offset = end;
            if (offset < h - 0.5)
                newPage();
        }
        // A gap follows every document, including one that ends at the foot of a page.
        y += gap;
    };
    // The lower titles may wrap, so the title block is the tallest lower title plus one plain row
    // per upper level.
    qreal lowerTitlesH = l.rowH;
    for (int i = 0; i < l.columns.size(); ++i)
        lowerTitlesH = std::max(lowerTitlesH, heightOf(TDBGrid::lowerTitle(m_grid.columnTitle(l.columns.at(i))), i));
    const qreal titlesH = (l.levels - 1) * l.rowH + lowerTitlesH;
    auto placeTitles = [&] {
        l.pages.last().append({Layout::Kind::Titles, y, titlesH});
        y += titlesH;
    };
    placeDocument(l.before.get(), Layout::Kind::Before);
    if (!l.columns.isEmpty()) {
        // Titles are never left alone at the foot of a page: if they and one row do not fit, and y
        // is not at the top, they start a new page.
        if (y + titlesH + l.rowH > l.bottom && y > l.top)
            newPage();
        placeTitles();
        for (int r = 0; r < rows; ++r) {
            qreal rowH = l.rowH;
            for (int i = 0; i < l.columns.size(); ++i)
                rowH = std::max(rowH, heightOf(CellText(model->index(r, l.columns.at(i))), i));
            // A row that does not fit starts a new page, and the title rows repeat there first.
            if (y + rowH > l.bottom) {
                newPage();
                placeTitles();
            }
            l.pages.last().append({Layout::Kind::Row, y, rowH, r});
            y += rowH;
        }
        if (l.footerRow) {
            // The footer row follows the same rule, so it never appears without titles above it on
            // its page.
            if (y + l.rowH > l.bottom) {
                newPage();
                placeTitles();
            }
            l.pages.last().append({Layout::Kind::Footer, y, l.rowH});
            y += l.rowH;
        }
        y += gap;
    }
    placeDocument(l.after.get(), Layout::Kind::After);
}

void TGridPrinter::paintPage(QPainter &p, const Layout &l, int page) const
{
    const int pages = int(l.pages.size());
    // A fixed printTime gives every page the same time. Otherwise the clock is read anew for each
    // page painted.
    const QDateTime when = printTime.isValid() ? printTime : QDateTime::currentDateTime();
    const QPen linePen(Qt::black, l.lineWidth);
    // Each non-blank text is drawn in the whole band with its own alignment, after its macros are
    // expanded with the 1-based page number.
    auto threeTexts = [&](const QString &left, const QString &center, const QString &right, const QRectF &band) {
        const QString texts[] = {left, center, right};
        const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int i = 0; i < 3; ++i)
            if (!texts[i].trimmed().isEmpty())
                p.drawText(band, align[i] | Qt::AlignVCenter, ExpandPageMacros(texts[i], page + 1, pages, when));
    };

    // Page header and footer.
    p.setPen(Qt::black);
    if (!title.isEmpty()) {
        p.setFont(titleFont);
        // These are the same heights layout reserved, so the title and texts fall where layout put
        // them.
        const qreal h = QFontMetricsF(titleFont, p.device()).height() * 1.3;
        p.drawText(QRectF(0, l.titleY, l.width, h), Qt::AlignCenter, ExpandPageMacros(title, page + 1, pages, when));
    }
    if (AnyText(headerLeft, headerCenter, headerRight)) {
        p.setFont(headerFont);
        threeTexts(headerLeft, headerCenter, headerRight,
                   QRectF(0, l.headerTextY, l.width, QFontMetricsF(headerFont, p.device()).height() * 1.2));
    }
    // The rule is drawn at the bottom of the page header, and only when there is a header.
    if (headerRule && l.headerH > 0) {
        p.setPen(linePen);
        p.drawLine(QPointF(0, l.headerH), QPointF(l.width, l.headerH));
        p.setPen(Qt::black);
    }
    if (l.footerH > 0) {
        const QRectF band(0, l.height - l.footerH, l.width, l.footerH);
        p.setFont(footerFont);
        threeTexts(footerLeft, footerCenter, footerRight, band);
        if (footerRule) {
            p.setPen(linePen);
            p.drawLine(band.topLeft(), band.topRight());
            p.setPen(Qt::black);
        }
    }

    // Content.
    p.setFont(l.font);
    const QFontMetricsF gm(l.font, p.device());
    const qreal pad = gm.horizontalAdvance(QLatin1Char('0')) / 2;
    QAbstractItemModel *model = m_grid.model();
    // Title cells are filled grey. Every cell is outlined with the line pen and its text is inset
    // by pad. The wrap mode matches layout's heightOf: wrap anywhere in the fallback, otherwise
    // word wrap except for unbreakable text, which stays on one line.
    auto cell = [&](const QRectF &r, const QString &text, Qt::Alignment align, bool fill) {
        if (fill)
            p.fillRect(r, QColor(235, 235, 235));
        p.setPen(linePen);
        p.drawRect(r);
        p.setPen(Qt::black);
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        int flags = int(align | Qt::AlignVCenter);
        if (l.breakAnywhere)
            flags |= Qt::TextWrapAnywhere;
        else if (!Unbreakable(text))
            flags |= Qt::TextWordWrap;
        p.drawText(inner, flags, text);
    };
    for (const Layout::Op &op : l.pages.at(page)) {
        switch (op.kind) {
        case Layout::Kind::Before:
        case Layout::Kind::After: {
            QTextDocument *doc = op.kind == Layout::Kind::Before ? l.before.get() : l.after.get();
            p.save();
            // Shifting by op.y − op.offset puts the document's slice start at op.y. The clip
            // rectangle limits drawing to this piece.
            p.translate(0, op.y - op.offset);
            doc->drawContents(&p, QRectF(0, op.offset, l.width, op.height));
            p.restore();
            p.setFont(l.font);
            break;
        }
        case Layout::Kind::Titles: {
            const qreal lineH = l.rowH;
            for (int i = 0; i < l.columns.size(); ++i) {
                const QString text = m_grid.columnTitle(l.columns.at(i));
                const QString upper = TDBGrid::upperTitle(text);
                // In a one-level grid, or for a column without an upper title, the lower title
                // fills one cell the full height of the title block.
                if (l.levels == 1 || upper.isEmpty()) {
                    cell(QRectF(l.x.at(i), op.y, l.w.at(i), op.height), TDBGrid::lowerTitle(text), Qt::AlignHCenter, true);
                    continue;
                }
                // The first column of a band draws the band across its neighbours.
                const bool starts = i == 0 || TDBGrid::upperTitle(m_grid.columnTitle(l.columns.at(i - 1))) != upper;
                // The band's width is the sum of the following columns that share the same upper
                // title. Widths 100 and 120 under "A" give one band 220 wide, starting at the
                // first column's x.
                if (starts) {
                    qreal width = 0;
                    for (int j = i; j < l.columns.size()
                                    && TDBGrid::upperTitle(m_grid.columnTitle(l.columns.at(j))) == upper;
                         ++j)
                        width += l.w.at(j);
                    cell(QRectF(l.x.at(i), op.y, width, lineH), upper, Qt::AlignHCenter, true);
                }
                // Below the band, each column's lower title fills the rest of the block height.
                cell(QRectF(l.x.at(i), op.y + lineH, l.w.at(i), op.height - lineH), TDBGrid::lowerTitle(text),
                     Qt::AlignHCenter, true);
            }
            break;
        }
        case Layout::Kind::Row:
            for (int i = 0; i < l.columns.size(); ++i) {
                const QModelIndex index = model->index(op.row, l.columns.at(i));
                const QString text = CellText(index);
                // Horizontal alignment comes from the model's alignment role. When the model gives
                // none, the text is left-aligned.
                const Qt::Alignment align =
                    Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
                cell(QRectF(l.x.at(i), op.y, l.w.at(i), op.height), text, align ? align : Qt::AlignLeft, false);
            }
            break;
        case Layout::Kind::Footer:
            for (int i = 0; i < l.columns.size(); ++i) {
                const int c = l.columns.at(i);
                const TGridColumn *settings = m_grid.findColumn(c);
                // Sum footers are right-aligned like numbers; any other footer text is centred.
                const bool sum = settings && settings->footerKind == FooterKind::Sum;
                cell(QRectF(l.x.at(i), op.y, l.w.at(i), op.height), m_grid.footerText(c),
                     sum ? Qt::AlignRight : Qt::AlignHCenter, false);
            }
            break;
        }
    }
}

bool TGridPrinter::print(QPrinter &printer)
{
    Layout l;
    layout(l, printer);
    QPainter p;
    // If the painter cannot start, false is returned before anything is drawn. Each page after the
    // first needs newPage to succeed.
    if (!p.begin(&printer))
        return false;
    for (int page = 0; page < l.pages.size(); ++page) {
        if (page > 0 && !printer.newPage())
            return false;
        paintPage(p, l, page);
    }
    // The result of ending the painter decides success, so a failure at the end is reported too.
    return p.end();
}

// Runs a full layout, which measures every row, only to count the pages.
int TGridPrinter::pageCount(QPrinter &printer)
{
    Layout l;
    layout(l, printer);
    return int(l.pages.size());
}

namespace {
void PdfInto(QPrinter &printer, const QString &path, const QString &title)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // PDF output is always A4. The orientation is set afterwards by the caller.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(title);
}
} // namespace

bool TGridPrinter::printToPdf(const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    PdfInto(printer, path, title);
    choosePageOrientation(printer);
    // Success also requires that a non-empty file exists at the path.
    return print(printer) && QFileInfo(path).size() > 0;
}

bool TGridPrinter::printNow()
{
    // Without any installed printer, the user gets a warning and nothing is laid out.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        ShowWarning(QStringLiteral("没有安装打印机，不能打印！"));
        return false;
    }
    // Prints straight to the printer the QPrinter starts with, without showing a print dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    choosePageOrientation(printer);
    if (!print(printer)) {
        ShowError(QStringLiteral("打印失败！"));
        return false;
    }
    return true;
}

void TGridPrinter::preview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    choosePageOrientation(printer);
    // Each paintRequested runs print again, and so a full layout, so page changes made in the
    // preview reflow the table.
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // Large enough to read the page, not a postage stamp of it.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // The dialog takes 80% of the screen's available width and 90% of its height.
        dialog.resize(room.width() * 4 / 5, room.height() * 9 / 10);
    }
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *p) { print(*p); });
    // The PDF action is added to the dialog's first tool bar. If the dialog has none, no PDF
    // action appears.
    if (auto *bar = dialog.findChild<QToolBar *>()) {
        QAction *pdf = bar->addAction(QStringLiteral("保存为PDF"));
        // The PDF gets its own A4 printer, copying only the orientation the preview printer has at
        // that moment.
        QObject::connect(pdf, &QAction::triggered, &dialog, [this, &printer] {
            const auto path = Messages().saveFileName(QStringLiteral("保存为PDF"), QString(),
                                                      QStringLiteral("PDF 文件(*.pdf)"), QStringLiteral("pdf"));
            if (!path)
                return;
            // on the page as the preview shows it, turned by the user or not
            QPrinter file(QPrinter::HighResolution);
            PdfInto(file, *path, title);
            file.setPageOrientation(printer.pageLayout().orientation());
            if (print(file) && QFileInfo(*path).size() > 0)
                ShowInfo(QStringLiteral("PDF文件已保存！"));
            else
                ShowError(QStringLiteral("PDF文件写入失败：") + *path);
        });
    }
    dialog.exec();
}

// ---------------------------------------------------------------------------------------------

static void RunPrint(TGridPrinter &printer, bool printAtOnce)
{
    // A set hook takes over completely; neither printNow nor preview runs.
    if (PrintHook()) {
        PrintHook()(printer, printAtOnce);
        return;
    }
    if (printAtOnce)
        printer.printNow();
    else
        printer.preview(printer.grid().window());
}

// Simple printing: optimal widths, landscape when the table is too wide, and a footer with the
// print date at the left and the page number in the centre.
void PrintGridSimple(TDBGrid &grid, const QString &title, bool printAtOnce, const QString &textBefore)
{
    TGridPrinter printer(grid);
    printer.title = title;
    printer.textBefore = textBefore;
    printer.widths = TGridPrinter::ColumnWidths::Optimal;
    printer.landscapeWhenWide = true;
    // The date is fixed as today's yyyy.MM.dd text when the printer is set up, not when each page
    // is painted.
    printer.footerLeft = QStringLiteral("[Qelvo软件] ") + DateText(QDate::currentDate()) + QStringLiteral("打印");
    printer.footerCenter = QStringLiteral("第&[page]页");
    RunPrint(printer, printAtOnce);
}

void PrintGridWithTemplate(TDBGrid &grid, const QString &title, const QString &header, const QString &memo,
                           const QString &footerLeft, const QString &documentName)
{
    // Each page text comes from the application's simple value store, trimmed. With no store every
    // text is empty.
    auto setting = [](const char *key) {
        return App().simpleValues ? App().simpleValues->GetValue(QString::fromLatin1(key)).trimmed() : QString();
    };
    TGridPrinter printer(grid);
    printer.headerLeft = setting("TopLeft");
    printer.headerCenter = setting("TopCenter");
    printer.headerRight = setting("TopRight");
    // Each rule is drawn only when its band has some text.
    printer.headerRule = AnyText(printer.headerLeft, printer.headerCenter, printer.headerRight);
    // A non-blank footerLeft from the caller takes precedence over the stored one.
    printer.footerLeft = footerLeft.trimmed().isEmpty() ? setting("BtLeft") : footerLeft;
    printer.footerCenter = setting("BtCenter");
    printer.footerRight = setting("BtRight");
    printer.footerRule = AnyText(printer.footerLeft, printer.footerCenter, printer.footerRight);
    printer.widths = TGridPrinter::ColumnWidths::AsShown;

    // Without a document name, the title with its blanks removed is used: "Sales List" gives
    // "SalesList".
    QString name = documentName;
    if (name.isEmpty()) {
        name = title;
        name.remove(QLatin1Char(' '));
        name.remove(QChar(0x3000)); // the full-width blank of spaced-out titles
    }
    // The placeholders are matched without case and replaced with HTML-escaped values, keeping
    // line breaks and blanks.
    auto fill = [&](QString text) {
        text.replace(QStringLiteral("[title]"), HtmlValue(title), Qt::CaseInsensitive);
        text.replace(QStringLiteral("[header]"), HtmlValue(header), Qt::CaseInsensitive);
        text.replace(QStringLiteral("[memo]"), HtmlValue(memo), Qt::CaseInsensitive);
        return text;
    };
    auto document = [&](const QString &base) {
        // A .html file is preferred over a .htm one. Plain text is converted to HTML so both kinds
        // go through the same rich-text path.
        for (const char *suffix : {".html", ".htm"}) {
            const QString path = GridReportDir() + base + QString::fromLatin1(suffix);
            if (QFileInfo::exists(path)) {
                QString text = ReadDocument(path);
                if (!Qt::mightBeRichText(text))
                    text = Qt::convertFromPlainText(text);
                return fill(text);
            }
        }
        return QString();
    };
    // name.html is printed before the table and name1.html after it, e.g. SalesList.html and
    // SalesList1.html.
    printer.textBefore = document(name);
    printer.textAfter = document(name + QLatin1Char('1'));
    // When neither file exists, a bold centred title, followed by the header when it is non-blank,
    // goes before the table.
    if (printer.textBefore.isEmpty() && printer.textAfter.isEmpty()) {
        printer.textBefore = QStringLiteral("<p align=\"center\" style=\"font-size:14pt; font-weight:bold\">%1</p>")
                                 .arg(HtmlValue(title));
        if (!header.trimmed().isEmpty())
            printer.textBefore += QStringLiteral("<p>%1</p>").arg(HtmlValue(header));
    }
    // Template printing always opens the preview, or the hook with printAtOnce false.
    RunPrint(printer, false);
}
