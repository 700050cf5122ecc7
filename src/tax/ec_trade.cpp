// EC trade switch and the silent creation of a sales order header's EC row.
#include "src/tax/ec_trade.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary.h"
#include "platform/core/strings.h"
#include "platform/core/sysrec.h"
#include "src/audit/header_audit.h"
#include "src/datafile/file_open.h"
#include "src/datafile/row_access.h"

namespace {

// Each column gives name, type, byte offset and length, and the offsets must match slcuste_rec:
// vat_reg_state at 41 and party_state at 45, in a row of 64 bytes. Changing the struct means
// changing this list too.
const dictionary::Registration slcuste_table({slcuste_file, "slcuste", "slcuste.m", "SLFILESDD",
                                              "Customer EC details", 'S', 64,
                                              {{"account", 1, 0, 8},
                                               {"vat_reg", 1, 10, 16},
                                               {"vat_reg_state", 1, 41, 4},
                                               {"party_state", 1, 45, 4},
                                               {"deliv_terms", 1, 49, 4},
                                               {"nat_of_tranac", 1, 53, 3},
                                               {"mode_of_transp", 1, 56, 2}},
                                              {{"slcuste_key", {"account"}, true}},
                                              {}});

// The key is 10 characters, although doc_key has 11 bytes: the last one holds the terminator.
// Offsets follow opheade_rec, and its reserved bytes have no column.
const dictionary::Registration opheade_table({opheade_file, "sop_header_ec", "opheade.m", "OPFILESDD",
                                              "Order header EC details", 'S', 74,
                                              {{"doc_key", 1, 0, 10},
                                               {"our_vat_state", 1, 25, 4},
                                               {"client_vat_state", 1, 29, 4},
                                               {"client_vat_reg", 1, 33, 16},
                                               {"client_ssd_state", 1, 64, 4}},
                                              {{"opheade_key", {"doc_key"}, true}},
                                              {}});

// 0 and -1 are final answers, so a later change of the system keys has no effect in the same run.
int cached_answer = 1;  // 1: not asked yet

// A negative status gives an empty text, so a key that cannot be read counts as not "YES" and, for
// "ECSTATE", as a blank state.
std::string key_value_trimmed(const char* name) {
  int status = 0;
  std::string value = syskey(name, syskey_quiet, nullptr, &status);
  if (status < 0) return "";
  return trimmed_left(trimmed_right(value));
}

// N comes from the array itself, so the text is cut to the field and terminated: a char[4] state
// takes three characters.
template <std::size_t N>
void put_text(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

}  // namespace

int ec_trade_active() {
  if (cached_answer != 1) return cached_answer;
  // Set before the modules are asked, so that a "no" is kept as well and the tables are not tried
  // again on each call.
  cached_answer = 0;
  const std::pair<const char*, int> modules[] = {
      {"SL_INSTAL", slcuste_file}, {"ST_INSTAL", stocke_file}, {"PL_INSTAL", plsuppe_file}};
  // The extension table is opened only when its switch is "YES", and the first one that opens
  // settles the answer. With "SL_INSTAL" set but slcuste.m not opening, the stock and purchase
  // ledgers are still tried.
  for (const auto& [switch_key, extension_file] : modules)
    if (key_value_trimmed(switch_key) == "YES" && FileOpen(extension_file, 2, 0) >= 0) {
      cached_answer = -1;
      break;
    }
  return cached_answer;
}

// The unnamed parameters are ignored. The row is looked up first, and only a missing one is built
// and written.
int ec_transaction_head_details(const char* header_key, const char* party, const char*, int kind, int mode,
                                int handle, int handle_given, const char*, int) {
  if (ec_trade_active() != -1 || kind != 8 || mode != 1) return 0;
  // A handle given by the caller is used as it stands; it is not replaced when negative, and the
  // call then answers 0.
  const int table = handle_given ? handle : FileHandle(opheade_file, 2);
  if (table < 0) return 0;
  opheade_rec row{};
  char key[16];
  // Padded to the full key width: order "12345" becomes "12345" and five blanks. A null key
  // becomes ten blanks.
  std::snprintf(key, sizeof key, "%-10.10s", header_key ? header_key : "");
  const bool found = ARead(table, 1, key, 1, 0, &row, sizeof row) >= 0;
  // The audit gets the row as the read left it, so this must come before the row is reset below.
  AuditHeaderBefore(0, audit_kind_ec_header, &row);
  if (found) return -1;  // an existing row stays

  // Starting from zeros leaves the columns that are not filled below empty in the new row.
  row = opheade_rec{};
  put_text(row.doc_key, key);
  put_text(row.our_vat_state, key_value_trimmed("ECSTATE").substr(0, 3));
  slcuste_rec customer{};
  char account[16];
  std::snprintf(account, sizeof account, "%-8.8s", party ? party : "");
  // EC trade may be in use through stock or the purchase ledger alone, so the customer table may
  // give no handle. The order row is then written with only our own state.
  const int customers = FileHandle(slcuste_file, 2);
  if (customers >= 0 && ARead(customers, 1, account, 1, 0, &customer, sizeof customer) >= 0) {
    // strnlen stops at the field's last byte, so a column filled without a terminator does not run
    // on into the next one.
    put_text(row.client_vat_state, std::string(customer.vat_reg_state, strnlen(customer.vat_reg_state, 3)));
    put_text(row.client_vat_reg, std::string(customer.vat_reg, strnlen(customer.vat_reg, 15)));
    put_text(row.client_ssd_state, std::string(customer.party_state, strnlen(customer.party_state, 3)));
  }
  const int written = AWrite(table, &row, sizeof row, 1);
  AuditHeaderCreate(audit_kind_ec_header, &row);
  return written >= 0 ? -1 : 0;
}
