#pragma once
#include <QDate>

struct TDemoContext;
struct TDemoOptions;

// The first day of the demo's bills: the first of the month options.years years back. The demo
// set begins that month, with the head warehouse's opening stock.
QDate DemoBillsStart(const TDemoOptions &options, const QDate &today = QDate::currentDate());

// options.years of audited bills for the demo data: the opening stock of the head warehouse,
// monthly purchases that keep it filled, weekly transfers that restock each shop with what it
// sold, daily sales with some returns, monthly stock counts and a few red reversals; then the
// on-hand stock from them. Every shop sells only what it holds.
void FillDemoBills(TDemoContext &c, const QDate &today = QDate::currentDate());
