// The cash-book transaction history.
#include "src/cheques/cheque_numbers/cash_history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/cheque_numbers/distribution_work.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Writes a posted cash-book transaction to the history, together with the rows that hang on it.
// cash_history_write builds the history row, and history_sequence_write settles its number within
// bank account, year and period. The finished history key is then copied into the distribution
// lines, for cash-book entries, and into the cheque register row, for cheques, so the history row
// has to be written first. A failure in a later step returns 0 although the history row is already
// written, which is why the whole belongs inside the caller's transaction.
constexpr int cash_history_sequence_max = 99999;
constexpr int cash_history_prefix = 20;  // bank (16), year (2), period (2)

}  // namespace

namespace {

// Writes the register row of a cheque (a number used again by the
// duplicate policy: the register names its last use).
bool cheque_register_write(cbchq_rec* row) {
  if (cbchq_write(row, 0, 0)) return true;
  // Only a duplicate key leads on to the rewrite; another write error is returned as a failure.
  if (*Geterrcode() != dbstatus::duplicate) return false;
  cbchq_rec old{};
  char old_key[121];
  // The 26 characters are the bank account (16) and the cheque number (10). The row found is read
  // but not merged: the new row replaces it entirely.
  std::snprintf(old_key, sizeof old_key, "%.26s", row->key);
  return cbchq_read(&old, 1, 0, 'D', 1, old_key) && cbchq_rewrite(row, 0);
}

// The register row's key, history key, status and entry date.
cbchq_rec cheque_register_row(const cbtranh_rec& history, const cash_history_source& source) {
  cbchq_rec row{};
  cbchq_key1_fields cheque{};
  std::snprintf(cheque.bank, sizeof cheque.bank, "%s", source.bank);
  std::snprintf(cheque.cheque, sizeof cheque.cheque, "%.10s", trimmed_right(field_text(history.reference, 11)).c_str());
  cbchq_key1_pack(row.key, &cheque);
  // The history key must already carry its final sequence, since history_sequence_write may
  // renumber it; a key copied earlier would point at another transaction.
  std::memcpy(row.history_key, history.key, sizeof row.history_key);
  row.status[0] = 'O';
  std::snprintf(row.entry_date, sizeof row.entry_date, "%s", Getsysdate());
  return row;
}

// The cash-book cheque's register row: the payee and address of the
// document's header row. False when the document is not found
// ("system_error") or the row cannot be written.
bool cheque_register_cb(const cbtranh_rec& history, const cash_history_source& source) {
  cbbatch_key1_fields fields{};
  std::snprintf(fields.batch, sizeof fields.batch, "%s", source.batch);
  std::snprintf(fields.reference, sizeof fields.reference, "%s", trimmed_right(source.document_reference).c_str());
  std::snprintf(fields.third, sizeof fields.third, "%s", trimmed_right(source.payee).c_str());
  fields.line = 1;
  char key[121];
  cbbatch_key1_pack(key, &fields);
  cbbatch_rec document{};
  // The first 26 characters are batch (8), reference (10) and payee (8), without the line. They
  // are set aside before the read, so the comparison and the message both use the key that was
  // asked for.
  const std::string wanted(key, 26);
  if (!cbbatch_read(&document, 0, 0, 'D', 1, key) || std::strncmp(document.key, wanted.c_str(), 26) != 0) {
    // The posting's transaction is open: the message waits for its end.
    tell_after_transaction("system_error", wanted.c_str(), 0);
    return false;
  }
  cbchq_rec row = cheque_register_row(history, source);
  std::snprintf(row.name, sizeof row.name, "%-31.31s", document.name);
  for (int i = 0; i < 4; ++i) std::snprintf(row.address[i], sizeof row.address[i], "%-31.31s", document.address[i]);
  return cheque_register_write(&row);
}

// A purchase-ledger cheque: the supplier's name and address ("supplier_not_found"
// as the name when the supplier is not on file).
bool cheque_register_pl(const cbtranh_rec& history, const cash_history_source& source) {
  cbchq_rec row = cheque_register_row(history, source);
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", trimmed_right(field_text(history.account, sizeof history.account)).c_str());
  plsupp_rec supplier{};
  // A supplier not on file still gets a register row, with the message as its name and no address;
  // only other read errors make the posting fail.
  if (FileRead(plsupp_file, 0, "D", 1, key, 0, &supplier, 0)) {
    std::snprintf(row.name, sizeof row.name, "%-31.31s", supplier.name);
    for (int i = 0; i < 5; ++i) std::snprintf(row.address[i], sizeof row.address[i], "%-31.31s", supplier.address[i]);
  } else if (dbstatus::no_row(*Geterrcode())) {
    std::snprintf(row.name, sizeof row.name, "%-31.31s", fmsg("supplier_not_found", 0));
  } else {
    return false;
  }
  return cheque_register_write(&row);
}

// A sales-ledger cheque: the customer's name and five address lines.
bool cheque_register_sl(const cbtranh_rec& history, const cash_history_source& source) {
  cbchq_rec row = cheque_register_row(history, source);
  slcust_rec customer{};
  const std::string account = trimmed_right(field_text(history.account, sizeof history.account));
  switch (read_customer_on_instance(0, account.c_str(), &customer)) {
    case CustomerRead::found:
      std::snprintf(row.name, sizeof row.name, "%-31.31s", customer.name);
      for (int i = 0; i < 4; ++i) std::snprintf(row.address[i], sizeof row.address[i], "%-31.31s", customer.address[i]);
      // The customer's fifth address line is its postcode.
      std::snprintf(row.address[4], sizeof row.address[4], "%-31.31s", customer.postcode);
      break;
    case CustomerRead::missing:
      // A customer not on file is no failure: the register row is written with an empty name and
      // address.
      break;
    case CustomerRead::failed:
      return false;
  }
  return cheque_register_write(&row);
}

}  // namespace

int history_sequence_write(void* history_row, void* extension) {
  auto* row = static_cast<cbtranh_rec*>(history_row);
  // The row is first tried with the sequence the caller put in its key; the search for the highest
  // number is needed only when that one is taken.
  if (cbtranh_writex(row, extension, 0, 0)) return std::atoi(row->key + cash_history_prefix);
  if (*Geterrcode() != dbstatus::duplicate) return 0;
  char key[121];
  // High characters in place of the sequence make a key that sorts after the numbers of this bank
  // account, year and period, so the row before it is the last one in use.
  std::snprintf(key, sizeof key, "%.*s%s", cash_history_prefix, row->key, HighChar(5));
  const char* const prefix = row->key;
  cbtranh_rec last{};
  int highest = 0;
  if (cbtranh_read(&last, 0, 0, 'D', 1, key) || cbtranh_read(&last, 0, 0, 'P', 1, key)) {
    // The previous row may belong to another account or period; its number must not be counted,
    // and highest then stays 0.
    if (std::strncmp(last.key, prefix, cash_history_prefix) == 0) highest = std::atoi(last.key + cash_history_prefix);
  } else if (!dbstatus::no_row(*Geterrcode())) {
    return 0;
  }
  const int sequence = highest + 1;
  if (sequence > cash_history_sequence_max) {
    tell_after_transaction("cb_history_full", 0);
    return 0;
  }
  char number[16];
  // The number is right-aligned with blanks, so that keys sort in numeric order: "    9" comes
  // before "   10". If 12 is the highest in use, the row is written again as "   13".
  std::snprintf(number, sizeof number, "%5d", sequence);
  std::memcpy(row->key + cash_history_prefix, number, 5);
  // There is one second attempt only; if this write fails too, for whatever reason, the result is
  // 0.
  return cbtranh_writex(row, extension, 0, 0) ? sequence : 0;
}

int cash_history_write(const cbtran_rec& transaction, const cash_history_source& source) {
  const std::string ledger = field_text(transaction.type, sizeof transaction.type);
  // The history type differs from the source's type: other ledgers are recorded as 'C' whatever
  // the source says, and cash-book types 'B' and 'R' both as 'R'. The register tests for "P/L" and
  // "S/L" below therefore look at source.type, as this variable no longer tells their cheques
  // apart.
  char type = source.type;
  if (ledger != "C/B")
    type = 'C';
  else if (source.type == 'B' || source.type == 'R')
    type = 'R';
  cbtranh_rec history{};
  cbtranh_key1_fields key{};
  std::snprintf(key.bank, sizeof key.bank, "%s", source.bank);
  // The period key starts with two characters of year and two of period: "2503" gives year "25"
  // and period "03".
  std::snprintf(key.year, sizeof key.year, "%.2s", transaction.period_key);
  std::snprintf(key.period, sizeof key.period, "%.2s", transaction.period_key + 2);
  // A first guess only: it holds for the first transaction of a period, and history_sequence_write
  // replaces it otherwise.
  std::snprintf(key.number, sizeof key.number, "%5d", 1);
  cbtranh_key1_pack(history.key, &key);
  history.type[0] = type;
  std::memcpy(history.reference, transaction.reference, sizeof history.reference);
  std::memcpy(history.date, transaction.date, sizeof history.date);
  std::memcpy(history.ledger, transaction.type, sizeof history.ledger);
  history.amount = transaction.amount;
  std::memcpy(history.account, transaction.account, sizeof history.account);
  std::memcpy(history.analysis, transaction.analysis, sizeof history.analysis);
  std::memcpy(history.further_code, transaction.further_code, sizeof history.further_code);
  std::memcpy(history.year, key.year, sizeof history.year);
  std::memcpy(history.period, key.period, sizeof history.period);
  std::snprintf(history.receipt_type, sizeof history.receipt_type, "%-10.10s",
                source.receipt_type ? source.receipt_type : "");
  std::snprintf(history.document_reference, sizeof history.document_reference, "%-10.10s", source.document_reference);
  std::snprintf(history.batch, sizeof history.batch, "%-8.8s", source.batch);
  // Without a payment-method block the extension is written zeroed, so the history write gets one
  // in either case.
  cbtranh_xstruct methods{};
  if (source.methods) methods = *source.methods;
  // This fills the final sequence into history.key, which the distribution lines and register rows
  // below copy.
  const int sequence = history_sequence_write(&history, &methods);
  if (sequence == 0) return 0;
  if (ledger == "C/B") {
    // The key must match the work table's layout of batch (8), reference (10) and payee (8). A
    // receipt's payee part is blank there, so it is left blank here as well.
    char work_key[32];
    std::snprintf(work_key, sizeof work_key, "%-8.8s%-10.10s%-8.8s", source.batch,
                  trimmed_left(trimmed_right(source.document_reference)).c_str(),
                  type == 'R' ? "" : trimmed_left(trimmed_right(source.payee)).c_str());
    // A negative count is a failed read or write and stops the posting; 0 lines is an accepted
    // result. 'R' compares batch and reference only, 'D' the payee too.
    if (distribution_from_work(history, work_key, type == 'R' ? 'R' : 'D') < 0) return 0;
    if ((type == 'C' || type == 'M') && !cheque_register_cb(history, source)) return 0;
  } else if (ledger == "P/L" && source.type == 'C') {
    if (!cheque_register_pl(history, source)) return 0;
  } else if (ledger == "S/L" && source.type == 'C') {
    if (!cheque_register_sl(history, source)) return 0;
  }
  return sequence;
}

namespace {
// Provided to the sales ledger: the history of a cash-book transaction.
[[maybe_unused]] const bool cash_history_write_provided_to_salesledger =
    salesledger_upper_calls().cash_history_write.provide(cash_history_write);
}  // namespace
