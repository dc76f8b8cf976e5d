/*
 * A dialog that chooses which styles, colours and sizes get barcode labels and how many copies
 * each gets, then previews, prints or exports them as PDF. The style list is checkable, while the
 * colour and size lists show only the current style. Each style's choice lives in m_choices. A
 * choice is loaded on first use with every colour and size of the style's groups, and keepChoice
 * saves it back whenever ticks or the copy count change or another style is selected. plan turns
 * the checked styles' choices into requests for PlanLabels, and the summary line, preview, print
 * and PDF export all work from that plan. m_filling marks the times the dialog fills the lists
 * itself.
 */
#include "gui/bills/BarcodeLabelsDialog.h"
#include "core/masterdata/ItemStore.h"
#include "core/bills/BarcodeRule.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/Config.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QListWidget *CheckList(const char *name)
{
    auto *list = new QListWidget;
    list->setObjectName(QLatin1String(name));
    list->setMinimumWidth(120);
    return list;
}

QListWidgetItem *CheckItem(QListWidget *list, const QString &text, const QVariant &key, bool checked)
{
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // The key rides in UserRole: a style code in the style list, or an id in the colour and size
    // lists. Checked and showStyle read it back from there.
    item->setData(Qt::UserRole, key);
    return item;
}

QList<int> Checked(const QListWidget *list)
{
    QList<int> keys;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            keys << list->item(i)->data(Qt::UserRole).toInt();
    return keys;
}

// The colours of a style's colour group and the sizes of its size group (else the default one).
void GroupsOf(const QString &style, KeyItemList &colors, KeyItemList &sizes)
{
    TOpData &op = OpData();
    auto item = op.QueryDataParams(QStringLiteral("select InventoryID,SizeGID from Inventory where cInvCode=?"), {style});
    // An unknown style code leaves both lists empty, which plan then reports as a style with no
    // colours.
    if (item->isEmpty())
        return;
    item->first();
    auto c = op.QueryDataParams(QStringLiteral("select t1.ColorID,t1.Name from Color t1 inner join ColorGroup t2 on"
                                               " t1.ColorID=t2.ColorID where t2.InventoryID=? order by t1.Name"),
                                {item->field(0)->asInteger()});
    for (c->first(); !c->eof(); c->next())
        colors << KeyItem{c->field(1)->asString(), c->field(0)->asInteger()};
    int group = item->field(1)->asInteger();
    // A size group of 0, or one no longer present in SizeG, falls back to the default size group.
    if (group == 0 || op.ScalarInt(QStringLiteral("select count(*) from SizeG where SizeGID=?"), {group}) == 0)
        group = TItemStore(op).GetDefaultSizeGroup();
    KeyItemList all;
    op.LoadSizeObjects(all);
    const QList<int> members = TItemStore(op).GetSizeGroupSizes(group);
    // Sizes keep the order that LoadSizeObjects gives and are filtered to the group's members.
    for (const KeyItem &s : std::as_const(all))
        if (members.contains(s.key))
            sizes << s;
}

} // namespace

TfrmBarcodeLabels::TfrmBarcodeLabels(const QStringList &styles, const QString &current, QWidget *parent)
    : QDialog(parent), m_styles(CheckList("lbStyles")), m_colors(CheckList("lbColors")), m_sizes(CheckList("lbSizes")),
      m_copies(new QSpinBox), m_stock(new QComboBox), m_summary(new QLabel)
{
    setObjectName(QStringLiteral("TfrmBarcodeLabels"));
    setWindowTitle(QStringLiteral("打印条码"));
    auto names = OpData().QueryData(QStringLiteral("select cInvCode,cInvName from Inventory"));
    QHash<QString, QString> nameOf;
    for (names->first(); !names->eof(); names->next())
        nameOf.insert(names->field(0)->asString().toCaseFolded(), names->field(1)->asString());
    QListWidgetItem *start = nullptr;
    for (const QString &style : styles) {
        // Only the style matching current starts ticked and becomes the start row; all other
        // styles start unticked.
        const bool isCurrent = style.compare(current, Qt::CaseInsensitive) == 0;
        QListWidgetItem *item =
            CheckItem(m_styles, style + QStringLiteral("  ") + nameOf.value(style.toCaseFolded()), style, isCurrent);
        if (isCurrent)
            start = item;
    }
    m_styles->setMinimumWidth(220);
    m_copies->setObjectName(QStringLiteral("edtCopies"));
    m_copies->setRange(1, 999);
    m_copies->setToolTip(QStringLiteral("每个颜色、尺码打印的张数"));
    m_stock->setObjectName(QStringLiteral("cbStock"));
    // Each entry's data is the stock enum as an int, which stock() converts back.
    m_stock->addItem(QStringLiteral("A4标签纸（每页3×8张，70×37毫米）"), int(TLabelStock::Sheet));
    m_stock->addItem(QStringLiteral("卷筒标签（50×30毫米，每张一页）"), int(TLabelStock::Roll));
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("款式（勾选要打印的）")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("颜色")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("尺码")), 0, 2);
    grid->addWidget(m_styles, 1, 0);
    grid->addWidget(m_colors, 1, 1);
    grid->addWidget(m_sizes, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("每个颜色尺码打印")));
    options->addWidget(m_copies);
    options->addWidget(new QLabel(QStringLiteral("张")));
    options->addSpacing(24);
    options->addWidget(new QLabel(QStringLiteral("标签：")));
    options->addWidget(m_stock);
    options->addStretch(1);

    auto *buttons = new QDialogButtonBox;
    QPushButton *previewButton = buttons->addButton(QStringLiteral("预览"), QDialogButtonBox::ActionRole);
    previewButton->setObjectName(QStringLiteral("btnPreview"));
    QPushButton *printButton = buttons->addButton(QStringLiteral("打印"), QDialogButtonBox::ActionRole);
    printButton->setObjectName(QStringLiteral("btnPrint"));
    QPushButton *pdfButton = buttons->addButton(QStringLiteral("导出PDF"), QDialogButtonBox::ActionRole);
    pdfButton->setObjectName(QStringLiteral("btnPdf"));
    QPushButton *close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {previewButton, printButton, pdfButton, close})
        b->setAutoDefault(false);
    // No button is auto-default and Preview is the default, so Enter in the dialog opens the
    // preview.
    previewButton->setDefault(true);
    connect(previewButton, &QPushButton::clicked, this, &TfrmBarcodeLabels::preview);
    connect(printButton, &QPushButton::clicked, this, &TfrmBarcodeLabels::printNow);
    connect(pdfButton, &QPushButton::clicked, this, &TfrmBarcodeLabels::exportPdf);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(options);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);
    resize(720, 480);

    // keepChoice runs while m_shown still names the style being left, so that style's ticks are
    // saved before showStyle replaces the lists.
    connect(m_styles, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        keepChoice();
        showStyle(item);
    });
    for (QListWidget *list : {m_styles, m_colors, m_sizes})
        connect(list, &QListWidget::itemChanged, this, [this] {
            // Tick changes caused by showStyle filling the lists are ignored, so the stored choice
            // is not overwritten during the fill.
            if (m_filling)
                return;
            keepChoice();
            updateSummary();
        });
    connect(m_copies, &QSpinBox::valueChanged, this, [this] {
        keepChoice();
        updateSummary();
    });
    // The connections are made first, so selecting the start row already fills the colour and size
    // lists through showStyle. With no matching style, the first row is shown instead.
    if (start)
        m_styles->setCurrentItem(start);
    else if (m_styles->count() > 0)
        m_styles->setCurrentRow(0);
    updateSummary();
}

TLabelStock TfrmBarcodeLabels::stock() const { return TLabelStock(m_stock->currentData().toInt()); }

TfrmBarcodeLabels::Choice &TfrmBarcodeLabels::choiceOf(const QString &style)
{
    // operator[] adds a default Choice the first time a style is named.
    Choice &c = m_choices[style];
    // On first use the choice is filled with every colour and every size of the style's groups, so
    // a style ticked without being opened prints all its combinations.
    if (!c.loaded) {
        KeyItemList colors, sizes;
        GroupsOf(style, colors, sizes);
        for (const KeyItem &k : std::as_const(colors))
            c.colors << k.key;
        for (const KeyItem &k : std::as_const(sizes))
            c.sizes << k.key;
        c.loaded = true;
    }
    return c;
}

void TfrmBarcodeLabels::showStyle(QListWidgetItem *item)
{
    // m_filling stays set through the whole fill, including setValue on the copies box, so
    // keepChoice ignores the changes this makes.
    m_filling = true;
    m_colors->clear();
    m_sizes->clear();
    m_shown.clear();
    if (item) {
        m_shown = item->data(Qt::UserRole).toString();
        RunGuarded([&] {
            // choiceOf keeps only keys, so GroupsOf is read again here for the texts to show.
            const Choice &c = choiceOf(m_shown);
            KeyItemList colors, sizes;
            GroupsOf(m_shown, colors, sizes);
            for (const KeyItem &k : std::as_const(colors))
                CheckItem(m_colors, k.text, k.key, c.colors.contains(k.key));
            for (const KeyItem &k : std::as_const(sizes))
                CheckItem(m_sizes, k.text, k.key, c.sizes.contains(k.key));
            m_copies->setValue(c.copies);
        });
    }
    m_filling = false;
}

void TfrmBarcodeLabels::keepChoice()
{
    // With no style shown, the lists are empty and belong to no style.
    if (m_filling || m_shown.isEmpty())
        return;
    Choice &c = choiceOf(m_shown);
    c.colors = Checked(m_colors);
    c.sizes = Checked(m_sizes);
    c.copies = m_copies->value();
}

TLabelPlan TfrmBarcodeLabels::plan()
{
    // The shown style's on-screen ticks are saved first so that the plan matches what the user
    // sees.
    keepChoice();
    QList<TLabelRequest> requests;
    QStringList unchosen;
    for (int i = 0; i < m_styles->count(); ++i) {
        const QListWidgetItem *item = m_styles->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString style = item->data(Qt::UserRole).toString();
        const Choice &c = choiceOf(style);
        // A style with no colour or no size chosen is reported as a problem and left out. When
        // both are empty, the message names the colours.
        if (c.colors.isEmpty() || c.sizes.isEmpty()) {
            unchosen << QStringLiteral("款号“%1”没有可打印的%2").arg(style, c.colors.isEmpty() ? QStringLiteral("颜色")
                                                                                            : QStringLiteral("尺码"));
            continue;
        }
        requests << TLabelRequest{style, c.colors, c.sizes, c.copies};
    }
    TLabelPlan p = PlanLabels(CurrentBarcodeRule(), OpData(), requests);
    // The dialog's own problems are placed ahead of those that PlanLabels found.
    p.problems = unchosen + p.problems;
    return p;
}

void TfrmBarcodeLabels::updateSummary()
{
    RunGuarded([this] {
        const TLabelPlan p = plan();
        QString text = QStringLiteral("共 %1 张标签。").arg(p.labels.size());
        if (!p.problems.isEmpty()) {
            // Example: with five problems, the first three are joined by "；" and followed by "……等
            // 5 项".
            text += QStringLiteral("以下不能打印：") + p.problems.mid(0, 3).join(QStringLiteral("；"));
            if (p.problems.size() > 3)
                text += QStringLiteral("……等 %1 项").arg(p.problems.size());
        }
        m_summary->setText(text);
        // The text turns red only when something cannot be printed, and the colour is cleared
        // again otherwise.
        m_summary->setStyleSheet(p.problems.isEmpty() ? QString() : QStringLiteral("color: #c01c28"));
    });
}

QList<TBarcodeLabel> TfrmBarcodeLabels::labelsToPrint()
{
    const TLabelPlan p = plan();
    // The message is shown here, so callers only need to stop when the list is empty.
    if (p.labels.isEmpty())
        ShowInfo(QStringLiteral("没有可打印的标签，请勾选款式、颜色和尺码。"));
    return p.labels;
}

void TfrmBarcodeLabels::preview()
{
    RunGuarded([this] {
        const QList<TBarcodeLabel> labels = labelsToPrint();
        if (labels.isEmpty())
            return;
        QPrinter printer(QPrinter::HighResolution);
        SetUpLabelPrinter(printer, stock());
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("打印预览"));
        const TLabelStock s = stock();
        // The preview may ask to paint more than once, and each time it paints the same list. The
        // list is captured by reference and stays valid because exec returns before this scope
        // ends.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [&](QPrinter *target) { PrintBarcodeLabels(*target, labels, s); });
        dialog.resize(900, 700);
        dialog.exec();
    });
}

void TfrmBarcodeLabels::printNow()
{
    RunGuarded([this] {
        const QList<TBarcodeLabel> labels = labelsToPrint();
        if (labels.isEmpty())
            return;
        QPrinter printer(QPrinter::HighResolution);
        SetUpLabelPrinter(printer, stock());
        QPrintDialog dialog(&printer, this);
        // Cancelling the print dialog prints nothing. The stock is then read again for the actual
        // print.
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (!PrintBarcodeLabels(printer, labels, stock()))
            ShowInfo(QStringLiteral("打印机无法打开，标签没有打印。"));
    });
}

bool TfrmBarcodeLabels::writePdf(const QString &path)
{
    const QList<TBarcodeLabel> labels = labelsToPrint();
    if (labels.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The PDF file is named before the page is set up. If it cannot be opened for writing, the
    // painter does not start and the path is reported.
    printer.setOutputFileName(path);
    SetUpLabelPrinter(printer, stock());
    if (!PrintBarcodeLabels(printer, labels, stock())) {
        ShowInfo(QStringLiteral("无法写入文件：") + path);
        return false;
    }
    return true;
}

bool TfrmBarcodeLabels::exportPdf()
{
    bool written = false;
    RunGuarded([&] {
        const std::optional<QString> file = Messages().saveFileName(
            QStringLiteral("导出PDF"), AppDataPath() + QStringLiteral("条码标签.pdf"), QStringLiteral("PDF文件(*.pdf)"),
            QStringLiteral("pdf"));
        // A cancelled dialog or an empty name writes nothing, so the result stays false.
        if (!file || file->isEmpty())
            return;
        written = writePdf(*file);
    });
    // True only when a PDF file was written.
    return written;
}
