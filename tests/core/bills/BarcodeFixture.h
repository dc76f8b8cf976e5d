#pragma once
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "core/bills/BarcodeRule.h"

// An account set with colours 红 (01), 蓝 (02) and two colours sharing 07, the template's sizes
// S..均码 (barcodes 01..07, keys 1..7) with 均码 moved to 06 beside XXXL, and the styles
// A00001 (tag price 199) and B00002.
struct BarcodeFixture {
    BarcodeFixture();
    TestAccountSet set;
    ScriptedMessages messages;
    TOpData &op() { return set.op(); }

    static TBarcodeRule FixedRule();      // style 1-6, colour 7-8, size 9-10, price 11-14
    static TBarcodeRule SeparatorRule();  // "-", size +1 (2), colour +3 (2), price +5 (4)
    static TBarcodeRule TableRule();
};
