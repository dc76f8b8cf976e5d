#pragma once
#include "TestAccountSet.h"
#include "core/bills/BillContext.h"
#include "core/bills/BillDocument.h"
#include "core/bills/BillKinds.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <memory>

// A small shop for bill tests: the head warehouse (1) and a shop (2), a vendor, a customer, a
// department, two colours (1 black, 2 white) and two styles priced for easy sums; sizes are the
// template's (1 S … 7 均码). Bills are dated in January 2024 unless a test says otherwise.
struct BillFixture {
    TestAccountSet set;
    TBillContext context;
    static constexpr int kWarehouse = 1, kShop = 2, kVendor = 1, kCustomer = 1, kDepartment = 1;
    static constexpr int kBlack = 1, kWhite = 2;
    static constexpr int kS = 1, kM = 2, kL = 3;

    BillFixture();
    TOpData &op() { return set.op(); }

    std::unique_ptr<TBillDocument> document(BillKind kind);
    // A saved (and so audited) bill of the kind: one line of style A100 black with the sizes
    // given, at the store (transfers: from the store to the other one).
    int saveBill(BillKind kind, const QList<QPair<int, double>> &sizes, int store = kWarehouse,
                 const QString &style = QStringLiteral("A100"), const QDate &date = QDate(2024, 1, 10));
    // An opening-stock bill of the begin month with one line.
    int saveOpening(const QList<QPair<int, double>> &sizes, int store = kWarehouse,
                    const QString &style = QStringLiteral("A100"), double price = 10);

    // Scanned codes read as 款号-尺码颜色 ("A100-0102": A100, size S, white), colour codes being
    // "0" and the colour's key; the rule of the process's open set.
    void useSeparatorBarcodeRule();

    double onHand(int store, const QString &style, int color, int size);
    int onHandRows(const QString &style = QString());
    // The OnHand rows as text, sorted, to compare two states.
    QString onHandText();
    double scalar(const QString &sql, const QVariantList &params = {});
};
