// Purchase- and sales-ledger invoices and cash to the vote ledger: matched
// invoices of a batch (or of a list), the cash rows of a cash batch with
// their allocations, and the balancing lines on control and bank vote codes.
#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/upper_calls.h"
#include "src/nominal/vote/vote_ledger_postings.h"
#include "src/nominal/vote/vote_ledger_rows.h"
#include "src/nominal/vote/vote_messages.h"
#include "src/nominal/vote/vote_reads.h"
#include "src/nominal/vote/vote_row_fields.h"
#include "src/nominal/vote/vote_run.h"
#include "src/nominal/vote/vote_settings.h"
#include "src/nominal/vote_code_map.h"
#include "src/salesledger/posting_files/control_account_rows.h"

namespace {

namespace cash_at {
// Turns matched invoices and cash batches into vote ledger lines. For invoices, it walks a batch
// or a list, apportions the amount of each open item and balances it with a control line. For
// cash, it first collects the selected rows and works out the pool and basis of the whole batch,
// then posts each allocation, and last the unallocated and bank lines. Both paths get their
// control vote code from vl_control_vote_code. They share the state in vl_run(), whose side, table
// handles and list mode must be set beforehand and whose read_failed tells a failed read from a
// missing row.
constexpr int date = 30, amount = 106, unallocated = 122, adjustment = 138, references = 162, amounts = 534,
              discount_flags = 782;
}
// The 24 characters are batch (6), account (8) and reference (10). Loops use slots 1 to 30, and
// the offsets leave room for a slot 0: 162 + 12 * 31 = 534, where the amounts start, and 534 + 8 *
// 31 = 782, where the flags start.
constexpr int cash_id_size = 24, allocations = 30;
constexpr int supplier_size = 919, customer_size = 1302;

std::string vote_cash_allocation(const std::string& row, int n) {
  return trimmed_right(vl_text(row.data(), cash_at::references + 12 * n, 11));
}

// The batch's cash rows, each with its discount row.
struct vote_cash_row {
  std::string bytes;
  // Indexed by the same slot number n as the allocations; all zero when the row has no discount
  // row.
  vl_cash_discount_rec discounts{};
  std::string account() const { return bytes.substr(6, 8); }
  std::string reference() const { return bytes.substr(14, 10); }
  std::string date() const { return vl_text(bytes.data(), cash_at::date, 8); }
  // This offset and that of the control key differ between the sales and purchase layouts, so they
  // depend on the run's side.
  std::string second_date() const { return vl_text(bytes.data(), vl_layout(vl_run().side).cash_second_date, 11); }
  std::string control_key() const { return vl_text(bytes.data(), vl_layout(vl_run().side).cash_control_key, 3); }
  double allocation_amount(int n) const { return vl_double(bytes.data(), cash_at::amounts + 8 * n); }
  bool discount_taken(int n) const { return bytes[static_cast<std::size_t>(cash_at::discount_flags + 2 * n)] == 'y'; }
};

// The selected cash rows of the batch: those whose key is in the vote
// selection table.
std::vector<vote_cash_row> vote_cash_rows(const std::string& batch, int selection) {
  const vl_run_state& run = vl_run();
  const int size = vl_layout(run.side).cash_size;
  std::vector<vote_cash_row> rows;
  char key[121];
  std::snprintf(key, sizeof key, "%-6.6s", batch.c_str());
  vote_cash_row row;
  row.bytes.assign(static_cast<std::size_t>(size), '\0');
  int status = vl_read_from(run.cash, key, 1, 0, row.bytes.data(), size);
  while (vl_row_found(status, "cash rows") && row.bytes.compare(0, 6, std::string(key, 6)) == 0) {
    char selected_key[121];
    std::snprintf(selected_key, sizeof selected_key, "%.*s", cash_id_size, row.bytes.data());
    // Read without a buffer, as only the presence of the key counts. The key stops at the
    // reference, so one selection entry covers all rows of that cash item.
    if (vl_row_found(ARead(selection, readmode::exact, selected_key, 1, 0, nullptr, 0), "vote selection")) {
      char discount_key[121];
      // The discount row is found by the full 30 characters, so rows of one cash item can each
      // have their own discounts.
      std::snprintf(discount_key, sizeof discount_key, "%.30s", row.bytes.data());
      row.discounts = vl_cash_discount_rec{};
      if (run.cash_discounts < 0 ||
          !vl_row_found(ARead(run.cash_discounts, readmode::exact, discount_key, 1, 0, &row.discounts,
                              sizeof row.discounts),
                        "cash discounts"))
        row.discounts = vl_cash_discount_rec{};
      rows.push_back(row);
    }
    status = ARead(run.cash, readmode::next, key, 1, 0, row.bytes.data(), size);
  }
  return rows;
}

// The pool of a cash batch (adjustment less the discounts taken on
// allocations whose invoice exists) and its basis (the allocations' goods
// part, scaled to the allocation when it settles less than the invoice).
void vl_cash_batch_figures(const std::vector<vote_cash_row>& rows, double& pool, double& pool_basis) {
  vl_run_state& run = vl_run();
  double other_sum = 0, discounts_taken = 0;
  pool_basis = 0;
  // The adjustment is taken from the first row alone and is not summed over the rows.
  const double adjustment = rows.empty() ? 0 : vl_double(rows.front().bytes.data(), cash_at::adjustment);
  for (const vote_cash_row& row : rows) {
    for (int n = 1; n <= allocations; ++n) {
      const std::string reference = vote_cash_allocation(row.bytes, n);
      double goods = 0, other = 0;
      if (reference.empty() || !vl_invoice_found(row.account(), reference, goods, other, true)) continue;
      const double allocated = row.allocation_amount(n);
      // An allocation of 60 against goods 100 and other 20 gives a factor of 0.5, so 50 counts as
      // goods and 10 as other. The test for zero keeps the division defined.
      if (allocated < goods + other && goods + other != 0) {
        const double factor = allocated / (goods + other);
        goods *= factor;
        other *= factor;
      }
      pool_basis += goods;
      other_sum += other;
      if (row.discount_taken(n)) discounts_taken += row.discounts.discount[n];
    }
  }
  // With no goods in the batch the other amounts become the basis instead. The flag stays in the
  // run, so it must be worked out before the allocations are posted.
  run.no_goods = pool_basis == 0;
  if (run.no_goods) pool_basis = other_sum;
  // An adjustment of 15 with discounts of 5 taken leaves a pool of 10.
  pool = adjustment - discounts_taken;
}

// Posts the whole allocation to the control vote code, as there is no invoice whose analysis could
// share it out. The sign comes from vl_ledger_sign for the ledger type.
void vl_post_unmatched_allocation(double amount, const std::string& batch, const std::string& reference,
                                  const std::string& date, const std::string& type, const std::string& account,
                                  const std::string& control_key, const std::string& second_date) {
  std::string code = vl_no_control_account;
  const std::string vote_code = vl_control_vote_code(type, code, account, control_key);
  const double value = vl_ledger_sign(type) * amount;
  vl_write_ledger_line(vote_code, batch, date, reference, value, value, "", "", second_date);
}

void vl_post_matched_total(const std::string& batch, const std::string& type, double amount,
                           const std::string& account, const std::string& control_key, const std::string& date,
                           const std::string& second_date) {
  // Receipts keep their sign and other types are turned round: 120 posts as 120 for "SR" and as
  // -120 for "PP". The zero test follows the rounding, so a total that rounds away writes no line.
  const double value = vl_round(type == "PR" || type == "SR" ? amount : -amount);
  if (value == 0) return;
  std::string code = vl_no_control_account;
  const std::string vote_code = vl_control_vote_code(type, code, account, control_key);
  const char* text = vl_run().side ? "A/R Matched Invoice" : "A/P Matched Invoice";
  vl_write_ledger_line(vote_code, batch, date, text, value, value, "", "", second_date);
}

// The next invoice row of the batch (or of the list): false at the end.
bool vl_next_matched_invoice(bool& first, std::string& batch, std::string& row) {
  vl_run_state& run = vl_run();
  const int size = vl_layout(run.side).invoice_size;
  row.assign(static_cast<std::size_t>(size), '\0');
  char key[121];
  if (run.list_mode) {
    char list_row[64] = {};
    int status = ARead(run.list_handle, first ? readmode::first : readmode::next, key, 1, 0, list_row, 30);
    first = false;
    while (vl_row_found(status, "invoice list")) {
      // Each list entry starts with its own batch, which replaces the caller's, so the lines that
      // follow are posted under the batch of that invoice.
      batch = std::string(list_row, 6);
      std::snprintf(key, sizeof key, "%.30s", list_row);
      if (vl_row_found(ARead(run.invoices, readmode::exact, key, 1, 0, row.data(), size), "invoices")) return true;
      // vl_row_found is false both for a missing invoice and for a failed read. A missing one is
      // passed over, while a failed read ends the walk.
      if (run.read_failed) return false;
      status = ARead(run.list_handle, readmode::next, key, 1, 0, list_row, 30);
    }
    return false;
  }
  std::snprintf(key, sizeof key, "%-6.6s", batch.c_str());
  // After the first call this reads on from the table's current position, so the caller must put
  // the table back on the last invoice if it was moved in between.
  const int status = first ? vl_read_from(run.invoices, key, 1, 0, row.data(), size)
                           : ARead(run.invoices, readmode::next, key, 1, 0, row.data(), size);
  first = false;
  // The batch must come with all six characters, trailing blanks included, because a shorter text
  // does not compare equal to the row's six.
  return vl_row_found(status, "invoices") && row.compare(0, 6, batch.substr(0, 6)) == 0;
}

}  // namespace

void vl_post_matched_invoices(const std::string& batch_argument, const std::string& type, bool job_vote) {
  vl_run_state& run = vl_run();
  std::string batch = batch_argument;
  bool first = true;
  // The batch's control line takes the account and control key of the last
  // open item read, the dates of the last invoice.
  std::string row, previous, item_account, control_key, date, second_date;
  double total = 0;
  while (vl_next_matched_invoice(first, batch, row)) {
    // Rows of one invoice share their first 24 characters. The amount comes from the open item,
    // not from the row, so posting a second row would count the invoice twice.
    if (!previous.empty() && row.compare(0, 24, previous, 0, 24) == 0) continue;
    previous = row;
    date = vl_text(row.data(), vl_invoice_at::date, 8);
    second_date = vl_text(row.data(), vl_layout(run.side).second_date, 11);
    const std::string account = row.substr(6, 8);
    const std::string reference = row.substr(14, 10);
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s%-10.10s", account.c_str(), reference.c_str());
    vl_plitem_rec item{};
    if (!vl_row_found(ARead(run.items, readmode::exact, key, 1, 0, &item, sizeof item), "items")) {
      // An invoice without an open item is skipped. A failed read leaves at once, without the
      // batch's control line.
      if (run.read_failed) return;
      continue;
    }
    item_account = account;
    control_key = vl_text(item.control_key, 0, 3);
    // With a second amount of 100 and a first amount of 30, 70 is posted.
    const double amount = item.second_amount - item.first_amount;
    if (amount != 0) {
      double pool = 0, basis = 0;
      vl_apportion_payment(reference, amount, 0, account, batch, date, type, job_vote, pool, basis, second_date);
    }
    total += amount;
    // List entries can belong to different batches, so each invoice gets its own control line and
    // nothing is carried to the end.
    if (run.list_mode) {
      vl_post_matched_total(batch, type, amount, account, control_key, date, second_date);
      total = 0;
    }
    // The invoice table is read from this invoice on again.
    std::snprintf(key, sizeof key, "%.30s", previous.c_str());
    std::string again(row.size(), '\0');
    // The exact read makes the next readmode::next go on from this invoice. A list keeps its
    // position in its own handle and needs no such step.
    if (!run.list_mode &&
        !vl_row_found(ARead(run.invoices, readmode::exact, key, 1, 0, again.data(), static_cast<int>(again.size())),
                      "invoices"))
      break;
  }
  if (!run.list_mode) vl_post_matched_total(batch, type, total, item_account, control_key, date, second_date);
}

void vl_post_cash_batch(const std::string& batch, const std::string& bank, const std::string& type, bool job_vote) {
  vl_run_state& run = vl_run();
  const std::string batch_name = trimmed_right(batch);
  // The selection table is the trimmed batch name with "V" added, in the run's work directory. It
  // must exist before this call; otherwise a message is shown and nothing is posted.
  const std::string selection_path = run.work_directory + batch_name + "V";
  int selection = -1;
  if (AOpen(selection_path.c_str(), nullptr, 0, &selection, 0, 0) < 0 || selection < 0) {
    vl_message("file_not_found", selection_path.c_str());
    return;
  }
  // The rows are all collected before the first posting, because the pool and basis that every
  // allocation needs depend on the whole batch.
  const std::vector<vote_cash_row> rows = vote_cash_rows(batch, selection);
  dbi_close(selection, 0);
  double pool = 0, pool_basis = 0;
  vl_cash_batch_figures(rows, pool, pool_basis);
  double cash_total = 0, unallocated_total = 0;
  std::string account, reference, date, second_date, control_key;
  for (const vote_cash_row& row : rows) {
    // Amounts are added once for each cash item, even when its allocations run over several rows:
    // two rows of one item showing 500 add 500, not 1000. This relies on the rows of an item
    // following one another.
    if (row.account() != account || row.reference() != reference) {
      cash_total += vl_double(row.bytes.data(), cash_at::amount);
      unallocated_total += vl_double(row.bytes.data(), cash_at::unallocated);
      account = row.account();
      date = row.date();
      second_date = row.second_date();
    }
    reference = row.reference();
    control_key = row.control_key();
    for (int n = 1; n <= allocations; ++n) {
      const std::string invoice = vote_cash_allocation(row.bytes, n);
      if (invoice.empty()) continue;
      double goods = 0, other = 0;
      if (vl_invoice_found(account, invoice, goods, other, false)) {
        // The stored discount counts only when the allocation is flagged as taken, the same test
        // that vl_cash_batch_figures uses for the pool.
        const double discount = row.discount_taken(n) ? row.discounts.discount[n] : 0;
        vl_apportion_payment(invoice, row.allocation_amount(n), discount, account, batch, date, type, job_vote, pool,
                             pool_basis, second_date);
      } else {
        vl_post_unmatched_allocation(row.allocation_amount(n), batch, reference, date, type, account, control_key,
                                     second_date);
      }
    }
  }
  const bool receipt = type == "PR" || type == "SR";
  if (unallocated_total != 0) {
    // The control line has the opposite sign to the bank line: a receipt of 500 with 100
    // unallocated posts -100 here and 500 to the bank.
    const double value = vl_round(receipt ? -unallocated_total : unallocated_total);
    std::string code = vl_no_control_account;
    // One line covers the unallocated cash of the whole batch, so it takes the account and control
    // key of the last row.
    const std::string vote_code = vl_control_vote_code(type, code, account, control_key);
    const char* text = run.side ? "A/R Unallcated Cash" : "A/P Unallocated Cash";
    vl_write_ledger_line(vote_code, batch, date, text, value, value, "", "", second_date);
  }
  const double bank_amount = vl_round(receipt ? cash_total : -cash_total);
  if (bank_amount != 0) {
    // The direction is 1 for the purchase side and for "SP", and 0 for other types on the sales
    // side.
    const int direction = run.side == 0 || type == "SP" ? 1 : 0;
    const char* bank_code = vl_bank_account_dir(bank.c_str(), direction);
    const char* text = run.side ? "A/R Cash Batch" : "A/P Cash Batch";
    // Without a bank vote code the line is still written, with an empty code.
    vl_write_ledger_line(bank_code ? trimmed_right(bank_code) : "", batch, date, text, bank_amount, bank_amount, "",
                         "", second_date);
  }
}

// Finds the account's control code and currency, asks for the matching control record and maps its
// account to a vote code. The code argument goes both ways: the caller's default stays in place
// and is mapped unless a control record is found. Types beginning with "S" use the customer table
// and others the supplier table, whatever the run's side.
std::string vl_control_vote_code(const std::string& type, std::string& code, const std::string& account,
                                 const std::string& control_key) {
  const bool sales = !type.empty() && type[0] == 'S';
  std::string directory = trimmed_right(GetSysKeyQuiet(sales ? "SLFILESDD" : "PLFILESDD"));
  if (!directory.empty() && directory.back() != '/') directory += '/';
  std::string control_code, currency;
  // An account table that fails is no account without a control account:
  // the run is marked failed rather than posting to the mapping's default.
  const char* table = sales ? "slcust.m" : "plsupp.m";
  int handle = -1;
  const int opened = AOpen((directory + table).c_str(), nullptr, 0, &handle, 0, 0);
  // Called for its effect on the run, not for its result. A table that is merely missing does not
  // count as a failure.
  if (opened < 0 && opened != dbstatus::missing) vl_row_found(opened, table);
  if (opened >= 0 && handle >= 0) {
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s", account.c_str());
    std::string row(sales ? customer_size : supplier_size, '\0');
    // When the account is not on file, control code and currency stay empty and the control record
    // is still asked for with the control key.
    if (vl_row_found(ARead(handle, readmode::exact, key, 1, 0, row.data(), static_cast<int>(row.size())), table)) {
      control_code = vl_text(row.data(), sales ? 1000 : 652, 3);
      currency = vl_text(row.data(), sales ? 234 : 224, 3);
    }
    dbi_close(handle, 0);
  }
  cecont_rec record{};
  cecont_xstruct extension{};
  if (nominal_upper_calls().control_record_default(sales ? "R" : "P", control_code.c_str(), control_key.c_str(),
                                                   currency.c_str(), &record, &extension)) {
    char text[24];
    // The precision stops the copy after 16 characters, so the record's field needs no terminator;
    // the padding is trimmed off before the mapping.
    std::snprintf(text, sizeof text, "%-16.16s", record.control);
    code = text;
  }
  return trimmed_right(vl_map_code(trimmed_right(code).c_str()));
}
