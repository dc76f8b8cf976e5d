#pragma once
#include "core/exchange/ExchangeFolder.h"
#include "core/exchange/ExchangeReport.h"

class TOpData;

// Brings this copy's base tables to the rows of the sender's files, inside the caller's
// transaction. A row the sender has is added or, when it differs, updated (a style keeps the
// code bills know it by); a row equal to the sender's is not written at all. A row the sender
// lacks is removed, except what this copy still needs: rows its bills, documents or other rows
// use, and its own money documents, customers and VIP cards, which are kept and reported. Rows
// go children first, parents last. A row whose code a row of another key here already has, or
// (for the kept kinds) whose key here is another row, is refused and reported, and the local row
// stays as it is. Fee items and colour groups, which have no key, go as a whole; colour groups
// only for the styles of the file. Each key counter ends past the largest key present.
void ImportBaseTableFiles(TOpData &op, const TExchangeFolder &folder, TExchangeReport &report);
