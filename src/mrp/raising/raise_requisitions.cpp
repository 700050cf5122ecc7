// Purchase requisitions raised from planned purchase records: a line added
// to the requisition the record names, or to a new requisition for the
// planned supplier. The batch run takes one transaction per record: the
// header, its line and the erased planned record stand or fall together.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/mrp/orders_raised/orders_raised.h"
#include "src/mrp/purchasing/schedule_errors.h"
#include "src/mrp/purchasing/schedule_locks.h"
#include "src/mrp/purchasing/schedule_lookup.h"
#include "src/mrp/raising/mr_mrp_orders.h"
#include "src/mrp/raising/raise_run.h"
#include "src/mrp/requisitions/requisition_number_entry.h"
#include "src/mrp/requisitions/requisition_header.h"
#include "src/mrp/requisitions/requisition_line.h"

namespace {

// The outcome decides the counter in raise_pq_count. A rejected_record goes to po_rejected and a
// rejected_requisition to pq_rejected, while line_failed moves no counter there; if the
// transaction fails too, mr_raise_pass_commit counts the record.
enum class raise_pq_outcome { new_requisition, existing_requisition, rejected_record, rejected_requisition, line_failed };

// Callers take an empty message, not the outcome, as the sign of success, so a refusal has to
// carry a text.
struct raise_pq_result {
  raise_pq_outcome outcome;
  std::string message;
};

// The callers make a fresh set for each record, and the initialisers clear it, so nothing of one
// requisition or schedule carries over to the next.
struct raise_pq_rows {
  poreq_rec header{};
  char extension[poreq_xstruct_size] = {};
  poreqd_rec line{};
  stock_rec stock{};
  // The purchase-schedule records the line is called off against.
  posched_rec schedule{};
  poschedb_rec schedule_break{};
  poschedd_rec schedule_line{};
  // Zero means no schedule is involved: schedule_lookup sets the flags, and locking and rewriting
  // are both skipped while they are zero.
  int schedule_flags = 0;
};

int raise_pq_handle() { return FileHandle(poreq_file, pq_instance); }

// Reads the requisition under lock, waiting a bounded while (showing
// "locked" in the batch) while another user holds it: the read is inside
// the record's transaction, so the direct raise asks nothing either. The
// status; -8 when given up.
int raise_pq_header_read(mr_raise_run& run, const char* number, raise_pq_rows& rows) {
  LockWait wait(std::string("requisition ") + number);
  for (;;) {
    char key[121];
    // The key is padded with blanks to the ten characters of the number field.
    std::snprintf(key, sizeof key, "%-10.10s", number);
    FXSelect(poreq_file, -1);
    if (readx(poreq_file, raise_pq_handle(), "D", 1, key, 1, &rows.header, rows.extension, 0, sizeof rows.header,
              poreq_xstruct_size))
      return 0;
    const int status = *Geterrcode();
    // Only a lock is worth waiting for; any other status, a missing row included, goes back at
    // once for the caller to judge.
    if (status != dbstatus::locked) return status;
    mr_raise_show(run, "error", fmsg("locked", 0));
    if (!wait.again()) return status;
  }
}

// Drops the locks on the planned record, the requisition and the schedule together, so that one
// call serves for whichever of them the pass took.
void raise_pq_release(const mr_raise_run& run) {
  dbi_unlock(run.planned_handle, 0);
  FileUnlock(poreq_file, pq_instance);
  schedule_unlock();
}

// The line of the planned product on the requisition in hand.
int raise_pq_line(mr_raise_run& run, raise_pq_rows& rows) {
  const mr_planned_record& r = run.record;
  // The request keeps a pointer into this string, so it must live until pq_line_create has
  // returned.
  const std::string stock_key = mr_raise_stock_key(r);
  pq_line_request request;
  request.stock_key = stock_key.c_str();
  request.quantity = r.stock_quantity;
  // A planned day of 0 or less becomes day 1, so the line has a date even when the planned record
  // has none.
  request.delivery_day = r.day < 1 ? 1 : r.day;
  // A header with a blank currency takes the base price unrounded; otherwise the supplier's price
  // is used, rounded to the value decimals.
  request.currency_price =
      blank(rows.header.currency, 3) ? r.base_price : vemoround(r.supplier_price, run.settings.value_decimals, 0);
  request.base_price = r.base_price;
  request.multi_unit = run.settings.multi_unit;
  request.nl_category = run.settings.po_nl_category;
  request.commitment = run.settings.nl_in_use;  // coded for the nominal ledger
  // Progress is shown only in a batch run with a screen.
  request.show_progress = !run.background() && !run.direct;
  request.rates = pq_header_conversion_rates(rows.extension);
  request.schedule = {&rows.schedule, &rows.schedule_break, &rows.schedule_line, rows.schedule_flags};
  return pq_line_create(&rows.header, request, &rows.line, &rows.stock);
}

// One planned purchase record raised as a requisition line. Nothing is
// erased here.
raise_pq_result raise_pq_record(mr_raise_run& run, raise_pq_rows& rows) {
  const mr_planned_record& r = run.record;
  const std::string planned_order = mr_raise_record_text(r);
  auto refuse_record = [](const char* message) { return raise_pq_result{raise_pq_outcome::rejected_record, message}; };
  // Only day 0 is refused, and only when the answer is 'y'. The message shows the date of day 1,
  // the day the line would otherwise get.
  if (run.answers.no_due_date[0] == 'y' && r.day == 0) {
    char day_one[12];
    datconv(day_one, 1);
    return refuse_record(run.direct ? fmsg("date_due_zero_dp", day_one, 0)
                                    : fmsg("date_due_zero_p", day_one, planned_order.c_str(), 0));
  }
  const std::string number = field_text(r.order_number, 10);
  // Stays true when the record names no requisition, and also when it names one that does not
  // exist; that one is then created under the given number.
  bool created = true;
  if (!number.empty()) {
    mr_raise_show(run, "order", number.c_str());
    const int read = raise_pq_header_read(run, number.c_str(), rows);
    if (read == 0) {
      // Status '5' marks a completed requisition, which takes no more lines.
      if (rows.header.status[0] == '5') return refuse_record(fmsg("pq_completed", number.c_str(), 0));
      created = false;
    } else if (read == dbstatus::locked) {
      return refuse_record(fmsg("pq_rec_locked", number.c_str(), 0));
    } else if (!dbstatus::no_row(read)) {
      // A read error other than a lock or a missing row ends the whole run here, in the direct
      // raise too.
      mr_raise_abort(run, fmsg("file_error", number.c_str(), trimmed_right(mr_raise_stock_key(r)).c_str(),
                               std::to_string(read).c_str(), 0));
    }
  }
  // The schedule is looked up and locked before a header is created, so a refusal here leaves no
  // new header to remove.
  if (const int code = schedule_lookup(r, &rows.schedule, &rows.schedule_break, &rows.schedule_line,
                                      &rows.schedule_flags))
    return {raise_pq_outcome::rejected_requisition, schedule_error_text(code, false, r)};
  if (rows.schedule_flags) {
    if (const int code = schedule_lock(&rows.schedule, &rows.schedule_break, &rows.schedule_line, rows.schedule_flags))
      return {raise_pq_outcome::rejected_requisition, schedule_error_text(code, false, r)};
  }
  if (created) {
    pq_header_request request;
    request.text = "";
    request.flag_593 = 'N';
    request.flag_591 = 'Y';
    request.status = run.answers.requisition_status;
    request.number = number.c_str();
    // The planned day counts only for answer 'r' and only when it lies ahead. With today 100,
    // order day 105 gives 105 and order day 95 gives 100. The result travels in caller_number,
    // which holds a day here.
    const bool planned_date = run.answers.order_date[0] == 'r' && r.order_day > run.today;
    request.caller_number = static_cast<int>(planned_date ? r.order_day : run.today);
    if (const int code = pq_header_create(&rows.header, field_text(r.supplier, 8).c_str(), request, raise_pq_handle(),
                                          rows.extension)) {
      schedule_unlock();
      // A header written but not read back must not stand without its line.
      if (code == pq_code::write_failed) dbi_failx("the requisition header could not be written");
      return {raise_pq_outcome::rejected_requisition, schedule_error_text(code, false, r)};
    }
    mr_raise_show(run, "order", field_text(rows.header.requisition_number, 10).c_str());
  }
  // The number is taken from the header, because a new requisition may have been given one that
  // the planned record did not carry.
  const std::string raised = field_text(rows.header.requisition_number, 10);
  if (const int code = raise_pq_line(run, rows)) {
    schedule_unlock();
    // A new header must not stay without its line, so it is deleted; if that fails, the
    // transaction is failed instead. An existing requisition keeps its header.
    if (created) {
      char key[121];
      std::snprintf(key, sizeof key, "%-10.10s", rows.header.requisition_number);
      if (!deletex(poreq_file, raise_pq_handle(), key, 1)) dbi_failx("the new requisition could not be removed");
    }
    return {raise_pq_outcome::line_failed, schedule_error_text(code, false, r)};
  }
  if (rows.schedule_flags &&
      !schedule_rewrite(rows.schedule_flags, rows.schedule, rows.schedule_break, rows.schedule_line))
    return {raise_pq_outcome::line_failed, fmsg("file_error", raised.c_str(), trimmed_right(mr_raise_stock_key(r)).c_str(), "-1", 0)};
  const long due = r.day;
  const long required = datchk(field_text(rows.header.first_delivery, 9).c_str());
  // The header keeps the earliest date of its lines. With 120 held, a line due on day 110 replaces
  // it and one due on 130 does not. An empty or unreadable date is replaced too, and a due day of
  // 0 writes blanks.
  if (required <= 0 || due < required) {
    char text[12] = "";
    if (due > 0) datconv(text, due);
    std::snprintf(rows.header.first_delivery, sizeof rows.header.first_delivery, "%-8.8s", text);
  }
  // The status is only ever lowered: an existing '3' with answer '0' becomes '0', but a '0' with
  // answer '1' stays. Status codes are compared as characters.
  if (!created && rows.header.status[0] > run.answers.requisition_status)
    rows.header.status[0] = run.answers.requisition_status;
  const std::string buyer = field_text(rows.stock.buyer, 8);
  // A new direct requisition has just this one line, so its buyer can authorise it now. A batch
  // may still add lines for other buyers, so it leaves this to raise_pq_authorise.
  if (run.direct && created && run.settings.buyer_auth == 'A')
    std::memcpy(rows.header.authorised_by, fit_text(buyer.c_str(), 8).data(), 8);
  FXSelect(poreq_file, -1);
  // Stores the date, status and authorisation set above. If it fails, the transaction fails as
  // well, so the line just written does not stand without them.
  if (!rewritex(poreq_file, raise_pq_handle(), &rows.header, rows.extension, nullptr, sizeof rows.header,
                poreq_xstruct_size)) {
    dbi_failx("the requisition header could not be rewritten");
    return {raise_pq_outcome::line_failed, fmsg("file_error", raised.c_str(), trimmed_right(mr_raise_stock_key(r)).c_str(), "-1", 0)};
  }
  if (!run.direct) {
    mr_order_print('Q', nullptr, nullptr, "mr_mrp_orders", &r.action, &rows.line);
    if (run.settings.buyer_auth == 'A') {
      // Only requisitions new in this run enter the list, but the buyer of each later line is
      // noted as well, since a second buyer rules out automatic authorisation.
      if (created) mr_auth_list_add(&run.authorisations, raised.c_str());
      mr_auth_list_note(run.authorisations, raised.c_str(), buyer.c_str());
    }
  }
  // The letter, ten characters and the terminator fill the 12 bytes of run.out exactly.
  std::snprintf(run.out, sizeof run.out, "Q%-10.10s", raised.c_str());
  return {created ? raise_pq_outcome::new_requisition : raise_pq_outcome::existing_requisition, ""};
}

// After the run's requisitions are written: each new one whose lines name
// one buyer is authorised by that buyer, one transaction each.
void raise_pq_authorise(mr_raise_run& run) {
  char number[11], buyer[9];
  while (mr_auth_list_take(&run.authorisations, number, buyer)) {
    mr_raise_show(run, "order", number);
    if (dbi_beginx() < 0) {
      mr_raise_log_error(run, fmsg("auth_not_written", number, 0));
      // The entry has already been taken from the list, so going on moves to the next requisition
      // rather than trying this one again.
      continue;
    }
    raise_pq_rows rows;
    // The header is read afresh under lock because later records of the run may have rewritten it
    // since it was created.
    if (raise_pq_header_read(run, number, rows) == 0) {
      std::memcpy(rows.header.authorised_by, fit_text(buyer, 8).data(), 8);
      FXSelect(poreq_file, -1);
      if (!rewritex(poreq_file, raise_pq_handle(), &rows.header, rows.extension, nullptr, sizeof rows.header,
                    poreq_xstruct_size))
        dbi_failx("the buyer authorisation could not be written");
      FileUnlock(poreq_file, pq_instance);
    }
    // A rewrite that failed above also ends here as a failed commit, so it is logged once.
    if (dbi_commitx() < 0) mr_raise_log_error(run, fmsg("auth_not_written", number, 0));
    mr_raise_show(run, "order", "");
    mr_raise_show(run, "error", "");
  }
}

// Requisition lines share po_lines with purchase orders. The batch counts before the planned
// record is erased and relies on mr_raise_pass_commit to take the count back if the pass fails.
void raise_pq_count(mr_raise_run& run, const raise_pq_result& result) {
  switch (result.outcome) {
    case raise_pq_outcome::new_requisition: ++run.counts.pq_raised; ++run.counts.po_lines; break;
    case raise_pq_outcome::existing_requisition: ++run.counts.po_lines; break;
    case raise_pq_outcome::rejected_record: ++run.counts.po_rejected; break;
    case raise_pq_outcome::rejected_requisition: ++run.counts.pq_rejected; break;
    case raise_pq_outcome::line_failed: break;
  }
}

}  // namespace

// Each turn handles one planned record in its own transaction. Skipped, refused and raised records
// all return to the head of the loop, where locks are dropped, the pass is committed and the next
// one begun, so a new exit from the body should use continue as well.
void mr_raise_requisitions(mr_raise_run& run) {
  mr_raise_show(run, "progress", fmsg("creating_reqs", 0));
  char key[121] = "P";
  if (!mr_raise_position(run.planned_handle, key)) mr_raise_abort(run, fmsg("cannot_open", "mrmrpr.m", 0));
  mr_raise_counts pass = run.counts;
  for (bool first = true;; first = false) {
    raise_pq_release(run);
    // The first turn has no transaction behind it to commit.
    if (!first) mr_raise_pass_commit(run, pass, &mr_raise_counts::pq_rejected);
    // Copied after the commit, which may have corrected the counts, and before the next record is
    // read.
    pass = run.counts;
    if (dbi_beginx() < 0) mr_raise_abort(run, fmsg("no_transaction", 0));
    // Leaves with a transaction open; the commit after the loop closes it.
    if (!mr_raise_next_record(run, key, 'P')) break;
    mr_raise_count_read(run);
    if (mr_raise_skipped(run)) continue;
    raise_pq_rows rows;
    const raise_pq_result result = raise_pq_record(run, rows);
    raise_pq_count(run, result);
    if (!result.message.empty()) {
      mr_raise_log_error(run, result.message);
      // The planned record is not settled, so it stays in the table.
      continue;
    }
    mr_raise_settle_locked(run);  // read again under lock before it goes
  }
  raise_pq_release(run);
  // This pass read no record, so a failed commit is logged but adds no rejection.
  mr_raise_pass_commit(run, pass, &mr_raise_counts::pq_rejected);
  // Waits until the passes have ended, when the buyers of all lines are known.
  raise_pq_authorise(run);
  for (const char* field : {"progress", "requirement", "order", "error"}) mr_raise_show(run, field, "");
}

// Asks only if the kinds include requisitions, the record names none and numbers come from the
// operator; otherwise the number stays empty and the answer is true. The kinds are bits, so 6,
// purchase and requisition together, passes the test.
bool mr_raise_direct_number(mr_raise_run& run) {
  run.answers.requisition_number[0] = '\0';
  if (!(run.answers.kinds & mr_kind::requisition) || !blank(run.record.order_number, 10) ||
      !pq_number_from_operator())
    return true;
  if (pq_number_entry(run.answers.requisition_number)) return true;
  run.out[0] = '\0';
  return false;
}

void mr_raise_direct_requisition(mr_raise_run& run) {
  // Marks the run as background, so the shared steps show nothing on the progress form while the
  // transaction holds rows.
  std::snprintf(run.answers.background, sizeof run.answers.background, "y");
  run.answers.kind_choice[0] = '\0';
  if (run.answers.schedule_entered) {
    mr_planned_record& r = run.record;
    char text[16];
    std::snprintf(text, sizeof text, "%-10.10s", run.answers.schedule_number);
    std::memcpy(r.schedule_number, text, 10);
    // A blank supplier leaves the planned record's own in place. The record fields have a fixed
    // width and no terminator, hence the padding and the copy by length.
    if (!blank(run.answers.schedule_supplier)) {
      std::snprintf(text, sizeof text, "%-8.8s", run.answers.schedule_supplier);
      std::memcpy(r.supplier, text, sizeof r.supplier);
    }
  }
  // A new requisition without a series takes the number the operator gave
  // before the transaction began.
  if (blank(run.record.order_number, 10) && !blank(run.answers.requisition_number))
    std::memcpy(run.record.order_number, run.answers.requisition_number, 10);
  TransactionScope transaction;
  raise_pq_rows rows;
  const raise_pq_result result = raise_pq_record(run, rows);
  const bool raised = result.message.empty();
  // What the operator is told waits until the transaction has ended.
  if (raised && !mr_raise_settle(run)) {
    FileUnlock(poreq_file, pq_instance);
    schedule_unlock();
    transaction.fail("the planned record could not be erased");
    run.out[0] = '\0';
    run.direct_message = fmsg("planned_not_erased", mr_raise_stock_key(run.record).c_str(), 0);
    return;
  }
  FileUnlock(poreq_file, pq_instance);
  schedule_unlock();
  // A refusal has written nothing (a new header whose line failed is
  // removed again).
  if (!transaction.commit()) {
    run.out[0] = '\0';
    // A refusal that failed the transaction (a row held past the wait) says
    // more than the commit.
    run.direct_message = raised ? std::string(fmsg("record_not_committed", 0)) : result.message;
    return;
  }
  if (!raised) {
    run.out[0] = '\0';
    run.direct_message = result.message;
    return;
  }
  // Counted only after the commit, so unlike in the batch nothing has to be taken back.
  raise_pq_count(run, result);
  // 2 tells the caller of a new requisition, 1 of a line added to an existing one; the earlier
  // returns leave the result as it was.
  run.result = result.outcome == raise_pq_outcome::new_requisition ? 2 : 1;
}
