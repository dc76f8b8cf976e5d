#pragma once

class TDataSet;

// Whether a window may close over its dataset. A row typed into but not saved is never dropped
// unseen: "当前记录已经修改，是否保存？" — 是 saves it (a row the save refuses keeps the window open,
// to be mended), 否 drops it. A pending row nothing was typed into (`typed` false: a fresh row
// after "增加") is dropped unasked.
bool SettlePendingRow(TDataSet &ds, bool typed);
// As above, every pending row counting as typed.
bool SettlePendingRow(TDataSet &ds);
