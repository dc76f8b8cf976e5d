/*
 * Builds the console, a dark side list of pages beside a stacked widget with one scrollable page
 * per function area. buildEntries first collects every area's console entries; buildPage then
 * shows each page's button entries as large picture tiles and the rest as links in a three-column
 * card. Each entry widget is recorded in m_entryWidgets by caption. refreshAvailability uses that
 * map on construction and on every show to tint icons, set tooltips and restyle tiles from the
 * runner's availability and the current user's rights. Clicks go through runEntry, which runs the
 * entry's id with the top-level window as owner.
 */
#include "gui/shell/Navigation.h"
#include "gui/shell/NavigationLink.h"
#include "gui/widgets/TileIcons.h"
#include "core/foundation/AppContext.h"
#include "core/shell/UserInfo.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Tooltip for entries the user lacks the right to; entries the runner does not know get
// kLaterVersionText instead.
const QString kNoRightTip = QStringLiteral("您没有使用此功能的权限，请与系统管理员联系");
const QColor kUnavailableColor(0xb4, 0xbd, 0xc8);

// One console page: its area, the name shown in the list (also the key entries and list rows are
// matched by), a subtitle, the glyph for TileIcon and an accent colour.
struct PageStyle {
    FunctionArea area;
    QString name;
    QString subtitle;
    QString glyph;
    QColor color;
};

// Built once; its order is the order of the list rows and the stacked pages, so one row index
// serves both.
const QList<PageStyle> &Pages()
{
    static const QList<PageStyle> pages = {
        {FunctionArea::MasterData, QStringLiteral("基础资料"), QStringLiteral("往来单位、货品、仓库与人员等基础信息"), QStringLiteral("view-app-grid-symbolic"), QColor(0x5b, 0x6c, 0xf0)},
        {FunctionArea::Purchase, QStringLiteral("采购管理"), QStringLiteral("采购入库、采购退货与付款"), QStringLiteral("package-x-generic-symbolic"), QColor(0x16, 0x9c, 0x88)},
        {FunctionArea::Sales, QStringLiteral("销售管理"), QStringLiteral("销售开单、收款、退货与销售分析"), QStringLiteral("document-send-symbolic"), QColor(0xe8, 0x66, 0x3d)},
        {FunctionArea::Stock, QStringLiteral("库存管理"), QStringLiteral("仓库调拨、盘点与库存查询"), QStringLiteral("drive-multidisk-symbolic"), QColor(0x2f, 0x80, 0xed)},
        {FunctionArea::Finance, QStringLiteral("财务管理"), QStringLiteral("银行存取款、费用开支与其它收入"), QStringLiteral("¥"), QColor(0xc8, 0x8a, 0x12)},
        {FunctionArea::System, QStringLiteral("系统管理"), QStringLiteral("操作员、密码与帐套备份"), QStringLiteral("preferences-system-symbolic"), QColor(0x5f, 0x6f, 0x86)},
    };
    return pages;
}

// Matches by displayed name; an unknown name falls back to the first page, so callers always get a
// valid reference.
const PageStyle &PageOf(const QString &name)
{
    for (const PageStyle &p : Pages())
        if (p.name == name)
            return p;
    return Pages().first();
}

// Same lookup by area, with the same fallback to the first page.
const PageStyle &PageOf(FunctionArea area)
{
    for (const PageStyle &p : Pages())
        if (p.area == area)
            return p;
    return Pages().first();
}

// The page list: an icon tile and the page name; the chosen page on an accent bar.
class PageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every row gets the same fixed size, whatever its text.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {168, 48}; }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The card is inset from the row, 10 px at each side and 4 px at top and bottom, so a
        // 168x48 row gives a 148x40 card.
        const QRectF r = QRectF(option.rect).adjusted(10, 4, -10, -4);
        const bool selected = option.state & QStyle::State_Selected;
        const bool hover = option.state & QStyle::State_MouseOver;
        if (selected || hover) {
            QPainterPath path;
            path.addRoundedRect(r, 8, 8);
            // The selected row gets the solid accent; a hovered row gets only a faint translucent
            // white.
            p->fillPath(path, selected ? QColor(0x2f, 0x80, 0xed) : QColor(255, 255, 255, 28));
        }
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(QColor(255, 255, 255, 170), 1.5, Qt::DotLine));
            p->drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
        }
        // The page is found from the item text, so list texts must equal PageStyle names or the
        // first page's style is used.
        const PageStyle &page = PageOf(index.data().toString());
        // On the selected row the tile is translucent white so it stands on the accent fill;
        // otherwise it uses the page colour.
        const QPixmap icon = TileIcon(page.glyph, selected ? QColor(255, 255, 255, 60) : page.color, 26);
        // The icon is 26 px, so subtracting 13 centres it vertically.
        p->drawPixmap(QPointF(r.left() + 10, r.center().y() - 13), icon);
        QFont f = option.font;
        f.setPixelSize(14);
        f.setBold(selected);
        p->setFont(f);
        p->setPen(selected ? Qt::white : QColor(0xd5, 0xde, 0xea));
        // The text starts 46 px in, past the 10 px offset, the 26 px icon and a 10 px gap.
        p->drawText(r.adjusted(46, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        p->restore();
    }
};

QLabel *SectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The object name ties the label to the navSection rule in the console style.
    label->setObjectName(QStringLiteral("navSection"));
    return label;
}

// The rules key on object names and on the dynamic properties navTile, unavailable and navLink set
// in this file. Changing a property at run time takes a repolish before its rule applies.
const char *kConsoleStyle = R"(
TfrmNavigation { background: #f4f6f9; }
QFrame#navSide { background: #1f2f46; }
QLabel#navBrand { color: #ffffff; font-size: 17px; font-weight: bold; }
QLabel#navBrandSub { color: #8fa3bf; font-size: 12px; }
QListWidget#navPages { background: transparent; border: none; outline: none; }
QWidget#navPage { background: #f4f6f9; }
QScrollArea { border: none; background: #f4f6f9; }
QLabel#navTitle { font-size: 22px; font-weight: bold; color: #1f2933; }
QLabel#navSubtitle { font-size: 13px; color: #6b7785; }
QLabel#navTip { font-size: 12px; color: #8a96a3; }
QLabel#navSection { font-size: 14px; font-weight: bold; color: #3b4a5c; padding-top: 6px; }
QFrame#navCard { background: #ffffff; border: 1px solid #e3e8ef; border-radius: 10px; }
QToolButton[navTile="true"] { background: #ffffff; border: 1px solid #e3e8ef; border-radius: 12px;
    padding: 12px 6px 10px 6px; font-size: 14px; color: #1f2933; }
QToolButton[navTile="true"]:hover { border: 1px solid #2f80ed; background: #f2f7ff; }
QToolButton[navTile="true"]:pressed { background: #e3eefc; }
QToolButton[navTile="true"]:focus { border: 2px solid #2f80ed; }
QToolButton[navTile="true"][unavailable="true"] { color: #9aa5b1; background: #f7f9fb; border: 1px dashed #d5dce4; }
QToolButton[navTile="true"][unavailable="true"]:hover { border: 1px dashed #b4bdc8; background: #f7f9fb; }
QLabel[navLink="true"] { font-size: 14px; padding: 2px 0px; }
)";

} // namespace

TfrmNavigation::TfrmNavigation(TFunctionRunner *runner, QWidget *parent) : QWidget(parent), m_runner(runner)
{
    // Without a runner the console makes and owns one with the subject openers registered. A
    // runner passed in is only borrowed and must stay alive as long as the console.
    if (!m_runner) {
        m_ownRunner = std::make_unique<TFunctionRunner>();
        RegisterSubjectOpeners(*m_ownRunner);
        m_runner = m_ownRunner.get();
    }
    setObjectName(QStringLiteral("TfrmNavigation"));
    setWindowTitle(QStringLiteral("系统控制台"));
    // A plain QWidget subclass paints a style-sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kConsoleStyle));
    // Entries must exist before the pages are built, because buildPage reads m_entries.
    buildEntries();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *side = new QFrame(this);
    side->setObjectName(QStringLiteral("navSide"));
    side->setFixedWidth(188);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 18, 0, 12);
    sideLayout->setSpacing(2);
    auto *brand = new QLabel(QStringLiteral("Qelvo 服装"), side);
    brand->setObjectName(QStringLiteral("navBrand"));
    auto *brandSub = new QLabel(QStringLiteral("销售管理专业版"), side);
    brandSub->setObjectName(QStringLiteral("navBrandSub"));
    for (QLabel *l : {brand, brandSub}) {
        l->setContentsMargins(22, 0, 0, 0);
        sideLayout->addWidget(l);
    }
    sideLayout->addSpacing(16);

    m_pageList = new QListWidget(side);
    m_pageList->setObjectName(QStringLiteral("navPages"));
    m_pageList->setItemDelegate(new PageDelegate(m_pageList));
    m_pageList->setMouseTracking(true);
    m_pageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The arrow keys choose the page for those who work without the mouse.
    m_pageList->setFocusPolicy(Qt::StrongFocus);
    sideLayout->addWidget(m_pageList, 1);
    layout->addWidget(side);

    m_pages = new QStackedWidget(this);
    // List rows and stacked pages are added in the same order, which is what lets
    // currentRowChanged feed setCurrentIndex directly.
    for (const PageStyle &page : Pages()) {
        m_pageList->addItem(page.name);
        m_pages->addWidget(buildPage(page.area));
    }
    layout->addWidget(m_pages, 1);
    connect(m_pageList, &QListWidget::currentRowChanged, m_pages, &QStackedWidget::setCurrentIndex);
    // The console opens on the Sales page; availability is then applied to the widgets the pages
    // just created.
    showPage(QStringLiteral("销售管理"));
    refreshAvailability();
}

TfrmNavigation::~TfrmNavigation() = default;

QStringList TfrmNavigation::PageNames()
{
    QStringList names;
    for (const PageStyle &p : Pages())
        names << p.name;
    return names;
}

QString TfrmNavigation::currentPage() const
{
    // An empty string means no row is current.
    return m_pageList->currentItem() ? m_pageList->currentItem()->text() : QString();
}

void TfrmNavigation::showPage(const QString &page)
{
    // The row comes from PageNames, which follows the Pages order used for the list; an unknown
    // name leaves the page unchanged.
    const int row = PageNames().indexOf(page);
    if (row >= 0)
        m_pageList->setCurrentRow(row);
}

void TfrmNavigation::showEvent(QShowEvent *event)
{
    // Refreshing on each show makes any change of user or rights since the last show visible.
    refreshAvailability();
    QWidget::showEvent(event);
}

void TfrmNavigation::closeEvent(QCloseEvent *event)
{
    // Closing is refused unless m_closeAllowed has been set.
    if (m_closeAllowed)
        event->accept();
    else
        event->ignore();
}

// Enter on a focused picture button opens it, as Space does (tool buttons know only Space).
bool TfrmNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *button = qobject_cast<QToolButton *>(watched);
        // Only the tile buttons install this filter; the cast keeps any other watched object from
        // reacting. Returning true consumes the key.
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

const TNavigationEntry *TfrmNavigation::entry(const QString &caption) const
{
    // A linear search where the first match wins. With duplicate captions the later widget
    // replaces the earlier one in m_entryWidgets, though runs still go to the first entry.
    for (const TNavigationEntry &e : m_entries)
        if (e.caption == caption)
            return &e;
    return nullptr;
}

void TfrmNavigation::runEntry(const QString &caption)
{
    // An unknown caption does nothing.
    if (const TNavigationEntry *e = entry(caption))
        m_runner->run(e->id, window());
}

bool TfrmNavigation::isEntryAvailable(const QString &caption) const
{
    const TNavigationEntry *e = entry(caption);
    // A right of zero or less means no right is required.
    return e && m_runner->isAvailable(e->id) && (e->right <= 0 || CurrentUser().HasRight(e->right));
}

void TfrmNavigation::refreshAvailability()
{
    for (const TNavigationEntry &e : std::as_const(m_entries)) {
        QWidget *widget = m_entryWidgets.value(e.caption);
        if (!widget)
            continue;
        const bool exists = m_runner->isAvailable(e.id);
        const bool allowed = e.right <= 0 || CurrentUser().HasRight(e.right);
        const bool available = exists && allowed;
        // A missing function takes precedence over a missing right in the tooltip; an available
        // entry gets an empty tooltip.
        widget->setToolTip(available ? QString() : !exists ? kLaterVersionText : kNoRightTip);
        const QColor color = available ? PageOf(e.page).color : kUnavailableColor;
        if (auto *link = qobject_cast<TNavigationLink *>(widget)) {
            link->setUnavailable(!available);
            // The bullet sits in the link's cell, found by object name. Its glyph was stored as a
            // property in buildPage, and its pixmap is first set here.
            if (auto *bullet = link->parentWidget()->findChild<QLabel *>(QStringLiteral("navBullet")))
                bullet->setPixmap(SymbolicPixmap(bullet->property("glyph").toString(), color, 18));
            continue;
        }
        auto *button = static_cast<QToolButton *>(widget);
        // The loop skips tiles whose state has not changed. A null icon forces the first pass to
        // set one.
        if (button->property("unavailable").toBool() == !available && !button->icon().isNull())
            continue;
        button->setProperty("unavailable", !available);
        button->setIcon(QIcon(TileIcon(e.glyph, color, 52)));
        // Unpolish and polish make the [unavailable="true"] rules take effect after the property
        // change.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

QWidget *TfrmNavigation::buildPage(FunctionArea area)
{
    const PageStyle &style = PageOf(area);
    const QString &page = style.name;
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from the page list straight to the page's entries; the area still scrolls to the
    // entry that has the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("navPage"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(32, 24, 32, 24);
    v->setSpacing(10);

    auto *title = new QLabel(page, content);
    title->setObjectName(QStringLiteral("navTitle"));
    auto *sub = new QLabel(style.subtitle, content);
    sub->setObjectName(QStringLiteral("navSubtitle"));
    v->addWidget(title);
    v->addWidget(sub);
    v->addSpacing(8);

    // This page's entries are split by the button flag and keep the order of m_entries.
    QList<const TNavigationEntry *> buttons, links;
    for (const TNavigationEntry &e : std::as_const(m_entries)) {
        if (e.page != page)
            continue;
        (e.button ? buttons : links).append(&e);
    }

    if (!buttons.isEmpty()) {
        // The System page gets its own section title; every other page gets the same one.
        v->addWidget(SectionTitle(page == QStringLiteral("系统管理") ? QStringLiteral("系统功能")
                                                                    : QStringLiteral("日常单据"),
                                  content));
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        for (const TNavigationEntry *e : buttons) {
            auto *b = new QToolButton(content);
            // The caption doubles as the object name, so a tile can be found by caption.
            b->setObjectName(e->caption);
            b->setProperty("navTile", true);
            b->setText(e->caption);
            b->setIconSize(QSize(52, 52));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setFixedSize(132, 118);
            b->setCursor(Qt::PointingHandCursor);
            const QString caption = e->caption;
            // The caption is copied into the lambda, and the entry is looked up again on each
            // click.
            connect(b, &QToolButton::clicked, this, [this, caption] { runEntry(caption); });
            b->installEventFilter(this);
            m_entryWidgets.insert(caption, b);
            row->addWidget(b);
        }
        row->addStretch(1);
        v->addLayout(row);
        v->addSpacing(10);
    }

    if (!links.isEmpty()) {
        // The first link alone decides the section title and the bullet glyph for the whole card:
        // a right of 0 gives the report style.
        const bool reports = links.first()->right == 0;
        v->addWidget(SectionTitle(reports ? QStringLiteral("查询报表") : QStringLiteral("资料维护"), content));
        auto *card = new QFrame(content);
        card->setObjectName(QStringLiteral("navCard"));
        auto *grid = new QGridLayout(card);
        grid->setContentsMargins(22, 16, 22, 16);
        grid->setHorizontalSpacing(28);
        grid->setVerticalSpacing(12);
        const int columns = 3;
        const QString bullet =
            reports ? QStringLiteral("x-office-spreadsheet-symbolic") : QStringLiteral("x-office-address-book-symbolic");
        for (int i = 0; i < links.size(); ++i) {
            auto *cell = new QWidget(card);
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            auto *icon = new QLabel(cell);
            icon->setObjectName(QStringLiteral("navBullet"));
            icon->setProperty("glyph", bullet);
            auto *link = new TNavigationLink(links.at(i)->caption, cell);
            link->setProperty("navLink", true);
            const QString caption = links.at(i)->caption;
            connect(link, &TNavigationLink::clicked, this, [this, caption] { runEntry(caption); });
            m_entryWidgets.insert(caption, link);
            h->addWidget(icon);
            h->addWidget(link);
            h->addStretch(1);
            // Cells fill row by row, three per row; the fifth link (i = 4) lands in row 1, column
            // 1.
            grid->addWidget(cell, i / columns, i % columns);
        }
        // Equal stretch keeps the three columns the same width.
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
        v->addWidget(card);
    }
    v->addStretch(1);
    auto *tip = new QLabel(QStringLiteral("提示：单击图标或链接打开相应功能；没有权限的功能请与系统管理员联系。按 F1 查看帮助。"), content);
    tip->setObjectName(QStringLiteral("navTip"));
    v->addWidget(tip);
    scroll->setWidget(content);
    return scroll;
}

void TfrmNavigation::buildEntries()
{
    // Entries follow the page order, then the order of ConsoleEntries within each area. An entry
    // becomes a tile only when its console place is Button.
    for (const PageStyle &page : Pages())
        for (const TFunction *f : ConsoleEntries(page.area))
            m_entries.append({f->id, page.name, f->shownOnConsole(), f->right, f->console == ConsolePlace::Button,
                              f->glyph});
}
