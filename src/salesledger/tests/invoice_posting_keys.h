// The settings a sales ledger invoice posting test company starts from.
#pragma once

namespace invoice_posting_fixture {

// Invoices posted by hand with the last vouchers 000120 and 000500, the
// order, bank, work-in-progress, cheque and nominal ledgers not installed,
// no legal paper, period 03 of year 25 and two decimals.
inline constexpr const char* posting_keys = R"(system SLINVPOST "NO"
system SLLASTVPI "000120"
system SLLASTVPC "000500"
system OP_INSTAL "NO"
system LEGALPAPER "NO"
system BA_INSTAL "NO"
system WP_INSTAL "NO"
system CK_INSTAL "NO"
system NL_INSTAL "NO"
system SLNLPOST "NO"
system SLYEAR "25"
system SLPERIOD "03"
system LOCALDEC "2"
)";

}  // namespace invoice_posting_fixture
