// Deleting a picking list.
#include "src/despatch/picking/pick_delete.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "platform/core/values/strings.h"
#include "src/audit/header_audit.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/picking/pick_queue.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_transaction.h"

namespace {

constexpr const char* pick_delete_source = "src/despatch/picking/pick_delete.cpp";
constexpr const char* pick_delete_options_form = "delete_options";
constexpr const char* pick_delete_tickover_form = "delete_tickover";

char pick_delete_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

void ask_unallocate(pick_run& run) {
  run.status = openform(pick_delete_options_form);
  run.first_input = 1;
  char answer[2] = {run.unallocate, '\0'};
  for (;;) {
    fkeys(fmsg("fkeys_1", 0), 0);
    WRecordSourceLocation("GETFIELD", pick_delete_source, __LINE__);
    getfield(pick_delete_options_form, 1, run.first_input, "unallocate", answer, "L1", 0);
    run.first_input = 0;
    run.unallocate = answer[0];
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key != fkey::accept) {
      bell();
      continue;
    }
    const char letter = pick_delete_lower(answer[0]);
    if (letter != 'y' && letter != 'n') {
      fpopmsg("bad_unall", 0);
      continue;
    }
    break;
  }
  closform(pick_delete_options_form);
}

// The order header of the row's order read with lock (with its extension
// under DA0820), waited for within the run's bound while another user holds
// it (past it the deletion's transaction is failed). The operator is told
// "header_locked" with the order once for the wait, when the pass has
// ended: no pop-up waits on the operator while the deletion holds its rows.
int read_row_order(pick_run& run) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run.pick_row.line_ref);
  LockWait wait(std::string("order header ") + order);
  for (bool told = false;; told = true) {
    run.status = UsingDA0820() ? pick_read_header_x(run, "D", order, 1, true)
                               : pick_read_header(run, readmode::exact, order, 1);
    AuditHeaderBefore(0, audit_kind_header, &run.header_row);
    if (run.status != dbstatus::locked) return run.status;
    if (!told) pick_tell(run, "header_locked", order);
    if (!wait.again()) return run.status;
  }
}

// The list number taken off the row's order header; an order that has gone
// has nothing to take off, a header that cannot be had fails the deletion.
void free_header(pick_run& run) {
  const int status = read_row_order(run);
  if (status < 0 && status != dbstatus::missing)
    dbi_failx(fmsg("header_not_freed", field_text(run.pick_row.line_ref, 10).c_str(), nullptr));
  if (status >= 0 && std::strncmp(run.header_row.picking_status, run.list_no.c_str(), 6) == 0 &&
      run.list_no.size() == strnlen(run.header_row.picking_status, 7)) {
    std::memset(run.header_row.picking_status, 0, sizeof run.header_row.picking_status);
    run.status = pick_written(ARewrite(run.ophead_handle, &run.header_row, sizeof run.header_row, 1),
                              "an order header could not be taken off the picking list");
    if (run.status >= 0) AuditHeaderAmend(0, audit_kind_header, &run.header_row);
  }
  run.status = dbi_unlock(run.ophead_handle, 0);
}

// The next row of the list read with lock, waited for within the run's bound
// while another user holds it; false at the end of the list, or when the row
// cannot be had (the deletion's transaction is then failed).
bool next_row(pick_run& run, const char* list_key) {
  char key[pick_key_length + 1] = {};
  std::memcpy(key, run.pick_row.list_no, pick_key_length);
  LockWait wait(std::string("picking list ") + list_key);
  while ((run.status = ARead(run.oppick_handle, readmode::next, key, 1, lockflag::lock, &run.pick_row,
                             pick_row_size)) == dbstatus::locked)
    if (!wait.again()) return false;
  if (run.status == dbstatus::end_of_file) return false;
  if (run.status < 0) {
    dbi_failx(fmsg("list_unreadable", list_key, dbi_error_text(), nullptr));
    return false;
  }
  return std::strncmp(run.pick_row.list_no, list_key, 6) == 0;
}

}  // namespace

void del_set(pick_run& run) {
  run.gosub.enter("del_set");
  *Getfnkey() = fkey::accept;
  if (run.show_batches == 'x') {
    run.gosub.call("set_showbats", [&] { set_showbats(run); });
    if (run.status < 0) return;
    run.gosub.call("jump_open_queue", [&] { jump_open_queue(run); });
  }
  if (pick_delete_lower(run.show_batches) == 'y')
    ask_unallocate(run);
  else
    run.unallocate = 'n';
}

void delete_list(pick_run& run) {
  run.gosub.enter("delete_list");
  fkeys("", 0);
  const bool held = pick_delete_lower(run.action) == 'c' && run.all_or_selected == run.individual_mode;
  if (held) {
    std::snprintf(run.held_order_no, sizeof run.held_order_no, "%.10s", run.header_row.order_no);
    run.status = dbi_unlock(run.ophead_handle, 0);
  }
  run.row_count = 0;
  run.status = openform(pick_delete_tickover_form);
  putfield(pick_delete_tickover_form, "picking_list", run.list_no.c_str(), 0);
  scrflush(1);
  char list_key[pick_key_length + 1] = {};
  std::snprintf(list_key, sizeof list_key, "%.6s", run.list_no.c_str());
  if (!pick_position(run.oppick_handle, list_key, 1))
    dbi_failx(fmsg("list_unreadable", run.list_no.c_str(), dbi_error_text(), nullptr));
  std::memset(&run.pick_row, 0, sizeof run.pick_row);
  std::memcpy(run.pick_row.list_no, list_key, 6);
  while (!dbi_failedx() && next_row(run, list_key)) {
    char product[21];
    std::snprintf(product, sizeof product, "%.20s", run.pick_row.product);
    putfield(pick_delete_tickover_form, "component", product, 0);
    scrflush(1);
    if (pick_written(AErase(run.oppick_handle), "a row of the picking list could not be deleted") < 0) break;
    ++run.row_count;
    char reference[16];
    std::snprintf(reference, sizeof reference, "%-1.1s%-14.14s", "S", run.pick_row.line_ref);
    run.alloc_ref = reference;
    if (pick_delete_lower(run.unallocate) != 'n') run.gosub.call("clear_alloc", [&] { clear_alloc(run); });
    free_header(run);
    // The walk goes on after the erased row's key.
    char key[pick_key_length + 1] = {};
    std::memcpy(key, run.pick_row.list_no, pick_key_length);
    if (!pick_position(run.oppick_handle, key, 1)) {
      dbi_failx(fmsg("list_unreadable", list_key, dbi_error_text(), nullptr));
      break;
    }
  }
  run.status = dbi_unlock(run.oppick_handle, 0);
  if (held) {
    run.status = pick_read_header(run, readmode::exact, run.held_order_no, 1);
    AuditHeaderBefore(0, audit_kind_header, &run.header_row);
    if (run.status < 0) {
      if (run.status == dbstatus::locked) pick_tell(run, "header_locked", run.held_order_no);
      *Getfnkey() = fkey::abandon;
      closform(pick_delete_tickover_form);
      return;
    }
  }
  *Getfnkey() = fkey::accept;
  closform(pick_delete_tickover_form);
}
