// For the tests of invoice entry's print-and-post run (F10): order 000011
// despatched in a company whose invoices the run posts to the sales
// ledger, the run on it, and what the tables say of its invoice.
#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/sysrec.h"
#include "platform/core/values/strings.h"
#include "src/invoicing/posting/sales_history.h"
#include "src/orderentry/invoice/invoice_credit_check.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace instant_invoice {

using namespace invoice_entry_company;

// Order 000011 of C1 despatched: 2 of P1 at 120.00, 240.00 goods and
// 48.00 VAT; C1's order balance holds it. Invoices are posted by the run and
// numbered from the series "OPLASTINV" (the next is OP/0000042); the series
// row is left out when series is empty.
inline std::string posting_company(const std::string& series = "000041") {
  const std::string series_row = series.empty() ? "" : "system OPLASTINV \"" + series + "\"\n";
  std::string text = company_text(series_row + std::string(R"(
system OPINDEMAND "NOUPDATE"
system OPINSTINV "YES"
system OPIBATCH "SIINST"
system OPSLPOST "YES"
system OPNLGDS "100-0001"
system OPNLSALES "400-0001"
system OPNLDISC "410-0001"
system WORKDD "wk/"
system SPOOLDD "spool/"
system FINPERCAL ""
system SO_INSTAL "NO"
system SLINVPOST "NO"
system SLLASTVPI "000000"
system SLLASTVPC "000000"
table opserv.m
table slinv.m
table opsahist.m
table opsasumm.m
)") + stock_p1_rows,
                                  R"(row
  order_no "000011"
  lineno "   1"
  16 "P"
  18 "01"
  product "P1"
  44 "Product one"
  66 "EACH"
  202 2.0
  218 2.0
  226 120.0
  234 120.0
  250 240.0
  365 "400-0001"
  451 20.0
  700 "V20"
)");
  // VAT of code V20 goes to its own nominal account.
  const std::string vat = "  36 20.0\n";
  text.replace(text.find(vat), vat.size(), vat + "  68 \"220-0001\"\n");
  const std::string balance = "order_balance 100.0";
  text.replace(text.find(balance), balance.size(), "order_balance 240.0");
  const std::string stored = "  order_no \"000011\"\n";
  text.replace(text.find(stored), stored.size(),
               stored +
                   "  202 \"C1\"\n  212 \"C1\"\n  262 \"10/03/25\"\n  519 \"10/03/25\"\n  541 \"N\"\n  545 \"Y\"\n  "
                   "747 \"N\"\n");
  return text;
}

// Recalls 000011, leaves its screens unchanged and prints it with F10 (F9
// accepts the page definition), then leaves the menu and the program.
inline const char* const f10_keys = "000011<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F10>\n<F9>\n<F1>\n<F1>\n<F1>\n";
// The same without F10: the menu is left at once.
inline const char* const no_f10_keys = "000011<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n";
// The same, with Enter for the pop-up of a refused document.
inline const char* const f10_refused_keys =
    "000011<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F10>\n<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n";

inline fixture::ProgramRun print_with_f10(const fixture::RunCompany& company, const std::string& environment = "",
                                          const char* keys = f10_keys) {
  return fixture::run_suite(company.path(), "op:invoice_entry I", keys,
                            "CYCLOR_NOW='2025-03-10 10:00:00' CYCLOR_LOCKWAIT=1 VATREG=NO " + environment);
}

inline void make_folders(const fixture::RunCompany& company) {
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("spool"));
}

inline std::string text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

inline double double_at(const void* row, std::size_t offset) {
  double value;
  std::memcpy(&value, static_cast<const char*>(row) + offset, sizeof value);
  return value;
}

// What the tables say of the document.
struct document_state {
  std::string status;             // of order 000011
  std::string invoice_no;         // stored in the header
  std::vector<slinv_rec> rows;    // slinv.m
  std::vector<slitem_rec> items;  // slitem.m
  std::size_t history = 0;        // opsahist.m rows
  double order_balance = 0;       // of C1
  double turnover = 0;            // C1's turnover (both totals agree)
  double turnover_2 = 0;
  double ledger_balance = 0;  // C1's open items, as invoice entry counts them
  std::string series;         // "OPLASTINV"
};

inline document_state state_of(const fixture::RunCompany& company) {
  document_state state;
  ophead_rec header{};
  ophead_xstruct extension{};
  if (read_header("000011", &header, &extension)) {
    state.status = text(header.status, sizeof header.status);
    state.invoice_no = field_text(header.invoice_no, sizeof header.invoice_no);
    invoice_credit_request request;
    request.header = &header;
    state.ledger_balance = credit_check(invoice_credit_rules{}, request).ledger_balance;
  }
  state.rows = fixture::rows_of<slinv_rec>(company.file("sl/slinv.m"));
  state.items = fixture::rows_of<slitem_rec>(company.file("sl/slitem.m"));
  state.history = fixture::rows_of<opsahist_rec>(company.file("op/opsahist.m")).size();
  slcust_rec customer{};
  if (fixture::read_row(company.file("sl/slcust.m"), "C1      ", &customer, sizeof customer)) {
    state.order_balance = customer.order_balance;
    state.turnover = double_at(&customer, 399);
    state.turnover_2 = double_at(&customer, 415);
  }
  sysdir_rec series{};
  if (fixture::read_row(company.file("sysdir.m"), "OPLASTINV", &series, sizeof series))
    state.series = field_text(series.value, sizeof series.value);
  return state;
}

// The document wholly there, or wholly absent (numbered from the series).
inline bool invoiced_once(const document_state& s) {
  return s.status == "8" && s.invoice_no == "OP/0000042" && s.rows.size() == 1 && s.rows[0].flag_1080[0] == 'Y' &&
         s.items.size() == 1 && s.history == 1 && s.order_balance == 0 && s.turnover == 240 && s.turnover_2 == 240 &&
         s.ledger_balance == 288 && s.series == "0000042";
}
inline bool not_invoiced(const document_state& s) {
  return s.status == "7" && s.invoice_no.empty() && s.rows.empty() && s.items.empty() && s.history == 0 &&
         s.order_balance == 240 && s.turnover == 0 && s.turnover_2 == 0 && s.ledger_balance == 0 &&
         s.series == "000041";
}

inline std::string described(const document_state& s) {
  char text[256];
  std::snprintf(text, sizeof text,
                "status %s number '%s' rows %zu items %zu history %zu order balance %.2f turnover %.2f/%.2f ledger "
                "balance %.2f series %s",
                s.status.c_str(), s.invoice_no.c_str(), s.rows.size(), s.items.size(), s.history, s.order_balance,
                s.turnover, s.turnover_2, s.ledger_balance, s.series.c_str());
  return text;
}

}  // namespace instant_invoice
