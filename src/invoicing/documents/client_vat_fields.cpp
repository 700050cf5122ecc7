// The client VAT fields of a document header.
#include "src/invoicing/documents/client_vat_fields.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/print.h"
#include "src/cyclor/rows/order_header.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_rows.h"

namespace {

// One account's texts, each with its terminator: at most 3 characters of state and 15 of
// registration; anything longer is cut.
struct account_vat {
  char state[4] = "";
  char registration[16] = "";
};

// The account is a fixed-width field that may have no terminator, so its length is bounded by the
// array size N. The result is cleared first, so that an early return cannot leave the previous
// document's texts in it.
template <std::size_t N>
void read_account(const char (&account)[N], account_vat& out) {
  out = account_vat{};
  const std::string code(account, strnlen(account, N));
  if (code.find_first_not_of(' ') == std::string::npos) return;
  slcuste_rec row{};
  if (!ec_cust_supp_read(code.c_str(), &row, 0, "")) return;
  std::snprintf(out.state, sizeof out.state, "%.*s", static_cast<int>(sizeof row.vat_reg_state), row.vat_reg_state);
  std::snprintf(out.registration, sizeof out.registration, "%.*s", static_cast<int>(sizeof row.vat_reg), row.vat_reg);
}

}  // namespace

void client_vat_fields(const ophead_rec* header, int* field_no) {
  // Static, because the print fields are bound to these texts and use them after this function has
  // returned.
  static account_vat invoice, statement;
  read_account(header->customer_inv, invoice);
  read_account(header->customer_stat, statement);
  usefield(++*field_no, "client_inv_vat_state", 0, invoice.state, "");
  usefield(++*field_no, "client_inv_vat_regno", 0, invoice.registration, "");
  usefield(++*field_no, "client_str_vat_state", 0, statement.state, "");
  usefield(++*field_no, "client_str_vat_regno", 0, statement.registration, "");
}
