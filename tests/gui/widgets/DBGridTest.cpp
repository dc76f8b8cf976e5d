/*
 * Tests the data-aware grid and its item model against an in-memory dataset. The model side covers
 * how fields are shown and written; the grid side covers keeping the current index in step with
 * the record, two-level titles, sort markers, footer sums, cell colours, keyboard editing,
 * pick-list and button editors, saved widths, and column setup from a column table. The Lines
 * fixture builds a small bill where row i holds code Ai, a read-only name, sizes i and 2i, a
 * read-only total 3i, and a gift flag on even rows. Helpers from GridTestSupport show the grid and
 * simulate clicks, typing and key presses; ScriptedMessages captures the messages a test checks.
 */
#include "GridTestSupport.h"
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "core/data/OpData.h"
#include "gui/widgets/DataSetModel.h"
#include "gui/widgets/GridSetup.h"
#include "core/foundation/AppError.h"

#include <QClipboard>
#include <QComboBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// A few bill lines: code, name (read-only), two sizes, their total (read-only), a flag.
struct Lines {
    TDataSet ds;
    TDBGrid grid;
    explicit Lines(int rows = 4)
    {
        ds.setFieldDefs({{"cInvCode", FieldType::String, 20}, {"cInvName", FieldType::String, 60},
                         {"S_1", FieldType::Float}, {"S_2", FieldType::Float}, {"iNum", FieldType::Float},
                         {"bGift", FieldType::Boolean}});
        ds.createDataSet();
        for (int i = 1; i <= rows; ++i)
            ds.appendRecord({QStringLiteral("A%1").arg(i), QStringLiteral("衬衫%1").arg(i), i, 2 * i, 3 * i, i % 2 == 0});
        // Merging the change log makes the appended rows count as original data, so the dataset
        // starts unmodified.
        ds.mergeChangeLog();
        ds["cInvName"].readOnly = true;
        ds["iNum"].readOnly = true;
        // The total follows the sizes, as the bill windows keep it.
        for (const char *size : {"S_1", "S_2"})
            ds[size].onChange = [this](TField &) {
                // iNum is made writable only for this assignment and locked again, so the grid
                // keeps treating it as read-only.
                ds["iNum"].readOnly = false;
                ds["iNum"].setValue(ds["S_1"].asFloat() + ds["S_2"].asFloat());
                ds["iNum"].readOnly = true;
            };
        // Moving to the first record before attaching makes the grid open on row 0.
        ds.first();
        grid.setDataSet(&ds);
    }
    // Model index for a row and a field name, found through the grid's field-to-column map.
    QModelIndex at(int row, const char *field) { return grid.model()->index(row, grid.columnOf(field)); }
};
} // namespace

TEST(DataSetModel, ShowsFieldsAndFollowsTheDataSet)
{
    Lines l;
    TDataSetModel &m = *l.grid.dataModel();
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.columnCount(), 6);
    l.ds["S_1"].displayFormat = "0.00";
    // displayFormat shapes only the display text, so record 2's S_1 value of 2 shows as 2.00.
    EXPECT_EQ(l.at(1, "S_1").data().toString(), "2.00");
    EXPECT_EQ(l.at(1, "S_1").data(Qt::EditRole).toString(), "2"); // the editor gets the value itself
    EXPECT_EQ(l.at(1, "S_1").data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(l.at(0, "cInvName").data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // Boolean fields show through the check-state role and carry no display text.
    EXPECT_EQ(l.at(1, "bGift").data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(l.at(1, "bGift").data().isValid());
    EXPECT_FALSE(l.at(0, "cInvName").flags() & Qt::ItemIsEditable);

    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    // append adds a model row and cancel removes it; with the deleteRecord below, the spies see
    // one insertion and two removals.
    l.ds.append();
    EXPECT_EQ(m.rowCount(), 5);
    l.ds.cancel();
    EXPECT_EQ(m.rowCount(), 4);
    // recNo is one-based: record 2 is model row 1, so deleting it moves A3 up to row 1.
    l.ds.setRecNo(2);
    l.ds.deleteRecord();
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(l.at(1, "cInvCode").data().toString(), "A3");

    l.ds.emptyDataSet();
    EXPECT_EQ(m.rowCount(), 0);
    // Closing the dataset drops its fields, so the model has no columns.
    l.ds.close();
    EXPECT_EQ(m.columnCount(), 0);
}

TEST(DataSetModel, SetDataEditsThroughTheDataSet)
{
    ScriptedMessages messages;
    Lines l;
    TDataSetModel &m = *l.grid.dataModel();
    // Writing into another row moves the dataset there and runs the field's change handler.
    EXPECT_TRUE(m.setData(l.at(2, "S_1"), "10"));
    EXPECT_EQ(l.ds.recNo(), 3);
    EXPECT_EQ(l.ds.state(), TDataSet::State::Edit);
    // Record 3 has S_2 = 6, so setting S_1 to 10 makes the total 16.
    EXPECT_DOUBLE_EQ(l.ds["iNum"].asFloat(), 16.0);
    EXPECT_EQ(l.at(2, "iNum").data().toString(), "16");

    // A value the field refuses changes nothing and says why.
    EXPECT_FALSE(m.setData(l.at(2, "S_2"), "abc"));
    EXPECT_EQ(m.lastError(), messages.last());
    EXPECT_TRUE(messages.last().contains("abc"));
    EXPECT_DOUBLE_EQ(l.ds["S_2"].asFloat(), 6.0);

    // Writing the same value again is no edit at all.
    l.ds.post();
    // Posting first returned the dataset to browse state, so still being in browse after writing 1
    // over 1 shows no edit was started.
    EXPECT_TRUE(m.setData(l.at(0, "S_1"), "1"));
    EXPECT_EQ(l.ds.state(), TDataSet::State::Browse);

    // Check-state writes go to boolean fields the same way.
    EXPECT_TRUE(m.setData(l.at(0, "bGift"), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(l.ds["bGift"].asBoolean());
}

TEST(DBGrid, SelectionAndCurrentRecordStayInStep)
{
    ScriptedMessages messages;
    Lines l(30);
    ShowGrid(l.grid, 500, 200);
    // recNo 25 is model row 24; the grid follows the dataset there.
    l.ds.setRecNo(25);
    EXPECT_EQ(l.grid.currentIndex().row(), 24);
    EXPECT_TRUE(l.grid.viewport()->rect().intersects(l.grid.visualRect(l.grid.currentIndex())))
        << "the current record is scrolled into view";

    l.grid.scrollToTop();
    // Clicking model row 2 moves the dataset to record 3.
    ClickCell(l.grid, 2, l.grid.columnOf("S_1"));
    EXPECT_EQ(l.ds.recNo(), 3);

    // Leaving an edited row posts it.
    l.ds.edit();
    l.ds["S_1"].setValue(7);
    ClickCell(l.grid, 4, l.grid.columnOf("S_1"));
    EXPECT_EQ(l.ds.state(), TDataSet::State::Browse);
    EXPECT_EQ(l.ds.recNo(), 5);
    // valueAt takes a zero-based row, so index 2 is record 3, where the posted 7 now sits.
    EXPECT_EQ(l.ds.valueAt(2, l.ds.fieldIndex("S_1")).toDouble(), 7.0);

    // A refused post keeps both on the row being edited.
    l.ds.beforePost = [](TDataSet &ds) {
        if (ds["S_1"].asFloat() < 0)
            throw AppError("数量不能为负数！");
    };
    l.ds.edit();
    l.ds["S_1"].setValue(-1);
    // beforePost throws for the negative size and its message is shown, so the click is undone:
    // the dataset stays in edit on record 5 and the grid's current row stays 4.
    ClickCell(l.grid, 1, l.grid.columnOf("S_1"));
    EXPECT_EQ(messages.last(), "数量不能为负数！");
    EXPECT_EQ(l.ds.state(), TDataSet::State::Edit);
    EXPECT_EQ(l.ds.recNo(), 5);
    EXPECT_EQ(l.grid.currentIndex().row(), 4);
}

TEST(DBGrid, TwoLevelTitlesShareOneBand)
{
    Lines l;
    // A '|' splits a title into an upper band caption and a lower caption; adjacent columns with
    // the same upper part share one band.
    l.grid.column("S_1").title = "尺码|S";
    l.grid.column("S_2").title = "尺码|M";
    l.grid.column("iNum").title = "尺码|合计";
    l.grid.column("bGift").title = "赠品";
    l.grid.refreshColumns();
    ShowGrid(l.grid);
    auto *header = l.grid.horizontalHeader();
    const int s1 = l.grid.columnOf("S_1"), total = l.grid.columnOf("iNum");
    // bandRange gives the first and last visual positions of the band holding a column; S_2's band
    // runs from S_1 to iNum.
    const QPair<int, int> band = l.grid.bandRange(l.grid.columnOf("S_2"));
    EXPECT_EQ(band.first, header->visualIndex(s1));
    EXPECT_EQ(band.second, header->visualIndex(total));
    // A title without '|' forms a band of its own, one column wide.
    EXPECT_EQ(l.grid.bandRange(l.grid.columnOf("bGift")).first, l.grid.bandRange(l.grid.columnOf("bGift")).second);
    // Two title rows make the header at least two text lines high.
    EXPECT_GE(header->height(), 2 * header->fontMetrics().height());
    EXPECT_EQ(TDBGrid::lowerTitle("尺码|合计"), "合计");

    // A hidden size does not split the band; another title between two sizes does.
    l.grid.setColumnVisible(l.grid.columnOf("S_2"), false);
    EXPECT_EQ(l.grid.bandRange(s1).second, header->visualIndex(total));
    l.grid.setColumnVisible(l.grid.columnOf("S_2"), true);
    l.grid.setColumnTitle(l.grid.columnOf("S_2"), "单价");
    // Retitling S_2 with a plain caption cuts the band, which now ends at S_1 itself.
    EXPECT_EQ(l.grid.bandRange(s1).second, header->visualIndex(s1));
}

TEST(DBGrid, TitleClicksSetSortMarkers)
{
    Lines l;
    ShowGrid(l.grid);
    QSignalSpy changed(&l.grid, &TDBGrid::sortMarkingChanged);
    const int code = l.grid.columnOf("cInvCode"), s1 = l.grid.columnOf("S_1"), s2 = l.grid.columnOf("S_2");

    ClickTitle(l.grid, code);
    EXPECT_EQ(l.grid.sortMarker(code), SortMarker::None) << "no title buttons, no markers";
    EXPECT_EQ(changed.size(), 0);

    EnableTitleButtons(l.grid);
    ClickTitle(l.grid, code);
    EXPECT_EQ(l.grid.sortMarker(code), SortMarker::Up);
    ClickTitle(l.grid, code);
    EXPECT_EQ(l.grid.sortMarker(code), SortMarker::Down);
    ClickTitle(l.grid, s1); // a plain click marks that column alone
    EXPECT_EQ(l.grid.sortMarker(code), SortMarker::None);
    EXPECT_EQ(l.grid.sortMarker(s1), SortMarker::Up);

    // Ctrl+click adds a column to the markers: twice on S_2 takes it Up and then Down as the
    // second sort key, after S_1.
    ClickTitle(l.grid, s2, Qt::ControlModifier);
    ClickTitle(l.grid, s2, Qt::ControlModifier);
    const TSortMarkers markers = l.grid.sortMarkers();
    ASSERT_EQ(markers.size(), 2);
    EXPECT_EQ(markers.at(0).fieldName, "S_1");
    EXPECT_EQ(markers.at(1).fieldName, "S_2");
    EXPECT_EQ(markers.at(1).marker, SortMarker::Down);
    EXPECT_EQ(l.grid.sortMarkerOrder(s2), 2);
    ClickTitle(l.grid, s2, Qt::ControlModifier); // a third Ctrl+click takes it out again
    EXPECT_EQ(l.grid.sortMarkers().size(), 1);
    // Six changes: Up and Down on the code, the plain click on S_1, and three Ctrl+clicks on S_2;
    // the click made before title buttons were on sent nothing.
    EXPECT_EQ(changed.size(), 6);
    EXPECT_EQ(l.ds.sort().size(), 0) << "the window sorts unless the grid sorts locally";

    // Dragging a column border is no click.
    auto *header = l.grid.horizontalHeader();
    // The press lands on the last pixel of the code column, so the header treats the drag as a
    // resize; widening by 30 must leave the markers alone.
    const int border = header->sectionViewportPosition(code) + header->sectionSize(code) - 1;
    const int width = header->sectionSize(code);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, 10));
    QTest::mouseMove(header->viewport(), QPoint(border + 30, 10));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border + 30, 10));
    EXPECT_EQ(header->sectionSize(code), width + 30);
    EXPECT_EQ(l.grid.sortMarker(code), SortMarker::None);
}

TEST(DBGrid, LocalSortFollowsTheMarkers)
{
    Lines l;
    l.grid.setTitleButtons(true);
    l.grid.setSortLocal(true);
    ShowGrid(l.grid);
    // Two clicks put S_1 Down, and with local sorting the grid reorders the rows itself: S_1 runs
    // 1 to 4, so A4 comes first and A1 last.
    ClickTitle(l.grid, l.grid.columnOf("S_1"));
    ClickTitle(l.grid, l.grid.columnOf("S_1"));
    EXPECT_EQ(l.at(0, "cInvCode").data().toString(), "A4");
    EXPECT_EQ(l.at(3, "cInvCode").data().toString(), "A1");
    EXPECT_EQ(l.grid.columnWidth(l.grid.columnOf("S_1")), l.grid.column("S_1").width) << "sorting keeps widths";

    // A window with its own handler reads the markers its way; the grid leaves the sort to it.
    QObject::connect(&l.grid, &TDBGrid::sortMarkingChanged, &l.grid, [&] { SortCdsByMarkers(l.grid, l.ds); });
    ClickTitle(l.grid, l.grid.columnOf("S_2"));
    // The plain click makes S_2 the only marker, Up; the handler's index named index1 puts A4,
    // whose S_2 is the largest at 8, first.
    EXPECT_EQ(l.ds.indexName(), "index1");
    EXPECT_EQ(l.at(0, "cInvCode").data().toString(), "A4") << "up: descending for in-memory windows";
}

TEST(DBGrid, FooterSumsFollowTheData)
{
    Lines l;
    ShowGrid(l.grid);
    // The caption goes in the first visible column and numeric columns are summed; the read-only
    // name column stays blank.
    SumFooterAll(l.grid);
    const int s1 = l.grid.columnOf("S_1"), total = l.grid.columnOf("iNum");
    EXPECT_EQ(l.grid.footerText(l.grid.columnOf("cInvCode")), "合计");
    // Sizes 1+2+3+4 give 10 and totals 3+6+9+12 give 30.
    EXPECT_EQ(l.grid.footerText(s1), "10");
    EXPECT_EQ(l.grid.footerText(total), "30");
    EXPECT_EQ(l.grid.footerText(l.grid.columnOf("cInvName")), "");

    l.ds.setRecNo(2);
    l.ds.edit();
    // Record 2's S_1 goes from 2 to 2.25; both sums move by 0.25 while the row is still in edit,
    // before post, since the change handler carries it into the total.
    l.ds["S_1"].setValue(2.25);
    EXPECT_EQ(l.grid.footerText(s1), "10.25");
    EXPECT_EQ(l.grid.footerText(total), "30.25");
    l.ds.post();
    l.ds.append();
    l.ds["cInvCode"].setValue("B1");
    // Appending B1 with S_1 = 5 raises the sum to 15.25.
    l.ds["S_1"].setValue(5);
    l.ds.post();
    EXPECT_EQ(l.grid.footerText(s1), "15.25");
    l.ds.first();
    // Deleting the first record removes its 1, leaving 14.25.
    l.ds.deleteRecord();
    EXPECT_EQ(l.grid.footerText(s1), "14.25");
    // Filtering out B1 takes its 5 away, leaving 9.25.
    l.ds.setFilter([](const TRecordView &r) { return r.value("cInvCode").toString() != "B1"; });
    l.ds.setFiltered(true);
    EXPECT_EQ(l.grid.footerText(s1), "9.25") << "only the rows shown are summed";
}

// A sum is never shown cut: a size column too narrow even for small type grows to its sum.
TEST(DBGrid, AFooterSumTooWideForItsColumnWidensIt)
{
    Lines l;
    ShowGrid(l.grid);
    SumFooterAll(l.grid);
    const int s1 = l.grid.columnOf("S_1");
    // The column is squeezed to 12 pixels before a sum of about 123 million is put under it.
    l.grid.horizontalHeader()->resizeSection(s1, 12);
    l.ds.first();
    l.ds.edit();
    l.ds["S_1"].setValue(123456789.25);
    l.ds.post();
    const QString text = l.grid.footerText(s1);
    // The test repaints and processes events twice, so any width change that painting triggers has
    // been applied.
    l.grid.repaint();
    QApplication::processEvents();
    l.grid.repaint();
    QApplication::processEvents();
    EXPECT_GT(l.grid.horizontalHeader()->sectionSize(s1), 12);
    // The lower bound allows for smaller type: the column must be at least six tenths of the
    // text's width in the grid's font.
    EXPECT_GE(l.grid.horizontalHeader()->sectionSize(s1), QFontMetrics(l.grid.font()).horizontalAdvance(text) * 6 / 10);
}

TEST(DBGrid, FooterCaptionMovesPastAHiddenFirstColumn)
{
    Lines l;
    // With column 0 hidden, the caption moves to column 1.
    l.grid.setColumnVisible(0, false);
    SumFooterAll(l.grid);
    EXPECT_EQ(l.grid.footerText(0), "");
    EXPECT_EQ(l.grid.footerText(1), "合计");

    // SumFooterExcept sums the numeric columns except those listed; SumFooterFields sums only
    // those listed.
    SumFooterExcept(l.grid, {"S_2"});
    EXPECT_EQ(l.grid.footerText(1), "合计");
    EXPECT_EQ(l.grid.footerText(l.grid.columnOf("S_1")), "10");
    EXPECT_EQ(l.grid.footerText(l.grid.columnOf("S_2")), "");

    SumFooterFields(l.grid, {"S_2"});
    EXPECT_EQ(l.grid.footerText(l.grid.columnOf("S_1")), "");
    EXPECT_EQ(l.grid.footerText(l.grid.columnOf("S_2")), "20");
}

TEST(DBGrid, FooterStaysUnderItsColumnsWhenScrolled)
{
    // 200 rows and 150-pixel columns in a 400 by 300 grid force both scroll bars.
    Lines l(200);
    for (int c = 0; c < l.grid.columnCount(); ++c)
        l.grid.setColumnDesignWidth(c, 150);
    SumFooterAll(l.grid);
    ShowGrid(l.grid, 400, 300);
    QWidget *footerWidget = nullptr;
    // The footer is found by its class name among the grid's direct children.
    for (QWidget *w : l.grid.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (QString(w->metaObject()->className()) == "TGridFooter")
            footerWidget = w;
    ASSERT_NE(footerWidget, nullptr);
    EXPECT_TRUE(footerWidget->isVisible());
    const QRect vp = l.grid.viewport()->geometry();
    EXPECT_EQ(footerWidget->geometry().top(), vp.bottom() + 1) << "the footer sits right under the rows";

    // The last row is reachable above the footer.
    l.grid.scrollToBottom();
    const QRect last = l.grid.visualRect(l.grid.model()->index(199, 0));
    EXPECT_LE(last.bottom(), l.grid.viewport()->height());

    l.grid.horizontalScrollBar()->setValue(l.grid.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const int s2 = l.grid.columnOf("S_2");
    const QImage image = footerWidget->grab().toImage();
    // Adding the vertical header's width to the section's viewport position puts S_2's left edge
    // in footer image coordinates.
    const int x = l.grid.verticalHeader()->width() + l.grid.horizontalHeader()->sectionViewportPosition(s2);
    // The cell border of the footer lies where the column's border lies.
    const QColor border = image.pixelColor(x + 150 - 1, image.height() / 2);
    const QColor inside = image.pixelColor(x + 150 - 10, image.height() / 2);
    // One pixel in from the column's right edge should differ from ten pixels in when the border
    // is drawn where the 150-pixel column ends.
    EXPECT_NE(border, inside);
}

TEST(DBGrid, CellColours)
{
    Lines l;
    ShowGrid(l.grid);
    l.grid.setColumnHighlight(l.grid.columnOf("S_2"), true);
    // The hook runs per cell and can override the colour the grid chose.
    l.grid.setCellStyleHook([](int row, const TField &f, TCellStyle &s) {
        if (row == 3 && f.fieldName() == "S_1")
            s.background = Qt::red;
    });
    // Record 1 is current and the code cell of row 0 is selected.
    l.ds.setRecNo(1);
    l.grid.setCurrentIndex(l.at(0, "cInvCode"));
    const QColor base = l.grid.palette().color(QPalette::Base);
    const QColor tip = l.grid.palette().color(QPalette::ToolTipBase);
    struct Case { int row; const char *field; QColor expected; };
    // Each case names a row, a field and the background the grid should choose for it.
    const Case cases[] = {
        {0, "cInvCode", QColor(128, 128, 128)}, // the selected cell
        {0, "S_1", base},                       // record 1: odd
        {1, "S_1", l.grid.stripeColor()},       // record 2: striped
        {2, "cInvName", tip},                   // read-only field
        {2, "S_2", tip},                        // highlighted column
        {3, "S_1", QColor(Qt::red)},            // the window's own colour
    };
    // Each case checks the decided colour, then grabs the painted cell and samples pixel (2,2),
    // just inside its border.
    for (const Case &c : cases) {
        EXPECT_EQ(l.grid.cellBackground(l.at(c.row, c.field)), c.expected) << c.row << c.field;
        // What is painted is what the grid decides.
        const QRect r = l.grid.visualRect(l.at(c.row, c.field));
        const QImage image = l.grid.viewport()->grab(r).toImage();
        EXPECT_EQ(image.pixelColor(2, 2), c.expected) << c.row << c.field;
    }
}

TEST(DBGrid, TypingEditsAndEnterMovesToTheNextEditableColumn)
{
    ScriptedMessages messages;
    Lines l;
    ShowGrid(l.grid);
    ClickCell(l.grid, 0, l.grid.columnOf("cInvCode"));
    // Typing into a cell opens its editor directly.
    Type(l.grid, "男装");
    EXPECT_TRUE(Editing(l.grid));
    // Enter commits the editor into the field but leaves the record in edit state.
    Press(l.grid, Qt::Key_Return);
    EXPECT_FALSE(Editing(l.grid));
    EXPECT_EQ(l.ds["cInvCode"].asString(), "男装");
    EXPECT_EQ(l.ds.state(), TDataSet::State::Edit);
    EXPECT_EQ(l.grid.currentIndex().column(), l.grid.columnOf("S_1")) << "the read-only name is skipped";

    Type(l.grid, "5");
    // Tab also commits: S_1 of 5 plus S_2 of 2 gives a total of 7.
    Press(l.grid, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(l.ds["iNum"].asFloat(), 7.0);
    EXPECT_EQ(l.grid.currentIndex().column(), l.grid.columnOf("S_2"));

    // A value the field refuses keeps the editor open to be corrected.
    Type(l.grid, "x");
    Press(l.grid, Qt::Key_Return);
    EXPECT_TRUE(Editing(l.grid));
    EXPECT_TRUE(messages.last().contains("x"));
    Press(l.grid, Qt::Key_Escape); // first Esc: the cell
    EXPECT_FALSE(Editing(l.grid));
    EXPECT_EQ(l.ds.state(), TDataSet::State::Edit);
    Press(l.grid, Qt::Key_Escape); // second Esc: the record
    EXPECT_EQ(l.ds.state(), TDataSet::State::Browse);
    EXPECT_EQ(l.ds["cInvCode"].asString(), "A1");

    // Past the last editable column Enter goes to the next row.
    l.grid.setCurrentIndex(l.at(0, "bGift"));
    Press(l.grid, Qt::Key_Return);
    EXPECT_EQ(l.grid.currentIndex(), l.at(1, "cInvCode"));
    EXPECT_EQ(l.ds.recNo(), 2);
}

TEST(DBGrid, EnterOnTheLastRowAppendsWhenAllowed)
{
    Lines l(2);
    ShowGrid(l.grid);
    l.grid.setCurrentIndex(l.at(1, "bGift"));
    // On the last row's last column, Enter has no next row to go to.
    Press(l.grid, Qt::Key_Return);
    EXPECT_EQ(l.ds.recordCount(), 2) << "appending is off by default";

    l.grid.setAutoAppend(true);
    // With auto-append, Enter from the last column inserts a blank record and moves to its first
    // column.
    Press(l.grid, Qt::Key_Return);
    EXPECT_EQ(l.ds.recordCount(), 3);
    EXPECT_EQ(l.ds.state(), TDataSet::State::Insert);
    EXPECT_EQ(l.grid.currentIndex(), l.at(2, "cInvCode"));

    // A blank line left untouched goes away again.
    Press(l.grid, Qt::Key_Up);
    EXPECT_EQ(l.ds.recordCount(), 2);
    EXPECT_EQ(l.ds.state(), TDataSet::State::Browse);
    EXPECT_EQ(l.grid.currentIndex().row(), 1);

    // One typed into stays and is posted when left.
    Press(l.grid, Qt::Key_Down);
    Type(l.grid, "新款");
    Press(l.grid, Qt::Key_Return);
    Press(l.grid, Qt::Key_Up);
    EXPECT_EQ(l.ds.recordCount(), 3);
    EXPECT_EQ(l.ds.state(), TDataSet::State::Browse);
    EXPECT_EQ(l.ds.valueAt(2, 0).toString(), "新款");
}

TEST(DBGrid, ReadOnlyGridAndColumnsRefuseEditing)
{
    Lines l;
    ShowGrid(l.grid);
    // S_1 becomes read-only in the grid: double-clicking opens no editor and the column is painted
    // in the highlight colour.
    SetColumnsReadOnly(l.grid, {"S_1"}, true);
    DoubleClickCell(l.grid, 0, l.grid.columnOf("S_1"));
    EXPECT_FALSE(Editing(l.grid));
    EXPECT_EQ(l.grid.cellBackground(l.at(1, "S_1")), l.grid.highlightColor());

    DoubleClickCell(l.grid, 1, l.grid.columnOf("S_2"));
    EXPECT_TRUE(Editing(l.grid));
    Press(l.grid, Qt::Key_Escape);

    // A read-only grid ignores typing, yet Enter still moves, here onto the name column that
    // editing mode skips.
    l.grid.setReadOnly(true);
    l.grid.setCurrentIndex(l.at(1, "cInvCode"));
    Type(l.grid, "z");
    EXPECT_FALSE(Editing(l.grid));
    EXPECT_EQ(l.ds.state(), TDataSet::State::Browse);
    Press(l.grid, Qt::Key_Return); // still moves along the visible columns
    EXPECT_EQ(l.grid.currentIndex(), l.at(1, "cInvName"));
}

TEST(DBGrid, PickListAndEllipsisEditors)
{
    Lines l;
    ShowGrid(l.grid);
    // A pick list makes the editor a combo box showing up to 20 items.
    l.grid.setColumnPickList(l.grid.columnOf("cInvCode"), {"X1", "X2"});
    DoubleClickCell(l.grid, 0, l.grid.columnOf("cInvCode"));
    auto *combo = l.grid.viewport()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->maxVisibleItems(), 20);
    combo->setCurrentIndex(1);
    Press(l.grid, Qt::Key_Return);
    EXPECT_EQ(l.ds["cInvCode"].asString(), "X2");

    l.grid.setColumnPickList(l.grid.columnOf("cInvCode"), {});
    // With the pick list removed and the button on, the editor gains a tool button that emits
    // editButtonClicked with the row and field name.
    l.grid.setColumnButton(l.grid.columnOf("cInvCode"), true);
    QSignalSpy pressed(&l.grid, &TDBGrid::editButtonClicked);
    // The handler writes through the dataset while the editor is open.
    QObject::connect(&l.grid, &TDBGrid::editButtonClicked, &l.grid, [&](int, const QString &) {
        l.ds.edit();
        l.ds["cInvCode"].setValue("PICKED");
    });
    DoubleClickCell(l.grid, 2, l.grid.columnOf("cInvCode"));
    auto *button = l.grid.viewport()->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed.first().at(0).toInt(), 2);
    EXPECT_EQ(pressed.first().at(1).toString(), "cInvCode");
    Press(l.grid, Qt::Key_Return);
    EXPECT_EQ(l.ds.valueAt(2, 0).toString(), "PICKED") << "the editor shows what the picker wrote";

    l.grid.setCurrentIndex(l.at(3, "cInvCode"));
    // Ctrl+Enter on a cell of that column emits the same signal.
    Press(l.grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pressed.size(), 2);
}

TEST(DBGrid, BooleanCellsToggle)
{
    Lines l;
    ShowGrid(l.grid);
    const QRect r = l.grid.visualRect(l.at(0, "bGift"));
    // Row 0 is record 1, odd, so its flag starts false; a single click sets it and Space clears it
    // again.
    ClickCell(l.grid, 0, l.grid.columnOf("bGift"));
    EXPECT_TRUE(l.ds["bGift"].asBoolean());
    Press(l.grid, Qt::Key_Space);
    EXPECT_FALSE(l.ds["bGift"].asBoolean());
    (void)r;
}

TEST(DBGrid, TickStaysVisibleInWhiteOnGreyRows)
{
    // Lists paint their current row grey with white text; the tick must not turn white too.
    Lines l;
    ShowGrid(l.grid);
    l.grid.setCellStyleHook([](int, const TField &, TCellStyle &s) {
        s.background = TDBGrid::selectedCellColor();
        s.foreground = Qt::white;
    });
    // Counts the pixels with lightness below 60 in a row's check cell.
    auto darkPixels = [&](int row) {
        const QImage image = l.grid.viewport()->grab(l.grid.visualRect(l.at(row, "bGift"))).toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += image.pixelColor(x, y).lightness() < 60;
        return dark;
    };
    ASSERT_FALSE(l.ds.valueAt(0, l.ds.fieldByName("bGift").index()).toBool());
    ASSERT_TRUE(l.ds.valueAt(1, l.ds.fieldByName("bGift").index()).toBool());
    // Row 1 is ticked and row 0 is not, so the tick alone must add more than 5 dark pixels.
    EXPECT_GT(darkPixels(1), darkPixels(0) + 5);
}

TEST(DBGrid, InsertDeleteAndCopyKeys)
{
    ScriptedMessages messages;
    Lines l;
    ShowGrid(l.grid);
    l.grid.setCurrentIndex(l.at(1, "cInvCode"));
    Press(l.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(l.ds.recordCount(), 4) << "deleting is off by default";
    l.grid.setAllowDelete(true);
    // Once allowed, Ctrl+Delete asks for confirmation through the message service and deletes
    // record 2, moving A3 up to row 1.
    Press(l.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages.last(), "删除后不能恢复，您确实要删除当前行吗?");
    EXPECT_EQ(l.ds.recordCount(), 3);
    EXPECT_EQ(l.at(1, "cInvCode").data().toString(), "A3");

    l.grid.setCurrentIndex(l.at(1, "cInvName"));
    // Ctrl+C copies the current cell's display text.
    Press(l.grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "衬衫3");
    Press(l.grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(l.ds.recordCount(), 3) << "Ctrl+Insert copies, it does not insert";

    l.grid.setAllowInsert(true);
    // Insert opens a new record at the current position, so the current row stays 1; Esc then
    // discards it.
    Press(l.grid, Qt::Key_Insert);
    EXPECT_EQ(l.ds.state(), TDataSet::State::Insert);
    EXPECT_EQ(l.grid.currentIndex().row(), 1);
    Press(l.grid, Qt::Key_Escape);
    EXPECT_EQ(l.ds.recordCount(), 3);
}

TEST(DBGrid, ColumnWidthsAreSavedAndRestored)
{
    QTemporaryDir dir;
    const QString before = GridLayoutFile();
    // The layout file is redirected to a temporary directory and set back at the end, so the
    // shared setting is unchanged afterwards.
    SetGridLayoutFile(dir.filePath("vexafz.ini"));
    {
        Lines l;
        ShowGrid(l.grid);
        l.grid.horizontalHeader()->resizeSection(l.grid.columnOf("S_1"), 77);
        // Widths are stored under a form name: restoring another name leaves the defaults, the
        // same name brings back 77.
        l.grid.saveColumnWidths("frmSell");
    }
    Lines l;
    ShowGrid(l.grid);
    l.grid.restoreColumnWidths("frmOther");
    EXPECT_NE(l.grid.columnWidth(l.grid.columnOf("S_1")), 77);
    l.grid.restoreColumnWidths("frmSell");
    EXPECT_EQ(l.grid.columnWidth(l.grid.columnOf("S_1")), 77);
    SetGridLayoutFile(before);
}

TEST(GridSetup, ColumnsFromAColumnTable)
{
    Lines l;
    // Columns are listed by field, title and width with optional flags; S_2 is marked invisible
    // and bGift is not listed, so both end up hidden.
    const TFieldArr arr{{"cInvCode", "款号", 90, true, true},
                        {"cInvName", "名称", 60, true, false, true},
                        {"S_1", "尺码|S", 40},
                        {"S_2", "尺码|M", 40, false},
                        {"iNum", "尺码|合计", 50, true, false, true}};
    SetupGridColumns(l.grid, arr, false, false);
    ShowGrid(l.grid, 600, 200);
    EXPECT_EQ(l.grid.visibleColumns(), QList<int>({0, 1, 2, 4})) << "unlisted and invisible columns are hidden";
    EXPECT_EQ(l.grid.columnTitle(0), "款号");
    EXPECT_EQ(l.grid.columnWidth(0), 90);
    EXPECT_TRUE(l.grid.column("cInvCode").button);
    EXPECT_TRUE(l.grid.column("cInvName").highlight);
    EXPECT_TRUE(l.grid.titleButtons());
    EXPECT_TRUE(l.grid.sortLocal());

    l.grid.horizontalHeader()->resizeSection(0, 120);
    // With the third argument set, the current widths are kept instead of the table's.
    SetupGridColumns(l.grid, arr, true, false);
    EXPECT_EQ(l.grid.columnWidth(0), 120) << "keep widths";

    // With the fourth argument set, the visible columns are fitted to the viewport width,
    // stretching past the table's widths, and fitted again after a resize.
    SetupGridColumns(l.grid, arr, false, true);
    int total = 0;
    for (int c : l.grid.visibleColumns())
        total += l.grid.columnWidth(c);
    EXPECT_EQ(total, l.grid.viewport()->width());
    EXPECT_GT(l.grid.columnWidth(0), 90);
    l.grid.resize(800, 200);
    QApplication::processEvents();
    total = 0;
    for (int c : l.grid.visibleColumns())
        total += l.grid.columnWidth(c);
    EXPECT_EQ(total, l.grid.viewport()->width()) << "fitted again after a resize";
}

TEST(GridSetup, ColumnsHiddenByTheFieldVisibilitySettingsStayHidden)
{
    // The administrator hides the cost columns of the stock window from the other operators;
    // a window that sets its columns up afterwards must not show them again.
    TestAccountSet set;
    auto stock = set.op().QueryData("select 'K1' as cInvCode, 10.0 as iPrice, 6.0 as icPrice, 60.0 as icMoney");
    // The field visibility settings for realtimestock hide the cost columns for this user before
    // the grid sees the dataset.
    set.op().ApplyFieldVisibility(*stock, "realtimestock");
    TDBGrid grid;
    grid.setDataSet(stock.get());
    SetupGridColumns(grid,
                     {{"cInvCode", "款号", 80}, {"iPrice", "吊牌价", 60}, {"icPrice", "成本价", 60},
                      {"icMoney", "成本金额", 60}},
                     false, false);
    // SetupGridColumns lists all four fields but keeps the two hidden ones hidden.
    EXPECT_EQ(grid.visibleColumns(), QList<int>({grid.columnOf("cInvCode"), grid.columnOf("iPrice")}));
    grid.setColumnVisible(grid.columnOf("icPrice"), true); // a window may still show one on purpose
    EXPECT_TRUE(grid.columnVisible(grid.columnOf("icPrice")));
}

TEST(DBGrid, InputMethodTextStartsEditing)
{
    Lines l;
    ShowGrid(l.grid);
    ClickCell(l.grid, 1, l.grid.columnOf("cInvCode"));
    // A preedit event comes first, then a commit event; the committed text starts the editor and
    // reaches the field on Enter.
    QInputMethodEvent composing("nan", {});
    QApplication::sendEvent(Focused(&l.grid), &composing);
    QInputMethodEvent commit;
    commit.setCommitString("男装");
    QApplication::sendEvent(Focused(&l.grid), &commit);
    EXPECT_TRUE(Editing(l.grid));
    Press(l.grid, Qt::Key_Return);
    EXPECT_EQ(l.ds["cInvCode"].asString(), "男装");
}
