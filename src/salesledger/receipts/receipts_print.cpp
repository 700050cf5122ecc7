// Receipts deleted with their entries, marked printed and printed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/receipts/cash_receipts.h"
#include "src/salesledger/receipts/receipts_internal.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slxref_table.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/tables/cash_book/sales_cash_layout.h"

namespace {

// Deletes, marks and prints the receipts of one source ledger and reference, and confirms a payer
// on screen. The batch routines first collect the matching rows through instance 1, then take each
// one again under lock through instance 2 before changing it. Printing works from the collected
// copy and adds distribution lines from cash-book batch rows or settled sales invoices, read
// through instance 3. Tidying after a sales-ledger cash entry ends in the same deletion, limited
// to one payer and cash reference.
constexpr int receipts_cash_book_instance = 3;
constexpr int receipts_sales_instance = 3;

// The width is the count of usable characters: 8 for a payer, which fills its field with no
// terminator, but 20 for the 21-byte card number.
std::string receipts_text(const char* field, std::size_t width) { return trimmed_right(field_text(field, width)); }

// The receipts of a ledger and reference in key 2 order.
std::vector<cerect_rec> receipts_of(const char* ledger, const char* source_reference) {
  // The rows are copied out before the caller acts on them, so deleting or rewriting a receipt
  // cannot disturb the walk. An empty result means either no match or a file that did not open.
  std::vector<cerect_rec> rows;
  if (!opened_or_stop(FileOpen(cerect_file, receipt_walk_instance, 0), "cerect.m")) return rows;
  // Ledger and reference are blank-padded to the key's fixed widths, so "cb" and "B00012" give
  // "cbB00012" and two blanks. The walk starts at that key and ends at the first row whose ten
  // bytes differ. The prefix stays apart from key because the reads are handed key itself.
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%-2.2s%-8.8s", ledger ? ledger : "", source_reference ? source_reference : "");
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix);
  cerect_rec row{};
  for (bool found = file_row_or_stop(FileReadFrom(cerect_file, receipt_walk_instance, 2, key, &row), "cerect.m");
       found && std::memcmp(row.source_ledger, prefix, 2) == 0 && std::memcmp(row.source_reference, prefix + 2, 8) == 0;
       found = file_row_or_stop(FileRead(cerect_file, receipt_walk_instance, "N", 2, key, 0, &row, 0), "cerect.m"))
    rows.push_back(row);
  return rows;
}

// The card number as a receipt shows it: its last four digits only.
std::string receipts_card_shown(const cerect_rec& row) {
  // A 16-digit number becomes twelve asterisks and its last four digits; a text of four characters
  // or fewer is shown as it is.
  const std::string card = receipts_text(row.card_number, 20);
  if (card.size() <= 4) return card;
  return std::string(card.size() - 4, '*') + card.substr(card.size() - 4);
}

// Prints one analysis slot. A slot with a blank code prints nothing, whatever its amount;
// otherwise 12.5 with two decimals is printed as "12.50".
void receipt_print_distribution(const std::string& code, double amount, int decimals) {
  if (trimmed_right(code).empty()) return;
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, amount);
  print_block("distributions", {{"distribution", 0, code.c_str()}, {"dist_amount", 0, text}});
}

// The cash-book batch rows of the receipt's entry list its distributions.
void receipt_cb_distributions(const cerect_rec& row) {
  // The document's rows, keyed as the cash book keys them.
  cbbatch_key1_fields fields{};
  std::snprintf(fields.batch, sizeof fields.batch, "%s", receipts_text(row.source_reference, 8).c_str());
  std::snprintf(fields.reference, sizeof fields.reference, "%s", receipts_text(row.cash_reference, 10).c_str());
  std::snprintf(fields.third, sizeof fields.third, "%s", receipts_text(row.payer, 8).c_str());
  char key[64];
  cbbatch_key1_pack(key, &fields);
  // A result other than -1 leaves the receipt without distribution lines.
  if (cbbatch_first_of_prefix(key, 0, receipts_cash_book_instance) != -1) return;
  cbbatch_rec line{};
  while (cbbatch_next_of_prefix(&line) == 1) {
    // Rows whose first 26 bytes differ from the packed key belong to another entry and are passed
    // over without ending the walk.
    if (std::strncmp(line.key, key, 26) != 0) continue;
    for (int slot = 0; slot < 10; ++slot)
      receipt_print_distribution(receipts_text(line.codes[slot], 16), line.amounts[slot], row.decimals);
  }
}

// The invoices the receipt's cash entry settled list its distributions:
// the cross-references of payer and cash reference name them, and an
// invoice counts only when it is the payer's.
void receipt_sl_distributions(const cerect_rec& row) {
  // A company without a sales ledger has no invoices to list.
  if (!opened_or_stop(FileOpen(slxref_file_no, receipts_sales_instance, 0), "slxref.m") ||
      !opened_or_stop(FileOpen(slinv_file, receipts_sales_instance, 0), "slinv.m"))
    return;
  const int invoices = FileHandle(slinv_file, receipts_sales_instance);
  const std::string payer = receipts_text(row.payer, 8);
  // The owner is payer (8) and cash reference (10), both blank-padded to fill the 18 bytes
  // compared below. The walk ends at the first cross-reference with another owner.
  char owner[32];
  std::snprintf(owner, sizeof owner, "%-8.8s%-10.10s", payer.c_str(), receipts_text(row.cash_reference, 10).c_str());
  char key[121];
  std::snprintf(key, sizeof key, "%s", owner);
  slxref_rec xref{};
  for (bool found = file_row_or_stop(FileReadFrom(slxref_file_no, receipts_sales_instance, 1, key, &xref), "slxref.m");
       found && std::memcmp(xref.owner, owner, sizeof xref.owner) == 0;
       found = file_row_or_stop(
           FileRead(slxref_file_no, receipts_sales_instance, "N", 1, key, 0, &xref, 0), "slxref.m")) {
    const std::string invoice = receipts_text(xref.settled_item, 10);
    // Key 1 of the invoice rows begins with the batch, which the cross-reference does not hold.
    // Filters on customer and invoice therefore select the rows, starting from a blank key. Old
    // filters are cleared first so that the conditions of the previous invoice do not add to
    // these.
    dbi_clrfltr(invoices);
    dbi_deffltr(invoices, "customer", 4, payer.c_str());
    dbi_deffltr(invoices, "invoice", 4, invoice.c_str());
    char invoice_key[121] = "";
    slinv_rec line{};
    for (int mode = readmode::first;
         row_or_stop(ARead(invoices, mode, invoice_key, 1, lockflag::none, &line, sizeof line), "slinv.m");
         mode = readmode::next)
      for (int slot = 0; slot < invoice_slots; ++slot)
        receipt_print_distribution(receipts_text(line.nominal_code[slot], 16), line.foreign_value[slot],
                                    row.decimals);
    // The filters sit on the shared handle of instance 3, so they are removed before anything else
    // reads through it.
    dbi_clrfltr(invoices);
  }
}

// Prints one receipt as its own spool: a header block, then the distributions that fit its source
// ledger. If the spool does not open, a message is shown and the batch goes on with the next
// receipt.
void receipt_print(const cerect_rec& row) {
  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(2, getprog(), &spool, &number, "") != 0) {
    fpopmsg("print_not_opened", 0);
    return;
  }
  useprint("report_main", spool);
  char amount[48];
  // Right-aligned in 20 characters with the receipt's own decimals: 1234.5 with two decimals
  // becomes 13 blanks and "1234.50".
  std::snprintf(amount, sizeof amount, "%20.*f", row.decimals, row.amount);
  const std::string card = receipts_card_shown(row);
  print_block("header", {{"receipt_number", 0, row.receipt_number},
                         {"receipt_date", 0, row.receipt_date},
                         {"payer_name", 0, row.payer_name},
                         {"amount", 0, amount},
                         {"bank_code", 0, row.bank_code},
                         {"payment_type", 0, row.receipt_type},
                         {"payer_ref", 0, receipts_text(row.payer, 8).c_str()},
                         {"cheque_number", 0, row.cheque_number},
                         {"cheque_date", 0, row.cheque_date},
                         {"credit_card_number", 0, card.c_str()},
                         {"card_expiry_date", 0, row.expiry_date},
                         {"authrstn_code", 0, row.auth_code}});
  // The source ledger decides where the distributions come from. Any ledger but "cb" and "sl"
  // prints a message text in their place.
  if (std::strncmp(row.source_ledger, "cb", 2) == 0)
    receipt_cb_distributions(row);
  else if (std::strncmp(row.source_ledger, "sl", 2) == 0)
    receipt_sl_distributions(row);
  else
    print_block("distributions", {{"distribution", 0, fmsg("invalid_rec_src", 0)}});
  endprint("report_main");
  spoolcl(spool, number);
}

// Marks the receipt printed: false when it could not be read.
bool receipt_mark_printed(const cerect_rec& row) {
  // The row is read again under its lock, so the rewrite carries its present contents and not the
  // copy made during the walk.
  cerect_rec current{};
  if (!receipt_take(row.payer, row.receipt_number, &current)) return false;
  std::snprintf(current.printed, sizeof current.printed, "y");
  // The result is kept and the lock released before the check, so that a failed write is not
  // reported with the row still held.
  const bool written = FileRewrite(cerect_file, receipt_instance, &current) != 0;
  FileUnlock(cerect_file, receipt_instance);
  file_written_or_stop(written ? 1 : 0, "cerect.m");
  return true;
}

}  // namespace

// Compares blank-padded text byte by byte, so the stored ledger and reference must be padded with
// blanks too. A null argument counts as blank, and only the first eight characters of the
// reference take part.
bool receipt_same_source(const cerect_rec& row, const char* ledger, const char* source_reference) {
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "%-2.2s%-8.8s", ledger ? ledger : "", source_reference ? source_reference : "");
  return std::memcmp(row.source_ledger, wanted, 2) == 0 && std::memcmp(row.source_reference, wanted + 2, 8) == 0;
}

int receipts_delete(int kind, const char* ledger, const char* source_reference, const char* payer,
                    const char* cash_reference, const char* receipt_number) {
  // A receipts file that cannot be opened counts as nothing to delete, so the caller is not held
  // up.
  if (!receipt_open()) return 1;
  const std::string wanted_payer = field_text(payer ? payer : "", 8);
  for (const cerect_rec& row : receipts_of(ledger, source_reference)) {
    // Both sides are trimmed before comparing, so padding makes no difference. A kind outside 1 to
    // 4 chooses no row.
    const bool same_payer = receipts_text(row.payer, 8) == trimmed_right(wanted_payer);
    const bool chosen =
        kind == 2 || kind == 4 ||
        (kind == 1 && same_payer && receipts_text(row.cash_reference, 10) == trimmed_right(field_text(cash_reference ? cash_reference : "", 10))) ||
        (kind == 3 && same_payer && receipts_text(row.receipt_number, 10) == trimmed_right(field_text(receipt_number ? receipt_number : "", 10)));
    if (!chosen) continue;
    cerect_rec current{};
    if (!receipt_take(row.payer, row.receipt_number, &current)) {
      // The error code must be read straight after the failed take, before another file call can
      // replace it. It tells a receipt still held from one that has gone. Receipts deleted earlier
      // in the loop are not put back here.
      if (*Geterrcode() == dbstatus::locked) return 0;  // held past the wait: the rest stays too
      continue;                                          // gone meanwhile
    }
    file_written_or_stop(FileDelete(cerect_file, receipt_instance), "cerect.m");
    FileUnlock(cerect_file, receipt_instance);
  }
  return 1;
}

int receipts_print_batch(const char* ledger, const char* source_reference) {
  if (!receipt_open()) return -1;
  const bool print = SysKeyYes("AUTORECPRT", "10") != 0;
  for (const cerect_rec& row : receipts_of(ledger, source_reference)) {
    // Marking comes before printing. The first receipt that cannot be taken ends the batch,
    // leaving it and those after it unmarked and unprinted.
    if (!receipt_mark_printed(row)) break;
    if (print) receipt_print(row);
  }
  return -1;
}

// With the setting off, the payer is not even read. Otherwise only the accept key gives -1; a form
// that does not open counts as a refusal.
int receipt_payer_confirm(const char* payer, int customer_handle) {
  if (!SysKeyYes("SLCONFCUST", "10")) return -1;
  slcust_rec customer{};
  if (read_customer(customer_handle, payer, &customer) != CustomerRead::found) {
    fpopmsg("payer_not_found", payer, 0);
    return 0;
  }
  if (openform("cust_details") < 0) return 0;
  putfield("cust_details", "payer", payer, "payer_name", receipts_text(customer.name, 32).c_str(), "payer_addr1",
           receipts_text(customer.address[0], 32).c_str(), "payer_addr2", receipts_text(customer.address[1], 32).c_str(),
           "payer_addr3", receipts_text(customer.address[2], 32).c_str(), "payer_addr4",
           receipts_text(customer.address[3], 32).c_str(), "payer_addr5", receipts_text(customer.postcode, 32).c_str(), 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  const int key = getkey(0);
  allowkey(0);
  closform("cust_details");
  return key == fkey::accept ? -1 : 0;
}

int sl_cash_receipt_tidy(const char* batch, const char* payer, const char* cash_reference) {
  char key[121];
  std::snprintf(key, sizeof key, "%-6.6s%-8.8s%-10.10s", batch ? batch : "", payer ? payer : "",
                cash_reference ? cash_reference : "");
  // The 24 bytes are batch (6), payer (8) and cash reference (10). They are copied because key
  // itself goes to the read, which may land on a later entry; the comparison then shows whether
  // this one exists.
  const std::string wanted(key, 24);
  if (FileOpen(slcash_file, receipt_walk_instance, 0) < 0) return 1;
  std::vector<char> entry(4096);
  const bool found = file_row_or_stop(FileReadFrom(slcash_file, receipt_walk_instance, 1, key, entry.data()), "slcash.m") &&
                     std::strncmp(entry.data(), wanted.c_str(), 24) == 0;
  // An entry still present keeps its receipts. Otherwise the batch serves as the source reference,
  // and kind 1 ignores the blank receipt number.
  return found ? 1 : receipts_delete(1, "sl", batch, payer, cash_reference, "");
}
