/*
 * Builds a check-box dialog of every colour from LoadColorObjects, ticks those whose names appear
 * in the caller's comma-separated text, and reads back the ticked names and keys in load order.
 * Each box carries its key and name as dynamic properties, so chosenNames and chosenIds need no
 * lookup into the colour list.
 */
#include "gui/masterdata/SelColor.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kColumns = 4;
}

TfrmSelColor::TfrmSelColor(const QString &ticked, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSelColor"));
    setWindowTitle(QStringLiteral("请选择颜色"));
    // SkipEmptyParts drops the blanks left by doubled or trailing commas, so "A,,B," yields A and
    // B. Names are matched exactly, with no trimming.
    const QStringList names = ticked.split(QLatin1Char(','), Qt::SkipEmptyParts);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    KeyItemList colors;
    OpData().LoadColorObjects(colors);
    // Filled column by column, as a check list in columns reads.
    const int rows = (int(colors.size()) + kColumns - 1) / kColumns;
    for (int i = 0; i < colors.size(); ++i) {
        auto *box = new QCheckBox(colors.at(i).text);
        box->setProperty("colorId", colors.at(i).key);
        box->setProperty("colorName", colors.at(i).text); // the text may gain a "&" shortcut mark
        box->setChecked(names.contains(colors.at(i).text));
        // The rows test avoids dividing by zero, although with no colours the loop does not run at
        // all.
        grid->addWidget(box, rows ? i % rows : 0, rows ? i / rows : 0);
        m_boxes << box;
    }
    auto *inner = new QWidget;
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->addLayout(grid);
    innerLayout->addStretch(1);
    if (colors.isEmpty())
        innerLayout->insertWidget(0, new QLabel(QStringLiteral("还没有颜色，请先用“新增颜色”添加。")));
    auto *scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    // Height is 140 plus 30 per row, capped at 520 and raised to at least 200, so 3 rows give 230.
    // Width is at least 420.
    const int height = std::min(80 + rows * 30 + 60, 520);
    resize(std::max(420, inner->sizeHint().width() + 40), std::max(200, height));
}

QStringList TfrmSelColor::chosenNames() const
{
    QStringList names;
    for (const QCheckBox *box : m_boxes)
        if (box->isChecked())
            names << box->property("colorName").toString();
    return names;
}

QList<int> TfrmSelColor::chosenIds() const
{
    QList<int> ids;
    for (const QCheckBox *box : m_boxes)
        if (box->isChecked())
            ids << box->property("colorId").toInt();
    return ids;
}
