// Purchase orders raised from planned purchase records: a line added to the
// order the record names, or to a new order for the planned supplier. The
// batch run takes one transaction per record; the buyer authorisation of
// the new orders follows in transactions of their own.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/orders_raised/orders_raised.h"
#include "src/mrp/purchasing/contract_order_lines.h"
#include "src/mrp/raising/mr_mrp_orders.h"
#include "src/mrp/raising/planned_texts.h"
#include "src/mrp/raising/raise_po_rows.h"
#include "src/mrp/raising/raise_run.h"
#include "src/purchasing/supplier_stock_info.h"
#include "src/release/b2b/po_numbers.h"

namespace {

// Extension table selected together with the supplier information row, so that one read fills both
// buffers in raise_po_approval_fault.
constexpr int raise_po_posivax_file = 630;
// Size in bytes of the extension buffer handed to that read; of its content only the flag at
// offset 22 is looked at.
constexpr int raise_po_supplier_info_extension = 112;

// new_order and existing_order are the two successes. The batch run counts rejected and given_up
// in po_rejected and logs them, while line_failed is logged without being counted there. A direct
// raise treats the three failures alike and shows their message.
enum class raise_po_outcome { new_order, existing_order, rejected, line_failed, given_up };

// The outcome of one record with the finished message text; the message is empty for the two
// successes.
struct raise_po_refusal {
  raise_po_outcome outcome;
  std::string message;
};

// A header or line that could not be written takes the record's order with
// it: the transaction fails.
raise_po_refusal raise_po_write_failed(const std::string& order, const std::string& stock_key) {
  // Taken before anything else is called, so that the code reported is the one left by the write
  // that failed.
  const int status = *Geterrcode();
  dbi_failx("the purchase order could not be written");
  const std::string item = trimmed_right(stock_key);
  const std::string code = std::to_string(status);
  // A locked status is reported against the stock item alone; any other status is shown as a file
  // error with the order, the item and the code.
  return {raise_po_outcome::rejected, status == dbstatus::locked
                                          ? fmsg("stock_locked", item.c_str(), 0)
                                          : fmsg("file_error", order.c_str(), item.c_str(), code.c_str(), 0)};
}

std::string raise_po_text(const char* field, std::size_t width) { return field_text(field, width); }

// The supplier's information row of the product, with its extension: the
// product may only be bought from approved suppliers (DA0199).
const char* raise_po_approval_fault(const mr_raise_run& run, const std::string& stock_key) {
  stock_rec stock{};
  stock_xstruct extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock_key.c_str());
  FXSelect(stock_file, -1);
  // A product without a stock row passes this check; mr_po_line_create refuses it later.
  if (!FileReadx(stock_file, 1, -1, "D", 1, key, 0, &stock, &extension, 0, sizeof stock, sizeof extension))
    return nullptr;
  // Only a product flagged 'Y' is restricted to approved suppliers; for any other value the
  // supplier row is not read at all.
  if (extension.approved[0] != 'Y') return nullptr;
  char info_key[121];
  // The key is fixed width: 8 characters of supplier, then 22 of stock key. Supplier "AB" becomes
  // "AB" and six blanks before the stock key starts, so the padding must stay or the row is not
  // found.
  std::snprintf(info_key, sizeof info_key, "%-8.8s%-22.22s", run.record.supplier, stock_key.c_str());
  char info[151];
  char info_extension[raise_po_supplier_info_extension] = {};
  FXSelect(posinf_file, raise_po_posivax_file);
  if (!FileReadx(posinf_file, 1, -1, "D", 1, info_key, 0, info, info_extension, 0, sizeof info, sizeof info_extension))
    return run.direct ? "no_supp_info2" : "no_supp_info1";
  if (info_extension[22] != 'Y') return run.direct ? "no_app_supp2" : "no_app_supp1";
  return nullptr;
}

// The next purchase-order number; a missing counter or a series that has
// come back to its start is fatal.
std::string raise_po_next_number(mr_raise_run& run) {
  char number[11] = {};
  if (next_po_number(number)) return number;
  // A table that failed, or a counter held past the wait, is no exhausted
  // series.
  if (const char* failed = dbi_storage_failure()) mr_raise_abort(run, fmsg("storage_failed", failed, 0));
  if (const char* held = dbi_failedx()) mr_raise_abort(run, fmsg("storage_failed", held, 0));
  // Asked only after the storage failures are ruled out, since a table that cannot be read would
  // also make the counter look missing.
  if (!SysKeyExists("POLASTORD")) mr_raise_abort(run, fmsg("key_not_found", "POLASTORD", 0));
  mr_raise_abort(run, fmsg("no_more_po_numbers", 0));
}

// Reads the order header under lock: batch waits (bounded) showing
// "locked", direct asks. The status; -8 when given up.
int raise_po_header_read(mr_raise_run& run, const char* number, mr_po_rows& rows) {
  // Made once, outside the loop, so that the bound covers all attempts together and does not start
  // afresh with each one.
  LockWait wait(std::string("purchase order ") + number);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", number);
    // Selected again on each attempt, because a selection holds for the next read only.
    mr_po_header_select();
    if (FileReadx(pohead_file, mr_po_instance, -1, "D", 1, key, 1, &rows.header, &rows.header_extension, 0,
                  sizeof rows.header, sizeof rows.header_extension))
      return 0;
    const int status = *Geterrcode();
    // Only a held row is tried again. Missing and failed reads go straight back to the caller,
    // which creates a header for the first and aborts the run for the second.
    if (status != dbstatus::locked) return status;
    // Waited for within the bound, in both modes: a direct raise holds its
    // planned record, so the operator is not asked while it waits.
    mr_raise_show(run, "error", fmsg("locked", 0));
    // Giving up returns the locked status itself, which raise_po_record turns into given_up.
    if (!wait.again()) return status;
  }
}

// The header's dates follow its earliest line and the earliest planned
// order date; rewritten when either moved.
bool raise_po_header_dates(mr_raise_run& run, mr_po_rows& rows) {
  bool moved = false;
  const long line_due = datchk(raise_po_text(rows.line.due_date, 9).c_str());
  const long header_due = datchk(raise_po_text(rows.header.price_date, 9).c_str());
  // The header date only moves earlier: with the header at day 120, a line due on day 115 pulls it
  // to 115, and one due on day 125 leaves it. A line date of 0 is ignored, and a header date of 0
  // is never replaced.
  if (line_due > 0 && line_due < header_due) {
    std::snprintf(rows.header.price_date, 10, "%-9.9s", raise_po_text(rows.line.due_date, 9).c_str());
    moved = true;
  }
  const long ordered = datchk(raise_po_text(rows.header.order_date, 9).c_str());
  // The planned order date counts only when it lies after today and before the header's. With
  // today at 100 and the header at 110, a planned 105 moves the header to 105, while 100 or 98
  // changes nothing.
  if (run.record.order_day > run.today && run.record.order_day < ordered) {
    char text[12];
    datconv(text, run.record.order_day);
    std::snprintf(rows.header.order_date, sizeof rows.header.order_date, "%-8.8s", text);
    moved = true;
  }
  if (!moved) return true;
  mr_po_header_select();
  return FileRewritex(pohead_file, mr_po_instance, -1, &rows.header, &rows.header_extension, nullptr,
                      sizeof rows.header, sizeof rows.header_extension) != 0;
}

// One planned purchase record raised: its checks, the order found or made,
// the line, the header's dates. Nothing is erased here.
raise_po_refusal raise_po_record(mr_raise_run& run, mr_po_rows& rows) {
  const mr_planned_record& r = run.record;
  const std::string stock_key = mr_raise_stock_key(r);
  const std::string planned_order = mr_raise_record_text(r);
  const std::string supplier = raise_po_text(r.supplier, 8);
  auto refuse = [](const std::string& message) { return raise_po_refusal{raise_po_outcome::rejected, message}; };
  // Without DA0534 the contract keeps its defaults, named and found both false, and the contract
  // steps further down are passed over.
  if (UsingDA0534() && !mr_po_contract_read(run, &rows.contract))
    return {raise_po_outcome::line_failed, fmsg("record_not_committed", 0)};
  // A due day of 0 is refused only when the run was answered that way; the message shows day 1 as
  // a date text.
  if (run.answers.no_due_date[0] == 'y' && r.day == 0) {
    char day_one[12];
    datconv(day_one, 1);
    return refuse(run.direct ? fmsg("date_due_zero_dp", day_one, 0)
                             : fmsg("date_due_zero_p", day_one, planned_order.c_str(), 0));
  }
  if (blank(r.supplier, 8))
    return refuse(run.direct ? fmsg("mrp_supp_blank", 0) : fmsg("supp_blank", planned_order.c_str(), trimmed_right(stock_key).c_str(), 0));
  if (rows.contract.found)
    if (const std::string fault = mr_po_contract_fault(run, rows.contract); !fault.empty()) return refuse(fault);
  // A planned record with a blank warehouse is not checked for approval.
  if (UsingDA0199() && !blank(r.warehouse, 2))
    if (const char* fault = raise_po_approval_fault(run, stock_key))
      return refuse(run.direct ? fmsg(fault, supplier.c_str(), stock_key.c_str(), 0)
                               : fmsg(fault, planned_order.c_str(), supplier.c_str(), stock_key.c_str(), 0));

  // A record that names no order gets the next number. One that names an order keeps its number,
  // even if no header exists under it yet; the header is then created under that number below.
  const std::string number = planned_order.empty() ? raise_po_next_number(run) : raise_po_text(r.order_number, 10);
  mr_raise_show(run, "order", number.c_str());
  const std::string shown = trimmed_right(number);
  const int read = raise_po_header_read(run, number.c_str(), rows);
  bool created = false;
  if (read == 0) {
    if (rows.header.status[0] == '9') return refuse(fmsg("po_deleted", shown.c_str(), 0));
    if (rows.header.status[0] == 'C') return refuse(fmsg("po_completed", shown.c_str(), 0));
    const std::string header_supplier = raise_po_text(rows.header.supplier, 8);
    // A direct raise may add to an order of another supplier, but not when DA0534 is on; the batch
    // run never may.
    if ((!run.direct || UsingDA0534()) && trimmed_right(header_supplier) != trimmed_right(supplier))
      return refuse(fmsg("po_wrong_supp", shown.c_str(), header_supplier.c_str(), 0));
    const std::string header_contract = raise_po_text(rows.header_extension.contract_no, 10);
    // The order and the record must belong to the same contract. An order on contract A refuses a
    // record linked to B, and also a record with no link, whose contract number is empty.
    if (UsingDA0534() && header_contract != trimmed_right(rows.contract.number))
      return refuse(fmsg("po_another_contract", shown.c_str(), header_contract.c_str(),
                         trimmed_right(rows.contract.number).c_str(), 0));
    rows.foreign = !blank(rows.header.currency, 3);
  } else if (read == dbstatus::missing) {
    // Clears the "locked" notice that the wait for the header may have left on the screen.
    mr_raise_show(run, "error", "");
    const mr_po_write written = mr_po_header_create(run, number.c_str(), rows);
    if (written == mr_po_write::failed) return raise_po_write_failed(shown, stock_key);
    // The refusal does not say why, so the supplier row is tested again to choose between the
    // barred message and the general one.
    if (written == mr_po_write::refused)
      return refuse(mr_po_supplier_barred(rows.supplier) ? fmsg("no_pop_allowed", shown.c_str(), supplier.c_str(), 0)
                                                         : fmsg("supp_missing", shown.c_str(), supplier.c_str(), 0));
    created = true;
    // Done only for a header just created, so that later lines on the same order do not bring the
    // contract's comments in again.
    if (rows.contract.named && !contract_comments_to_po(number.c_str(), rows.contract.number.c_str())) {
      dbi_failx("the contract's comment lines could not be carried over");
      return {raise_po_outcome::line_failed, fmsg("record_not_committed", 0)};
    }
    ++run.counts.po_raised;
    // The batch run only notes the order here, as its lines may still turn out to have different
    // buyers; raise_po_authorise settles it after the last record. A direct raise has one line and
    // sets the authoriser below.
    if (run.settings.buyer_auth == 'A' && !run.direct) mr_auth_list_add(&run.authorisations, number.c_str());
  } else if (read == dbstatus::locked) {
    return {raise_po_outcome::given_up, fmsg("order_rec_locked", shown.c_str(), 0)};
  } else {
    mr_raise_abort(run, fmsg("file_error", shown.c_str(), trimmed_right(stock_key).c_str(), std::to_string(read).c_str(), 0));
  }

  const mr_po_write line_written = mr_po_line_create(run, rows);
  if (line_written == mr_po_write::failed) return raise_po_write_failed(shown, stock_key);
  if (line_written == mr_po_write::refused) {
    // A refused record writes nothing: a header made for it goes too.
    if (created) dbi_failx("the purchase order's line was refused");
    const std::string item = stock_key.substr(0, 2) + " " + trimmed_right(stock_key.substr(2));
    return {raise_po_outcome::line_failed, fmsg("stock_missing", shown.c_str(), item.c_str(), 0)};
  }
  // Has to follow the line's creation, since the call-off is recorded from the line written.
  if (rows.contract.named && !mr_po_contract_calloff(run, rows)) {
    dbi_failx("the contract call-off could not be recorded");
    return {raise_po_outcome::line_failed, fmsg("record_not_committed", 0)};
  }
  if (run.settings.copy_texts && !mr_copy_text_to_po(&run.record, &rows.line)) {
    // The order stands with its line and the line's text, or not at all.
    dbi_failx("the planned text could not be carried over");
    return {raise_po_outcome::line_failed, fmsg("planned_not_erased", mr_raise_stock_key(run.record).c_str(), 0)};
  }
  ++run.counts.po_lines;
  const std::string buyer = raise_po_text(rows.stock.buyer, 8);
  if (run.direct) {
    // Set before raise_po_header_dates, so that a rewrite caused by a moved date already carries
    // the authoriser.
    if (created && run.settings.buyer_auth == 'A') std::snprintf(rows.header.authoriser, 9, "%-8.8s", buyer.c_str());
  } else {
    mr_order_print('P', nullptr, &rows.line, "mr_mrp_orders", &r.action, nullptr);
    // Noted for every line, also on orders that existed before, so that the list can tell whether
    // an order's lines share one buyer.
    if (run.settings.buyer_auth == 'A') mr_auth_list_note(run.authorisations, number.c_str(), buyer.c_str());
  }
  const bool authorise_now = run.direct && created && run.settings.buyer_auth == 'A';
  bool rewritten = raise_po_header_dates(run, rows);
  // raise_po_header_dates writes nothing when no date moved, so the authoriser needs this rewrite
  // of its own to reach the table.
  if (rewritten && authorise_now) {
    mr_po_header_select();
    rewritten = FileRewritex(pohead_file, mr_po_instance, -1, &rows.header, &rows.header_extension, nullptr,
                             sizeof rows.header, sizeof rows.header_extension) != 0;
  }
  if (!rewritten) {
    dbi_failx("the purchase order header could not be rewritten");
    return {raise_po_outcome::line_failed, fmsg("file_error", shown.c_str(), trimmed_right(stock_key).c_str(), "-1", 0)};
  }
  FileUnlock(pohead_file, mr_po_instance);
  // "P" and the number padded to 10 characters, 11 in all. A direct raise empties it again if the
  // record cannot be erased or the commit fails.
  std::snprintf(run.out, sizeof run.out, "P%-10.10s", number.c_str());
  return {created ? raise_po_outcome::new_order : raise_po_outcome::existing_order, ""};
}

// Lets go of the rows one record may hold: the planned record, the stock row and the order header.
// The batch loop calls it at the top of each pass, so every continue in the loop body is covered.
void raise_po_release_locks(const mr_raise_run& run) {
  dbi_unlock(run.planned_handle, 0);
  FileUnlock(stock_file, mr_po_instance);
  FileUnlock(pohead_file, mr_po_instance);
}

// After the run's orders are written: each order whose lines name one buyer
// is authorised by that buyer, one transaction each.
void raise_po_authorise(mr_raise_run& run) {
  char number[11], buyer[9];
  while (mr_auth_list_take(&run.authorisations, number, buyer)) {
    mr_raise_show(run, "order", number);
    // An order whose transaction cannot be started is logged, and the run goes on with the next
    // one; the orders themselves are already committed.
    if (dbi_beginx() < 0) {
      mr_raise_log_error(run, fmsg("auth_not_written", number, 0));
      continue;
    }
    mr_po_rows rows;
    if (raise_po_header_read(run, number, rows) == 0) {
      std::snprintf(rows.header.authoriser, 9, "%-8.8s", buyer);
      mr_po_header_select();
      if (!FileRewritex(pohead_file, mr_po_instance, -1, &rows.header, &rows.header_extension, nullptr,
                        sizeof rows.header, sizeof rows.header_extension))
        dbi_failx("the buyer authorisation could not be written");
      FileUnlock(pohead_file, mr_po_instance);
    }
    // A rewrite that failed above was marked with dbi_failx, so it shows up here as a failed
    // commit and is logged once.
    if (dbi_commitx() < 0) mr_raise_log_error(run, fmsg("auth_not_written", number, 0));
    mr_raise_show(run, "order", "");
    mr_raise_show(run, "error", "");
  }
}

}  // namespace

// Each pass first finishes the record before it (locks released, transaction committed) and then
// begins the next, so a continue anywhere in the body still reaches the commit. The last record
// found is finished in the same way, by the pass that finds no further one.
void mr_raise_purchase_orders(mr_raise_run& run) {
  mr_raise_show(run, "progress", fmsg("creating_purchases", 0));
  char key[121] = "P";
  if (!mr_raise_position(run.planned_handle, key)) mr_raise_abort(run, fmsg("cannot_open", "mrmrpr.m", 0));
  // The counters as they stood before the record, so that the commit can tell what this one record
  // added.
  mr_raise_counts pass = run.counts;
  for (bool first = true;; first = false) {
    raise_po_release_locks(run);
    // The first pass has no record behind it and so no transaction to commit.
    if (!first) mr_raise_pass_commit(run, pass, &mr_raise_counts::po_rejected);
    pass = run.counts;
    if (dbi_beginx() < 0) mr_raise_abort(run, fmsg("no_transaction", 0));
    // Leaves the loop with the transaction just begun still open; the commit after the loop closes
    // it.
    if (!mr_raise_next_record(run, key, 'P')) break;
    mr_raise_count_read(run);
    if (mr_raise_skipped(run)) continue;
    // New for each record, so no contract, header or stock row of the previous one can carry over.
    mr_po_rows rows;
    const raise_po_refusal outcome = raise_po_record(run, rows);
    if (outcome.outcome == raise_po_outcome::rejected || outcome.outcome == raise_po_outcome::given_up) {
      ++run.counts.po_rejected;
      mr_raise_log_error(run, outcome.message);
      continue;
    }
    if (outcome.outcome == raise_po_outcome::line_failed) {
      mr_raise_log_error(run, outcome.message);
      continue;
    }
    if (rows.contract.named && !mr_po_contract_link_erase(run)) {
      mr_raise_log_error(run, fmsg("record_not_committed", 0));
      continue;
    }
    mr_raise_settle_locked(run);  // read again under lock before it goes
  }
  raise_po_release_locks(run);
  mr_raise_pass_commit(run, pass, &mr_raise_counts::po_rejected);
  // Must come after the last commit, because it opens transactions of its own and reads back
  // headers the loop has written.
  raise_po_authorise(run);
  for (const char* field : {"progress", "requirement", "order", "error"}) mr_raise_show(run, field, "");
}

// Raises the one planned record already held in the run, in a single transaction. It reports
// through result, out and direct_message instead of the error log, and releases the stock and
// header rows on every way out.
void mr_raise_direct_purchase(mr_raise_run& run) {
  std::snprintf(run.answers.background, sizeof run.answers.background, "y");
  run.answers.kind_choice[0] = '\0';
  TransactionScope transaction;
  mr_po_rows rows;
  const raise_po_refusal outcome = raise_po_record(run, rows);
  const bool raised =
      outcome.outcome == raise_po_outcome::new_order || outcome.outcome == raise_po_outcome::existing_order;
  // The contract link is erased only after the planned record has been settled. If either step
  // fails, the order just written is given up too, so the same requirement is not left both
  // planned and ordered.
  if (raised && (!mr_raise_settle(run) || (rows.contract.named && !mr_po_contract_link_erase(run)))) {
    FileUnlock(stock_file, mr_po_instance);
    FileUnlock(pohead_file, mr_po_instance);
    transaction.fail("the planned record could not be erased");
    run.out[0] = '\0';
    run.direct_message = fmsg("planned_not_erased", mr_raise_stock_key(run.record).c_str(), 0);
    return;
  }
  FileUnlock(stock_file, mr_po_instance);
  FileUnlock(pohead_file, mr_po_instance);
  // Reached by refusals as well: one that wrote nothing commits an empty transaction and is
  // reported below, while one that failed the transaction ends in this branch.
  if (!transaction.commit()) {
    run.out[0] = '\0';
    // A refusal that failed the transaction (a row held past the wait) says
    // more than the commit.
    run.direct_message = raised || outcome.message.empty() ? fmsg("record_not_committed", 0) : outcome.message;
    return;
  }
  if (!raised) {
    run.direct_message = outcome.message;
    return;
  }
  // 2 for a new order, 1 for a line added to an existing one; a raise that did not succeed leaves
  // the field as it was.
  run.result = outcome.outcome == raise_po_outcome::new_order ? 2 : 1;
  // A new order was already counted in raise_po_record, so a successful direct raise adds one to
  // po_raised in either case.
  if (outcome.outcome == raise_po_outcome::existing_order) ++run.counts.po_raised;
}
