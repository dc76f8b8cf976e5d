#pragma once
// The bill windows (the sales window first) on the small shop of BillFixture, driven from the
// keyboard as a clerk would: a separator barcode rule ("A100-0102" is A100, size S, white),
// opening stock in the warehouse, every right, and the per-machine settings file in a folder of
// the test's own.
#include "BillFixture.h"
#include "ScriptedMessages.h"
#include "core/bills/BarcodeRule.h"
#include "core/bills/BillLines.h"
#include "core/foundation/AppContext.h"
#include "core/shell/Config.h"
#include "core/shell/UserInfo.h"
#include "core/data/SimpleValueDB.h"
#include "gui/bills/BarcodeEntryPage.h"
#include "gui/bills/Sell.h"
#include "gui/widgets/DBGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// Counts what reaches the program's windows: key presses and mouse presses.
class InputCounter : public QObject {
public:
    InputCounter() { qApp->installEventFilter(this); }
    ~InputCounter() override { qApp->removeEventFilter(this); }
    int keys = 0;
    int mouse = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each event is seen once per widget it travels through: count it at its window only.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                ++mouse;
        }
        return false;
    }
};

class BillWindowTest : public ::testing::Test {
public:
    void SetUp() override
    {
        SetAppPathOverride(m_app.path() + QLatin1Char('/'));
        shop = std::make_unique<BillFixture>();
        App().beginMonth = QStringLiteral("2024.01");
        App().closingMonth = QStringLiteral("2003.01");
        CurrentUser().userName = QStringLiteral("管理员");
        CurrentUser().rights = QString(180, QLatin1Char('1'));
        shop->useSeparatorBarcodeRule();
        shop->saveOpening({{BillFixture::kS, 10}, {BillFixture::kM, 10}, {BillFixture::kL, 10}});
        shop->saveOpening({{BillFixture::kS, 5}}, BillFixture::kWarehouse, QStringLiteral("B200"));
    }

    void TearDown() override
    {
        window.reset();
        shop.reset();
        SetAppPathOverride(QString());
    }

    TOpData &op() { return shop->op(); }

    TfrmBill &openKind(BillKind kind)
    {
        window.reset();
        window = CreateBillWindow(kind);
        window->resize(1280, 720);
        window->show();
        activate();
        return *window;
    }
    TfrmSell &open() { return static_cast<TfrmSell &>(openKind(BillKind::Sell)); }

    void activate()
    {
        window->activateWindow();
        QApplication::setActiveWindow(window.get()); // the offscreen platform does not hand it back
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // A key pressed by the user, counted.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ++keyPresses;
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // Text typed into whatever has the focus (Chinese included), one key per character, counted.
    void type(const QString &text)
    {
        for (const QChar ch : text) {
            ++keyPresses;
            QWidget *target = QApplication::focusWidget();
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &down);
            QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &up);
        }
    }

    // A scanner: the code's characters and Enter into the barcode box; not the user's keys.
    void scan(const QString &code)
    {
        QLineEdit *box = window->barcodePage()->box();
        ASSERT_TRUE(box->hasFocus()) << "the barcode box has not the focus";
        for (const QChar ch : code) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &down);
        }
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Types one line into the grid from its style cell: style, colour, then quantities in the
    // first sizes, leaving the cursor on the next line.
    void typeLine(const QString &style, const QString &colour, const QList<int> &quantities)
    {
        type(style);
        press(Qt::Key_Return);
        type(colour);
        press(Qt::Key_Return);
        for (int q : quantities) {
            if (q)
                type(QString::number(q));
            press(Qt::Key_Return);
        }
        // the remaining editable cells of the line
        TDBGrid *g = window->grid();
        const int row = g->currentIndex().row();
        // Bounded: a line that will not post must fail the test, not hang it.
        for (int i = 0; i < 40 && g->currentIndex().row() == row; ++i)
            press(Qt::Key_Return);
        ASSERT_NE(g->currentIndex().row(), row) << "Enter did not reach the next line: "
                                                << messages.texts().join('\n').toStdString();
    }

    double onHand(const QString &style, int size, int colour = BillFixture::kBlack)
    {
        return shop->onHand(BillFixture::kWarehouse, style, colour, size);
    }
    double scalar(const QString &sql, const QVariantList &params = {}) { return shop->scalar(sql, params); }
    int savedKey() { return window->document().key(); }
    QVariant lineValue(int row, const char *field)
    {
        TDataSet &lines = window->document().lines();
        return lines.valueAt(row, lines.fieldIndex(QLatin1String(field)));
    }

    QTemporaryDir m_app;
    std::unique_ptr<BillFixture> shop;
    ScriptedMessages messages;
    std::unique_ptr<TfrmBill> window;
    int keyPresses = 0;
};

class SellWindowTest : public BillWindowTest {};

// Runs `action` on the next modal dialog of type T once it shows (from inside its event loop).
template <typename T> void OnModal(std::function<void(T &)> action)
{
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        // The offscreen platform does not activate a dialog: the keys would reach the window below.
        QApplication::setActiveWindow(dialog);
        action(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}
