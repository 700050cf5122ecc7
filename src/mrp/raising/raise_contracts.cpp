// Planned purchases called off against purchase contracts (DA0534): the
// planned record's contract link (mrmrpc.m), the checks of the call-off,
// the contract's fields on a new order and the call-off of its line.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/tables/general_address_table.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/mrp/purchasing/contract_calloff.h"
#include "src/mrp/purchasing/contract_calloff_checks.h"
#include "src/mrp/raising/raise_po_rows.h"
#include "src/mrp/raising/raise_run.h"

namespace {

// Connects the raising of a planned purchase with the purchase contract the planned record may be
// linked to. The state travels in an mr_po_contract: it is filled from the link row and the
// contract's header and line, judged by the fault check, copied into the new order's header and
// finally used to record the call-off of the order line. A contract that is named but not found
// passes the fault check and ends the run at the call-off. The link row has the planned record's
// key and is erased by a separate call.
constexpr int mrmrpc_file = 557;
constexpr int contracts_instance = 2;

#pragma pack(push, 1)
// The contract a planned purchase is to be called off against, keyed like
// the planned record.
struct mrmrpc_rec {
  // Has to stay as wide as the key cut from the planned record by contracts_key, 35 characters.
  char record_key[35];
  char unused_35;
  char contract[10];
  char unused_46;
  char contract_line[4];
  char unused_51;
};
#pragma pack(pop)
// 35 + 1 + 10 + 1 + 4 + 1 = 52 bytes. The dictionary entry below takes its offsets from this
// packed layout.
static_assert(sizeof(mrmrpc_rec) == 52);

// The contract and its line are declared 11 and 5 wide, one more than the members, which takes in
// the filler byte behind each. The key is declared at its exact 35.
const dictionary::Registration mrmrpc_definition({
    mrmrpc_file, "mrmrpc", "mrmrpc.m", "MRFILESDD", "Contracts of MRP planned records", 'S', sizeof(mrmrpc_rec),
    {{"record_key", 1, 0, 35}, {"contract", 1, offsetof(mrmrpc_rec, contract), 11},
     {"contract_line", 1, offsetof(mrmrpc_rec, contract_line), 5}},
    {{"mrmrpc_key", {"record_key"}, true}},
    {}});

// Reads the first 35 bytes of the planned record by length, without looking for a terminator, so
// run.record must still hold the record being raised.
std::string contracts_key(const mr_raise_run& run) {
  return std::string(reinterpret_cast<const char*>(&run.record), 35);
}

// Right-aligned in 20 columns: 12.5 with 2 decimals becomes "12.50" behind 15 blanks.
std::string contracts_amount(double value, int decimals) {
  char text[40];
  std::snprintf(text, sizeof text, "%20.*f", decimals, value);
  return text;
}

}  // namespace

// Separates three good outcomes: no link or a blank contract leaves named false, a missing header
// or line leaves named true and found false, and both rows present set found. A missing row is not
// an error here; other read errors go to document_failed.
bool mr_po_contract_read(const mr_raise_run& run, mr_po_contract* contract) {
  *contract = mr_po_contract{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", contracts_key(run).c_str());
  mrmrpc_rec link{};
  // The test for a missing row comes first, so a planned record without a link returns true and
  // reports no failure.
  if (!FileRead(mrmrpc_file, contracts_instance, "D", 1, key, 0, &link, 0))
    return dbstatus::no_row(*Geterrcode()) || document_failed("mrmrpc.m could not be read");
  if (blank(link.contract, sizeof link.contract)) return true;
  contract->named = true;
  // Copied by length, since the fixed-width fields are not treated as terminated strings.
  contract->number = std::string(link.contract, sizeof link.contract);
  contract->line = std::string(link.contract_line, sizeof link.contract_line);
  std::snprintf(key, sizeof key, "%-10.10s", contract->number.c_str());
  FXSelect(posched_file, -1);
  const bool header = FileReadx(posched_file, contracts_instance, -1, "D", 1, key, 0, &contract->header,
                                &contract->header_extension, 0, posched_size, posched_xstruct_size) != 0;
  // With the header missing, the line is still looked up. The two are judged together at the end.
  if (!header && !dbstatus::no_row(*Geterrcode())) return document_failed("posched.m could not be read");
  contract_line_key(key, contract->number.c_str(), contract->line.c_str());
  FXSelect(poschedd_file, -1);
  const bool line = FileReadx(poschedd_file, contracts_instance, -1, "D", 1, key, 0, &contract->line_row,
                              &contract->line_extension, 0, poschedd_size, poschedd_xstruct_size) != 0;
  if (!line && !dbstatus::no_row(*Geterrcode())) return document_failed("poschedd.m could not be read");
  contract->found = header && line;
  return true;
}

// An empty text means no fault. A contract that was not found also gives an empty text, because
// mr_po_contract_calloff reports that case.
std::string mr_po_contract_fault(const mr_raise_run& run, const mr_po_contract& contract) {
  if (!contract.found) return "";
  std::string key;
  const double quantity = run.record.stock_quantity;
  // The checks run in this order and stop at the first that fails, so key names the message of
  // that check.
  if (contract_status_check(contract.header, contract.header_extension, &key) &&
      contract_line_status_check(contract.line_row, contract.line_extension, &key) &&
      contract_calloff_check(contract.header, contract.line_row, contract.line_extension, quantity, run.record.day, &key,
                             field_text(run.record.order_number, 10).c_str()))
    return "";
  const poschedd_rec& l = contract.line_row;
  // The decimals are stored as a digit character: '3' gives 3, while a blank or any other
  // character gives 0.
  const int line_decimals = l.qty_decimals[0] >= '0' && l.qty_decimals[0] <= '9' ? l.qty_decimals[0] - '0' : 0;
  const int value_decimals = run.settings.value_decimals;
  // Each fault message receives the same arguments in the same order, whichever check failed, so
  // changing the order here affects all of those texts.
  return fmsg(key.c_str(), trimmed_right(contract.number).c_str(), std::string(l.line_no, 4).c_str(),
              contracts_amount(l.calloff_qty_limit, line_decimals).c_str(), field_text(l.unit, 10).c_str(),
              mr_raise_due_text(run.record).c_str(), contracts_amount(l.contract_qty, line_decimals).c_str(),
              contracts_amount(contract.header.calloff_value_limit, value_decimals).c_str(),
              contracts_amount(contract.header.contract_value, value_decimals).c_str(), 0);
}

// Runs after po_rows_fill_header has set its own values, so that the contract's reference, company
// and delivery address replace them.
void mr_po_contract_header(const mr_po_contract& contract, mr_po_rows& rows) {
  pohead_rec& h = rows.header;
  std::snprintf(h.nominal_text, sizeof h.nominal_text, "%-16.16s", field_text(contract.header.reference, 16).c_str());
  std::snprintf(h.company, sizeof h.company, "%-8.8s", field_text(contract.header.company, 8).c_str());
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", field_text(contract.header_extension.delivery_address, 10).c_str());
  ceaddr_rec address{};
  // A blank address code is not looked up. Without an address the name and the five lines below
  // are written as blanks.
  const bool addressed =
      !blank(key) && file_row_or_stop(FileRead(ceaddr_file, 1, "D", 1, key, 0, &address, 0), "ceaddr.m");
  std::snprintf(h.delivery[0], sizeof h.delivery[0], "%-33.33s", addressed ? field_text(address.name, 32).c_str() : "");
  for (int line = 0; line < 5; ++line)
    std::snprintf(h.delivery[line + 1], sizeof h.delivery[line + 1], "%-33.33s",
                  addressed ? field_text(address.address[line], 32).c_str() : "");
  pohead_xstruct& x = rows.header_extension;
  std::snprintf(x.contract_no, sizeof x.contract_no, "%-10.10s", contract.number.c_str());
  std::snprintf(x.delivery_terms, sizeof x.delivery_terms, "%-10.10s",
                field_text(contract.header_extension.delivery_terms, 10).c_str());
  // Needs the header's currency to be filled already. A contract with a rate of its own gives '1',
  // one without gives '2'; an order without currency keeps the extension's zero byte.
  if (!blank(h.currency, 3)) x.rate_source[0] = contract.header_extension.contract_rate != 0 ? '1' : '2';
}

bool mr_po_contract_calloff(mr_raise_run& run, const mr_po_rows& rows) {
  const mr_po_contract& contract = rows.contract;
  // The run cannot go on without the contract. A header that was not filled selects the contract
  // message; a filled one means that the line is missing.
  if (!contract.found) {
    const std::string number = trimmed_right(contract.number);
    mr_raise_abort(run, blank(contract.header.contract, 10)
                            ? fmsg("contract_fault", number.c_str(), 0)
                            : fmsg("contract_line_fault", contract.line.c_str(), number.c_str(), 0));
  }
  // The first 14 bytes of the line row, order number and line number, identify the order line.
  // calloff_not_recorded is the one result reported as false.
  return contract_calloff_update(contract.number.c_str(), contract.line.c_str(),
                                 std::string(rows.line.order_no, 14).c_str(), 0, rows.header.exchange_rate,
                                 rows.line.qty_ordered) !=
         calloff_not_recorded;
}

// Returns true when there is no link, so it can be called for planned records without a contract.
bool mr_po_contract_link_erase(const mr_raise_run& run) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", contracts_key(run).c_str());
  mrmrpc_rec link{};
  LockWait wait("contract link of planned record " + trimmed_right(key));
  for (;;) {
    // The row is read under lock first, because the erase names no key and acts on the row this
    // instance has just read.
    if (FileRead(mrmrpc_file, contracts_instance, "D", 1, key, 1, &link, 0))
      return row_changed(file_status(FileDelete(mrmrpc_file, contracts_instance)), "mrmrpc.m");
    const int status = *Geterrcode();
    if (dbstatus::no_row(status)) return true;
    // A lock is waited for until the wait gives up; after that it is reported like any other read
    // error.
    if (status != dbstatus::locked || !wait.again()) return document_failed("mrmrpc.m could not be read");
  }
}
