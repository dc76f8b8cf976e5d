/*
 * Lists database repair tools from one static table. Each entry holds a name, a description, a
 * confirmation question and a TOpData member to call. The list rows are added in table order and
 * never reordered, so currentRow doubles as the table index. Choosing a row shows its description;
 * "执行" asks the question with Cancel as the default and then calls the member on OpData() inside
 * RunGuarded.
 */
#include "gui/data/BugFix.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
struct RepairTool {
    QString name;
    QString description;
    QString question;   // asked before it runs, 取消 as the default
    // A pointer to a TOpData member that takes no arguments. runSelected calls it on the object
    // OpData() returns.
    void (TOpData::*run)();
};

const QList<RepairTool> &RepairTools()
{
    // The function-local static is built once, on the first call, and later calls return the same
    // list.
    static const QList<RepairTool> tools = {
        {QStringLiteral("以现有成本价填充以往输入单据成本价"),
         QStringLiteral("有些用户在建立期初数据时未输入成本价，过一段时间后，又输入了成本价，想计算毛利润，但以前的单据因为没有成本价"
                        "而造成毛利润计算不完整。此功能将以前输入的所有单据以目前基础资料中的成本价进行填充。注意：此功能将修改所有以前"
                        "输入的销售单的成本价，如果是部分修改，不适用此功能！"),
         QStringLiteral("此功能将以货品资料中目前的成本价改写以前所有销售单和销售退货单的成本价，改写后不能恢复。\n"
                        "您确实要执行吗？"),
         &TOpData::FillCostPricesFromItems},
        {QStringLiteral("VIP用户输入错误"),
         QStringLiteral("早期版本中没有VIP用户基础资料，自5.0.1130版开始有此功能，但部分用户使用时出现TablesID.TableName不能包含Null值"
                        "错误，此实用程序用于修复此问题。"),
         QStringLiteral("此功能将检查并修复VIP用户的编号计数器。您确实要执行吗？"),
         &TOpData::RepairVIPKeyCounter},
    };
    return tools;
}
} // namespace

TfrmBugFix::TfrmBugFix(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("实用工具程序"));
    auto *toolsBox = new QGroupBox(QStringLiteral("功能项目"), this);
    m_tools = new QListWidget(toolsBox);
    for (const RepairTool &tool : RepairTools())
        m_tools->addItem(tool.name);
    // Two short names: the room goes to the description, whose warning comes last.
    m_tools->setFixedHeight(m_tools->sizeHintForRow(0) * (m_tools->count() + 1) + 2 * m_tools->frameWidth());
    (new QVBoxLayout(toolsBox))->addWidget(m_tools);

    auto *descriptionBox = new QGroupBox(QStringLiteral("功能项目说明"), this);
    m_description = new QPlainTextEdit(descriptionBox);
    m_description->setReadOnly(true);
    (new QVBoxLayout(descriptionBox))->addWidget(m_description);

    m_run = new QPushButton(QStringLiteral("执行"), this);
    m_close = new QPushButton(QStringLiteral("退出"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_run);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolsBox);
    layout->addWidget(descriptionBox, 1);
    layout->addLayout(buttons);
    resize(480, 400);

    // Connected before the first row is selected, so selecting it fires showDescription and the
    // first description appears on opening.
    connect(m_tools, &QListWidget::currentRowChanged, this, &TfrmBugFix::showDescription);
    connect(m_run, &QPushButton::clicked, this, &TfrmBugFix::runSelected);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    m_tools->setCurrentRow(0);
}

void TfrmBugFix::showDescription()
{
    const int row = m_tools->currentRow();
    // Row -1, meaning nothing selected, clears the text instead of indexing the table.
    m_description->setPlainText(row >= 0 ? RepairTools().at(row).description : QString());
}

void TfrmBugFix::runSelected()
{
    const int row = m_tools->currentRow();
    if (row < 0)
        return;
    const RepairTool &tool = RepairTools().at(row);
    // Nothing runs unless the user confirms, and Cancel is the answer preselected.
    if (!ConfirmOkCancel(tool.question, DefaultAnswer::Cancel))
        return;
    // The chosen member runs on the object OpData() returns, and RunGuarded wraps the call.
    RunGuarded([&] { (OpData().*tool.run)(); });
}
