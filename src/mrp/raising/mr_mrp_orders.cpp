// The order-raising run: its start (settings, run lock, selection form),
// the kinds raised in their order, and its end (pegged requirements, log,
// results form).
#include "src/mrp/raising/mr_mrp_orders.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/release.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/orders_raised/orders_raised.h"
#include "src/mrp/raising/raise_run.h"
#include "src/mrp/requisitions/requisition_lookups.h"
#include "src/mrp/roll/mr_locker.h"
#include "src/mrp/scheduling_files/ws_file_set.h"
#include "src/mrp/works_orders/mr_works_order_create.h"

namespace {

constexpr const char* raise_program = "mr_mrp_orders";

std::string raise_count_text(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", value);
  return text;
}

// The results form of an attended run.
void raise_results(const mr_raise_run& run) {
  if (run.background()) return;
  closform("tickover");
  const mr_raise_counts& c = run.counts;
  const bool clean = c.po_rejected == 0 && c.wo_rejected == 0;
  const std::string message = std::string(fmsg(clean ? "no_errors_on_run" : "errors_on_run", 0)).substr(0, 81);
  // With requisitions in use the form shows their counts too.
  const char* form = run.settings.requisitions ? "results2" : "results";
  openform(form);
  putfield(form, "message", message.c_str(), "raised_po", raise_count_text(c.po_raised).c_str(), "raised_wo",
           raise_count_text(c.wo_raised).c_str(), "invalid_po", raise_count_text(c.po_rejected).c_str(),
           "invalid_wo", raise_count_text(c.wo_rejected).c_str(), 0);
  if (run.settings.requisitions)
    putfield(form, "raised_pq", raise_count_text(c.pq_raised).c_str(), "invalid_pq",
             raise_count_text(c.pq_rejected).c_str(), 0);
  scrflush(1);
}

// With works scheduling, the path table of its tables for the works orders.
void raise_ws_paths(const mr_raise_run& run) {
  if (run.settings.ws_installed) ws_file_set_paths(run.settings.ws_dir.c_str(), 0);
}

// The kinds chosen, in their order, and the end of the run common to both
// modes.
void raise_kinds_and_end(mr_raise_run& run) {
  mr_raise_log_start(run);
  if (!run.direct) mr_order_print_open(&run.spool, raise_program);
  if (!mr_raise_work_open(run)) mr_raise_abort(run, fmsg("cannot_open", run.work_path.c_str(), 0));
  if (run.answers.kinds & mr_kind::purchase) {
    if (run.direct)
      mr_raise_direct_purchase(run);
    else
      mr_raise_purchase_orders(run);
  }
  if (run.answers.kinds & mr_kind::works) {
    if (run.direct)
      mr_raise_direct_works(run);
    else
      mr_raise_works_orders(run);
  }
  if (run.answers.kinds & mr_kind::requisition) {
    if (run.direct)
      mr_raise_direct_requisition(run);
    else
      mr_raise_requisitions(run);
  }
  if (run.counts.pegged > 0) {
    if (run.direct) {
      mr_raise_tidy(run);
    } else {
      if (dbi_beginx() < 0) mr_raise_abort(run, fmsg("no_transaction", 0));
      mr_raise_tidy(run);
      if (dbi_commitx() < 0) mr_raise_log_error(run, fmsg("record_not_committed", 0));
    }
  }
  mr_raise_work_close(run);
  // A table that failed anywhere in the run fails the run, named.
  if (!run.direct)
    if (const char* failed = dbi_storage_failure()) mr_raise_abort(run, fmsg("storage_failed", failed, 0));
  mr_raise_log_end(run);
  if (!run.direct) raise_results(run);
}

// The planned records, opened for update.
bool raise_open_planned(mr_raise_run& run) {
  const std::string path = std::string(FilePrefix(mrmrpr_file)) + FileName(mrmrpr_file);
  return AOpen(path.c_str(), nullptr, 2, &run.planned_handle, 0, 0) >= 0 && run.planned_handle >= 0;
}

[[noreturn]] void raise_batch(mr_raise_run& run) {
  preq_forget_handles();
  blkscn();
  header("6.109", "", "", "");
  if (mr_locker("LOCK", "mr", raise_program) != 0) finish(0);
  if (!raise_open_planned(run)) {
    // Only a table another program holds is "in use"; any other failure
    // (no such table, no MRP files) ends the run failed, with its name.
    if (*Geterrcode() != dbstatus::locked) mr_raise_abort(run, fmsg("cannot_open", "mrmrpr.m", 0));
    openform("exclusive");
    scrflush(1);
    mr_locker("UNLOCK", "mr", raise_program);
    finish(0);
  }
  if (run.settings.requisitions) run.form = "main_requisitions";
  raise_ws_paths(run);
  openform(run.form);
  if (!mr_raise_selection(run)) {
    mr_locker("UNLOCK", "mr", raise_program);
    finish(0);
  }
  closform(run.form);
  if (run.background()) {
    // The operator's command ends here; the run goes on detached, waits for
    // no key and logs its messages.
    popup(fmsg("background", 0), nullptr);
    (void)release();  // in the background or, failing that, here
    if (!raise_open_planned(run)) mr_raise_abort(run, fmsg("cannot_open", "mrmrpr.m", 0));
  } else {
    openform("tickover");
  }
  raise_kinds_and_end(run);
  dbi_close(run.planned_handle, 0);
  mr_locker("UNLOCK", "mr", raise_program);
  mr_order_print_close(&run.spool, run.counts.po_lines + run.counts.wo_raised, raise_program);
  finish(0);
}

// The one record raised once the operator has answered the form and the
// questions of a works order's bill and route: read again under lock (it
// may have been raised or changed while they waited) in the caller's
// transaction, or in one of its own begun now, and raised in it. What the
// operator is told waits until the transaction has ended.
void raise_direct_record(mr_raise_run& run) {
  if (run.answers.kinds & mr_kind::works) mr_raise_direct_works_choose(run);
  TransactionScope transaction;
  char key[121];
  std::snprintf(key, sizeof key, "%.35s", reinterpret_cast<const char*>(&run.record));
  LockWait wait("planned record " + trimmed_right(key));
  int status;
  while ((status = ARead(run.planned_handle, readmode::exact, key, 1, lockflag::lock, &run.record,
                         sizeof run.record)) == dbstatus::locked &&
         wait.again()) {
  }
  if (status < 0 || run.record.action != 'N') {
    dbi_unlock(run.planned_handle, 0);
    (void)transaction.commit();
    const std::string shown = trimmed_right(key);
    const std::string code = std::to_string(status);
    run.direct_message = status == dbstatus::locked    ? fmsg("result_rec_locked", shown.c_str(), 0)
                         : status == dbstatus::missing ? fmsg("result_rec_missing", shown.c_str(), 0)
                         : status < 0                  ? fmsg("result_rec_unreadable", shown.c_str(), code.c_str(), 0)
                                                       : fmsg("result_rec_changed", shown.c_str(), 0);
    return;
  }
  raise_kinds_and_end(run);
  dbi_unlock(run.planned_handle, 0);
  if (!transaction.commit()) {
    run.result = 0;
    run.out[0] = '\0';
    // The raise's own reason, when it gave one, says more.
    if (run.direct_message.empty()) run.direct_message = fmsg("record_not_committed", 0);
  }
}

int raise_direct(mr_raise_run& run, mr_planned_record* record, char* out) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("mr", raise_program, 10);
  run.record = *record;
  run.form = record->type == 'P' ? "main_purch" : "main_works";
  if (mr_raise_settings_read(run)) {
    raise_ws_paths(run);
    openform(run.form);
    if (mr_raise_selection(run) && mr_raise_direct_number(run)) raise_direct_record(run);
    clearsub(run.form, "order_date");
    closform(run.form);
  }
  // What the creation noted was told once the record's transaction was
  // over, before the record's outcome.
  if (!run.direct_message.empty()) pop_a(run.direct_message.c_str(), nullptr);
  restapp(saved);
  if (out) std::snprintf(out, 12, "%s", run.out);
  return run.result;
}

}  // namespace

int mr_mrp_orders(const char* mode, mr_planned_record* record, int planned_handle, char* out) {
  mr_raise_run run;
  run.direct = mode && mode[0] == 'C';
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  run.today = datchk(Getsysdate());
  if (run.direct) {
    run.planned_handle = planned_handle;
    return raise_direct(run, record, out);
  }
  setapp("mr", raise_program, 10);
  if (!mr_raise_settings_read(run)) finish(0);
  raise_batch(run);
}
