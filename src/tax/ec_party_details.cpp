// Showing the EC trade details of a customer or supplier.
#include "src/tax/ec_party_details.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/appstate.h"
#include "platform/core/dbi.h"
#include "platform/core/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/datafile/company_access.h"
#include "src/datafile/row_access.h"
#include "src/tax/ec_trade.h"

namespace {

// In this mode ec_cust_supp_details returns 0 at once and opens no form.
constexpr int display_only_mode = 0;

// Makes a string of a fixed-width field that may have no terminator, without its trailing blanks.
// For an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
// is erased.
std::string field(const char* text, std::size_t width) {
  std::string value(text, strnlen(text, width));
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

// The party's row: a customer's from slcuste.m, a supplier's from plsuppe.m
// of the company; false when there is none.
bool read_party(const char* account, int kind, const char* company, slcuste_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", account);
  if (kind == 0) return FileRead(slcuste_file, 1, "D", 1, key, 0, row, 0) != 0;
  int handle = -1;
  // Only the supplier table is opened here, so only this path has a handle to close, whether or
  // not the row was found.
  if (CompanyAOpen(company ? company : "", nullptr, "plsuppe.m", 0, &handle, 0, 0) < 0 || handle < 0) return false;
  const bool found = dbi_read(handle, 1, key, 1, 0, row, sizeof *row) >= 0;
  dbi_close(handle, 0);
  return found;
}

}  // namespace

int ec_cust_supp_details(const char* account, int kind, int mode, const char* company) {
  if (!ec_trade_active() || mode == display_only_mode) return 0;
  slcuste_rec row{};
  // The result is not tested: for a party without a row the cleared record shows as empty fields.
  read_party(account, kind, company, &row);
  // Set before the form is opened and kept until the function returns, so the form and the message
  // texts are all fetched under this application.
  ScopedApp app("sy", "ec_trade");
  if (openform("ec_trade_cust_supp") < 0) return 0;
  const bool customer = kind == 0;
  // Names and values alternate up to the closing 0. The strings made by field() live until the
  // whole call ends, so their c_str() pointers hold while putfield runs. Registration number and
  // state are filled for customers only; a supplier gets empty texts there and the despatch label
  // for its state.
  putfield("ec_trade_cust_supp", "registration_msg", customer ? fmsg("reg_:", 0) : "", "state_msg",
           fmsg(customer ? "arrival_state_:" : "despatch_state_:", 0), "EC_vatreg",
           customer ? field(row.vat_reg, sizeof row.vat_reg).c_str() : "", "EC_vatreg_state",
           customer ? field(row.vat_reg_state, sizeof row.vat_reg_state).c_str() : "", "EC_state",
           field(row.party_state, sizeof row.party_state).c_str(), "EC_deliv_terms",
           field(row.deliv_terms, sizeof row.deliv_terms).c_str(), "EC_nat_of_tranac",
           field(row.nat_of_tranac, sizeof row.nat_of_tranac).c_str(), "EC_mode_of_transp",
           field(row.mode_of_transp, sizeof row.mode_of_transp).c_str(), 0);
  allowkey(0);
  WRecordSourceLocation("GETKEY", "ec_trade", 1);
  // Holds the form on screen until a key is pressed; nothing is read back from its fields.
  getkey(1);
  closform("ec_trade_cust_supp");
  return -1;
}
