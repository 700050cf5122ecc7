// The settings an invoice run test company starts from.
#pragma once

namespace invoice_run_fixture {

// A work folder, no legal paper or financial calendar, stock and service
// not installed, tax code V20 and the nominal accounts of the goods, sales
// and discounts, invoice 000041 the last, credit notes numbered as invoices.
inline constexpr const char* run_keys = R"(system WORKDD "wk/"
system LEGALPAPER ""
system FINPERCAL ""
system ST_INSTAL "NO"
system SO_INSTAL "NO"
system OPVATCODE "V20"
system OPNLGDS "100-0001"
system OPNLSALES "400-0001"
system OPNLDISC "410-0001"
system OPLASTINV "000041"
system OPLASTCRN "INVOICE"
)";

}  // namespace invoice_run_fixture
