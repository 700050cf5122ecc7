// Look-ups of descriptions and codes from rows related to contract fields.
#include "src/contracts/records/contract_lookups.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/alternate_readers.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/tables/contract_run_rows.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

namespace {

constexpr int stockr_file = 153;  // the stock extension table holding the model number

// Reads the row by key 1 (or the key given) into a fresh row; false when missing.
template <class Row>
bool get_row(int file, const std::string& key, Row& row, int missing_mode, int key_no = 1) {
  // Clearing the row first keeps values of an earlier read out of it.
  row = Row{};
  return FileGetRow(file, key_no, key.c_str(), &row, nullptr, missing_mode, 0) != 0;
}

// Copies a field of a row read, or an empty text, into the buffer.
template <std::size_t N, std::size_t M>
const char* answer(char (&buffer)[N], bool found, const char (&field)[M]) {
  // The field may fill its whole width without a terminator, so the scan stops at M. The copy
  // stops at N - 1 to leave room for the terminator, and a row not found gives length 0, hence an
  // empty text.
  const std::size_t length = found ? std::min(strnlen(field, M), N - 1) : 0;
  std::memcpy(buffer, field, length);
  buffer[length] = '\0';
  return buffer;
}

// The field of the row read by the key, or an empty text, in the buffer.
template <class Row, std::size_t N, std::size_t M>
const char* field_of(char (&buffer)[N], int file, const std::string& key, char (Row::*field)[M], int missing_mode,
                     int key_no = 1) {
  // The row needs no initial value, because get_row clears it before reading. The member pointer
  // lets this one template serve the text look-ups below that read a single plain row.
  Row row;
  const bool found = get_row(file, key, row, missing_mode, key_no);
  return answer(buffer, found, row.*field);
}

std::string contract_key(const char* contract) { return fit_text(contract, keywidth::contract); }

}  // namespace

// The order matters: gettime is given the system date text first, and datchk then turns that same
// text into the day number.
long SystemDayNumber() {
  gettime(nullptr, nullptr, Getsysdate());
  return datchk(Getsysdate());
}

// The answer lies in a static buffer that the next call overwrites, so copy it before asking for a
// second customer. The other text look-ups below work the same way, each with its own buffer.
const char* CustomerName(const char* customer, int missing_mode) {
  static char text[34];
  return field_of(text, slcust_file_no, fit_text(customer, keywidth::user), &slcust_rec::name, missing_mode);
}

const char* CustomerCurrency(const char* customer, int missing_mode) {
  static char text[4];
  return field_of(text, slcust_file_no, fit_text(customer, keywidth::user), &slcust_rec::currency, missing_mode);
}

const char* ContractCurrency(const char* contract, int missing_mode) {
  static char text[4];
  return field_of(text, rbconth_file, contract_key(contract), &rbconth_rec::currency, missing_mode);
}

// The buffer holds one character and its terminator, so the status comes back as a one-letter
// text.
const char* ContractStatus(const char* contract, int missing_mode) {
  static char text[2];
  return field_of(text, rbconth_file, contract_key(contract), &rbconth_rec::contract_status, missing_mode);
}

const char* ContractBillTo(const char* contract, int missing_mode) {
  static char text[9];
  return field_of(text, rbconth_file, contract_key(contract), &rbconth_rec::default_bill_to, missing_mode);
}

const char* ContractDescription(const char* contract, int missing_mode) {
  static char text[41];
  return field_of(text, rbconth_file, contract_key(contract), &rbconth_rec::description, missing_mode);
}

// The group code alone does not identify the row; the key is built from the coverage contract and
// the group together.
const char* CoverageGroupCurrency(const char* coverage_contract, const char* group, int missing_mode) {
  static char text[4];
  return field_of(text, rbcovgp_file, CoverageGroupKey(coverage_contract, group), &rbcovgp_rec::currency, missing_mode);
}

const char* CoverageGroupDescription(const char* coverage_contract, const char* group, int missing_mode) {
  static char text[41];
  return field_of(text, rbcovgp_file, CoverageGroupKey(coverage_contract, group), &rbcovgp_rec::description,
                  missing_mode);
}

// Reads by key 2 with the product fitted to 20 characters, where the other look-ups through
// field_of use key 1.
const char* ProductDescription(const char* product, int missing_mode) {
  static char text[46];
  return field_of(text, stock_file, fit_text(product, 20), &stock_rec::long_description, missing_mode, 2);
}

// FXSelect must come before the read, as it picks the extension table that FileReadx fills along
// with the stock row. The key is a local string because the read takes a writable pointer to it. A
// missing product gives an empty text.
const char* ProductExtensionText(const char* product) {
  static char text[11];
  stock_rec row{};
  stock_xstruct extension{};
  FXSelect(stock_file, stockr_file);
  std::string key = fit_text(product, 20);
  const bool found = FileReadx(stock_file, 1, -1, "D", 2, key.data(), 0, &row, &extension, 0, 0,
                               sizeof extension) != 0;
  return answer(text, found, extension.model_number);
}

// The text comes from the second description field of the service.
const char* ServiceDescription(const char* service, int missing_mode) {
  static char text[42];
  return field_of(text, opserv_file, fit_text(service, 20), &opserv_rec::description2, missing_mode);
}

// A missing invoice gives 0, which callers cannot tell from a row whose date is 0. The two date
// look-ups below do the same.
long InvoiceDate(const char* invoice) {
  rbihist_rec row;
  return get_row(rbihist_file, fit_text(invoice, 10), row, 0) ? row.invoice_date : 0;
}

long ContractEffectiveFrom(const char* contract) {
  rbconth_rec row;
  return get_row(rbconth_file, contract_key(contract), row, 0) ? row.effective_from : 0;
}

long ContractCoverageFrom(const char* contract, const char* group) {
  rbcontc_rec row;
  return get_row(rbcontc_file, ContractCoverageKey(contract, group), row, 0) ? row.effective_from : 0;
}

// Both end dates count as available and a date of 0 leaves that side open: with 100 to 200, days
// 100 and 200 pass and 201 fails. A missing group is treated like one out of its dates, and mode
// -1 shows the message in either case.
int CoverageGroupAvailable(const char* coverage_contract, const char* group, int mode) {
  rbcovgp_rec row;
  bool available = get_row(rbcovgp_file, CoverageGroupKey(coverage_contract, group), row, 0);
  if (available) {
    const long day = SystemDayNumber();
    const bool before = row.available_from > 0 && day < row.available_from;
    const bool after = row.available_to > 0 && day > row.available_to;
    available = !before && !after;
  }
  if (!available && mode == -1) fpopmsg("not_available", 0);
  return available ? 1 : 0;
}

// With bit 2 of the options set, a null serial or one starting with a space passes without a read.
// Otherwise product and serial, 20 characters each, form one 40-character key for key 2.
int SerialInStock(const char* product, const char* serial, int missing_mode, int options) {
  if ((options & 2) && (!serial || *serial == ' ')) return 1;
  stque_rec row;
  return get_row(kStqueFile, fit_text(product, 20) + fit_text(serial, 20), row, missing_mode, 2) ? 1 : 0;
}

// Walks the coverage rows that name the group and stops at the first with a blank coverage
// contract; rows with a contract there are passed over. The contract is the leading part of the
// row's key, so the caller's buffer needs the contract width plus one byte. It is left untouched
// when the answer is 0.
int SharedGroupUser(const char* group, char* contract) {
  rbcontc_rec row{};
  for (int first = 1; ContractCoverageByGroup(1, group, &row, &first);)
    if (_scomp(row.coverage_contract, "") == 0) {
      std::memcpy(contract, row.key, keywidth::contract);
      contract[keywidth::contract] = '\0';
      return 1;
    }
  return 0;
}

int credited_by_charge(const char* coverage_contract, const char* group, const char* charge,
                       const char* credited_charge, char* credited_by) {
  rbcharg_rec row{};
  // Fitted to the same width as the codes cut from the row keys, so that the comparison below is
  // like with like.
  const std::string own = fit_text(charge, keywidth::charge);
  for (int first = 1; ChargeNext(1, coverage_contract, group, &row, &first);) {
    const std::string code(row.key + 25, keywidth::charge);
    // Skips the charge itself and charges that credit nothing; without the blank test, an empty
    // credited charge would match each of those. If A and B both credit C, asking for A and C
    // answers B.
    if (code != own && _scomp(row.credit_charge_no, "") != 0 && _scomp(row.credit_charge_no, credited_charge) == 0) {
      // The caller's buffer needs the charge width plus one byte, and it is written only when a
      // match is found.
      std::snprintf(credited_by, keywidth::charge + 1, "%s", code.c_str());
      return 1;
    }
  }
  return 0;
}
