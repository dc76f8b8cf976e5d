/*
 * Runs the barcode tab of the bill window, for layouts that enable barcode entry. A code from the
 * box goes to scanIntoLines. If no bill is being edited, scanIntoLines may first start a new one;
 * it then checks the discount, decodes the code into the lines, and reports the result beside the
 * box. While a decode is running, m_scanning is set. Codes that arrive during that time, including
 * codes that askDuringEntry catches while a question is open, are queued in m_pendingScans and
 * replayed in order once the current scan finishes.
 */
#include "gui/bills/BillWindow.h"
#include "core/bills/BarcodeDecode.h"
#include "core/bills/BarcodeRule.h"
#include "core/bills/BillLines.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "gui/bills/BarcodeEntryPage.h"
#include "gui/bills/ScanKeyCatcher.h"
#include "gui/widgets/DBGrid.h"

#include <QAction>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabWidget>

#include <utility>

// The "扫描输入" page of the bill window: a scan adds one piece, says what it did beside the box,
// and never loses a code to a question it raised.

void TfrmBill::buildBarcodePage()
{
    // A layout without barcode entry gets no tab, so m_scanPage stays null and scanIntoLines
    // refuses every code.
    if (!m_layout.barcodeEntry)
        return;
    m_scanPage = new TBarcodeEntryPage(m_layout.discountBox, this);
    m_tabs->addTab(m_scanPage, QStringLiteral("扫描输入"));
    connect(m_scanPage->box(), &TBarcodeBox::codeEntered, this, [this](const QString &code) { scanIntoLines(code); });
    // The discount box exists only when the layout asks for it. The text is checked as soon as
    // editing ends, and an empty box counts as valid.
    if (QLineEdit *discount = m_scanPage->discountBox())
        connect(discount, &QLineEdit::editingFinished, this, [this, discount] {
            if (!discount->text().trimmed().isEmpty() && !ParseDiscount(discount->text()))
                m_scanPage->showRefused(kDiscountHint);
            else
                m_scanPage->clearMessage();
        });
    // Ctrl+B switches to the scan tab and puts the cursor in the barcode box.
    auto *toBarcode = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this);
    connect(toBarcode, &QShortcut::activated, this, [this] {
        m_tabs->setCurrentWidget(m_scanPage);
        m_scanPage->box()->setFocus();
    });
}

bool TfrmBill::scanAllowed() const
{
    // Outside editing, a scan is allowed only on a till-style layout, and only while "add" is
    // enabled.
    return m_editing || (m_layout.scanStartsNewBill && acAdd && acAdd->isEnabled());
}

bool TfrmBill::scanIntoLines(const QString &code)
{
    if (!m_scanPage)
        return false;
    // A code that arrives while a scan's question is up waits for the answer.
    if (m_scanning) {
        // The queued code is replayed at the end of the scan that is running, so codes are never
        // lost and never processed twice at once.
        m_pendingScans << code;
        return false;
    }
    if (!m_editing) {
        if (!scanAllowed())
            return false;
        // newBill may decline, for example over an unsaved bill. The m_editing check after it
        // catches that case.
        newBill();
        if (!m_editing)
            return false;
        m_scanPage->box()->setFocus();
    }
    // Any cell the user is typing in is committed first, so the decoded piece lands on settled
    // lines.
    commitTyping();
    QString discount;
    if (QLineEdit *box = m_scanPage->discountBox()) {
        discount = box->text().trimmed();
        // A discount the parser rejects stops the scan before anything is decoded, and the code is
        // dropped.
        if (!discount.isEmpty() && !ParseDiscount(discount)) {
            m_scanPage->showRefused(kDiscountHint);
            return false;
        }
    }
    TBarcodeScan scan;
    {
        // The rollback clears m_scanning when this block ends, even if the decode throws, so the
        // queue cannot get stuck.
        QScopedValueRollback<bool> scanning(m_scanning, true);
        auto decode = [&] {
            return RunGuarded([&] { scan = DecodeBarcodeToLine(CurrentBarcodeRule(), OpData(), m_doc->lines(), code, discount); });
        };
        // A style no item has yet: the window that can create items offers to, then the code is read again.
        if (decode() && scan.status == TBarcodeScan::Status::UnknownStyle && m_doc->onUnknownStyle
            && m_doc->onUnknownStyle(scan.style) && InventoryExists(OpData(), scan.style))
            decode();
    }
    if (scan.ok())
        m_scanPage->showTaken(QStringLiteral("已录入：%1 %2 %3 %4").arg(scan.style, scan.styleName, scan.colorName, scan.sizeName));
    else
        m_scanPage->showRefused(scan.message.isEmpty() ? QStringLiteral("未录入：") + code : scan.message);
    DBGridEh1->viewport()->update();
    // std::exchange empties the queue before the replay, so codes queued during the replay start a
    // fresh queue rather than being read twice.
    for (const QString &next : std::exchange(m_pendingScans, {}))
        scanIntoLines(next);
    return scan.ok();
}

bool TfrmBill::askDuringEntry(const QString &text, DefaultAnswer answer)
{
    // Outside a scan, a question is asked in the ordinary way with the caller's default answer.
    if (!m_scanning)
        return QuestionYesNo(text, answer);
    bool yes = false;
    QString unfinished;
    {
        TScanKeyCatcher catcher;
        // The default is forced to Cancel during a scan, so a scanner's trailing Enter cannot
        // answer Yes. The catcher collects whole codes that were typed while the question was
        // open.
        yes = QuestionYesNo(text, DefaultAnswer::Cancel);
        m_pendingScans << catcher.codes();
        unfinished = catcher.unfinished();
    }
    // A code that was half-typed when the question closed goes back into the box, so the scanner's
    // remaining keys complete it.
    if (m_scanPage && !unfinished.isEmpty()) {
        m_scanPage->box()->setText(unfinished);
        m_scanPage->box()->setFocus();
    }
    return yes;
}

