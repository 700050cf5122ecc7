// Look-ups of contracts, of the contracts a customer is an authorised user
// of, and of customers for a contract.
#include "src/contracts/browses/contract_browses.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/browse_exit.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_locks.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Opens three look-up windows over contract users, customers and contract headers, and copies the
// chosen key back into the caller's buffer. Each look-up lays out its columns, sets a range or row
// filter where one applies, runs browse on a local row and then asks BrowseChosen whether that row
// counts. Column and filter routines receive just the raw row, so limits reach them through
// given_contract and wanted_currency, which must be set before browse starts. A window that ends
// without a choice leaves the caller's buffer unchanged.
constexpr int contract_browses_by_number = 1;
constexpr int contract_browses_by_alpha = 2;

// The settings the row routines of the running window read.
std::string given_contract;
// Has no blank-means-any case: a blank value matches blank-currency customers alone, so a caller
// wanting all of them must set the no-filter flag.
std::string wanted_currency;

// Reads the contract header afresh on each call. The status and bill-to columns both come here, so
// one displayed row costs two header reads.
rbconth_rec header_of(const char* contract) {
  rbconth_rec header{};
  FileGetRow(rbconth_file, 1, fit_text(contract, 15).c_str(), &header, nullptr, 0, 0);
  return header;
}

// The row key is the contract (15 characters) followed by the customer (8), so the customer starts
// at offset 15. It is cut into its own string because the name look-up takes a terminated text.
void user_name(char* text, char* row) {
  const auto* user = reinterpret_cast<const rbcontu_rec*>(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", CustomerName(std::string(user->key + 15, 8).c_str(), 0));
}

void user_contract_status(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", header_of(std::string(row, 15).c_str()).contract_status);
}

void user_contract_bill_to(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", header_of(std::string(row, 15).c_str()).default_bill_to);
}

void user_contract(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.15s", row); }
void user_code(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.8s", row + 15); }

// Compares as text, not as numbers, over the 15 contract characters: with "C200" given, "C100" is
// hidden, while "C200" and "C300" stay.
int from_given_contract(char* row) { return given_contract.empty() || std::string(row, 15) >= given_contract; }

int of_wanted_currency(char* row) {
  return fit_text(reinterpret_cast<const slcust_rec*>(row)->currency, 3) == wanted_currency;
}

void header_customer_name(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", CustomerName(reinterpret_cast<rbconth_rec*>(row)->customer, 0));
}

void header_from(char* text, char* row) { BrowseDateText(text, reinterpret_cast<rbconth_rec*>(row)->effective_from); }
void header_to(char* text, char* row) { BrowseDateText(text, reinterpret_cast<rbconth_rec*>(row)->effective_to); }

// The operator's choice of customer order: 0 when none was made.
int customer_order(int order) {
  // Any order but -1 is used unasked. The alpha caption is passed first, so answer 2 means alpha
  // and 3 means number; the results 2 and 1 are also the index numbers browse is given.
  if (order != -1) return order;
  const std::string alpha = fmsg("br_cust_on_alpha", 0), number = fmsg("br_cust_on_number", 0);
  const int answer = pcselbrw(alpha.c_str(), number.c_str(), 0);
  if (answer == 2) return contract_browses_by_alpha;
  if (answer == 3) return contract_browses_by_number;
  return 0;
}

}  // namespace

int contract_user_browse(char* contract, const char* customer, const char* high, int quick) {
  rbcontu_rec row{};
  // A blank contract becomes an empty string, which switches the row filter off below.
  given_contract = blank_text(contract, 15) ? "" : fit_text(contract, 15);
  char start[24];
  std::snprintf(start, sizeof start, "%s", fit_text(customer, 8).c_str());
  int at = browse_column_fmt(1, "customer", 8, user_code);
  at = browse_column_fmt(at, "name", 32, user_name);
  at = browse_column_fmt(at, "contract", 15, user_contract);
  at = browse_column_fmt(at, "con_stat_br_mess", 3, user_contract_status);
  at = browse_column_fmt(at, "bill_to", 8, user_contract_bill_to);
  // The range limits the customer part of the index. The contract limit needs its own row filter,
  // because this range does not cover it.
  if (high && *high) brrange(fit_text(customer, 8).c_str(), high);
  if (!given_contract.empty()) BrSelrec(from_given_contract, 0);
  QuickExitOffer(quick);
  browse(at - 1, FileHandle(rbcontu_file, 3), start, 8, 2, reinterpret_cast<char*>(&row), sizeof row);
  if (!BrowseChosen(quick)) return 0;
  std::snprintf(contract, 16, "%.15s", row.key);
  return 1;
}

int contract_customer_browse(char* customer, int order, int quick, int no_filter, const char* currency) {
  order = customer_order(order);
  // Leaves before any column or filter is set up, with the customer untouched.
  if (order == 0) return 0;
  slcust_rec row{};
  char start[12];
  std::snprintf(start, sizeof start, "%-8.8s", customer);
  int at = 1;
  if (order == contract_browses_by_alpha) at = browse_column(at, "alpha", 9, row.alpha);
  at = browse_column(at, "customer", 9, row.customer);
  at = browse_column(at, "name", 33, row.name);
  at = browse_column(at, "currency", 3, row.currency);
  // One column per address line, all under the same caption; the running position keeps them
  // apart.
  for (auto& line : row.address) at = browse_column(at, "address", 34, line);
  at = browse_column(at, "post_code", 20, row.postcode);
  at = browse_column(at, "bill_to", 9, row.customer_inv);
  wanted_currency = fit_text(currency, 3);
  if (!no_filter) BrSelrec(of_wanted_currency, 0);
  QuickExitOffer(quick);
  browse(at - 1, FileHandle(slcust_file_no, 3), start, 10, order, reinterpret_cast<char*>(&row), sizeof row);
  if (!BrowseChosen(quick)) return 0;
  // Writes 8 characters padded with blanks plus the terminator, so the buffer needs 9 bytes.
  std::snprintf(customer, 9, "%-8.8s", row.customer);
  return 1;
}

int contract_browse(char* contract, const char* high, int quick) {
  rbconth_rec row{};
  char start[17];
  std::snprintf(start, sizeof start, "%s", fit_text(contract, 15).c_str());
  int at = browse_column(1, "contract", 15, row.contract);
  at = browse_column(at, "con_stat_br_mess", 1, row.contract_status);
  at = browse_column(at, "customer", 8, row.customer);
  at = browse_column_fmt(at, "name", 32, header_customer_name);
  at = browse_column(at, "bill_to", 8, row.default_bill_to);
  at = browse_column_fmt(at, "effective_from_S", 15, header_from);
  at = browse_column_fmt(at, "effective_to_S", 15, header_to);
  at = browse_column(at, "description", 40, row.description);
  // With a high key the given contract is the lower limit as well as the opening position; without
  // one it is the opening position alone.
  if (high && *high) brrange(start, high);
  QuickExitOffer(quick);
  browse(at - 1, FileHandle(rbconth_file, 3), start, 16, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (!BrowseChosen(quick)) return 0;
  std::snprintf(contract, 16, "%s", row.contract);
  return 1;
}
