#pragma once

class TOpData;

// The balance figures kept on a customer (iCusFMoney, iCusDMoney) and a vendor (iVenFMoney,
// iVenDMoney), recomputed together from the audited bills, receipts and payments. Runs inside
// the caller's transaction.
void RefreshCustomerCredit(TOpData &op, int customerId);
void RefreshVendorCredit(TOpData &op, int vendorId);
