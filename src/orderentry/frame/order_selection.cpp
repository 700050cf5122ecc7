// The order number prompt, the next suitable order, the read under lock and
// the admission of an existing order.
#include "src/orderentry/frame/order_selection.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/cyclor/oi/oi_header_routines.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/oi_status_filter.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/browses/order_browse.h"
#include "src/orderlines/browses/order_browse_filter.h"
#include "src/orderlines/order_numbering.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/audit/header_audit.h"
#include "src/stock/warehouse_branches.h"
#include "src/orderentry/row_walk.h"

namespace {

// Brings the operator from the number prompt to an order the cycle can work on. select_order gets
// a number by typing, look-up, numbering or a search for the next suitable order, and read_order
// then reads it under lock. A chain of refusals follows: the earlier ones mostly repeat the
// prompt, while those after the main form is open return restart, which leaves the locks to be
// released by the caller at the start of the next order.
constexpr int order_selection_header_instance = 2;
constexpr const char* order_selection_source = "order_entry";

// The search, the locked read and the release share this instance, which order_entry opens at
// start-up.
int header_handle() { return FileHandle(ophead_file, order_selection_header_instance); }

bool pick_mode(const order_entry_run& run) { return run.mode->word & order_mode_word::pick_confirmation; }

bool restricted(const ophead_rec& header) {
  return UsingProject("DA0744") && OrderHasRestrictedLine(header.order_no, "OP") == 0;
}

// Whether the empty-number search offers the order in the mode.
bool suitable(const order_entry_run& run, const ophead_rec& header) {
  const char status = header.status[0];
  if (pick_mode(run)) return order_ready_for_pick_confirmation(header);
  switch (run.mode->program_mode) {
    case 'S': return status == 'S';
    case 'Q': return status == 'Q';
    // Statuses are compared as characters, so an order at '6' is still offered and one at '7' is
    // not.
    default: return status != 'S' && status != 'Q' && status < '7';
  }
}

// The next suitable order after the previous number; false at the end.
bool next_suitable_order(const order_entry_run& run, char (&number)[11], const char* previous) {
  const int handle = header_handle();
  oi_set_status_filter(run.mode->word, handle);
  char key[121];
  // Padded to ten characters; an empty previous number gives ten blanks, so the walk starts from
  // the front.
  std::snprintf(key, sizeof key, "%-10.10s", previous);
  if (!walk_placed(handle, key)) {
    oi_system_error(*Geterrcode());
    return false;
  }
  ophead_rec header{};
  bool found = false;
  int status;
  // Read without a lock, as many headers may be passed over; read_order locks the chosen one when
  // it reads it again.
  while ((status = ARead(handle, readmode::next, key, 1, lockflag::none, &header, sizeof header)) >= 0) {
    if (restricted(header)) continue;
    if (suitable(run, header)) {
      found = true;
      break;
    }
  }
  // Taken off before returning, because select_order goes on to use the same handle.
  oi_clear_status_filter(run.mode->word, handle);
  // A header that cannot be read is no end of the orders.
  if (!found && read_failed(status)) oi_system_error(status);
  if (found) std::snprintf(number, sizeof number, "%.10s", header.order_no);
  return found;
}

// Reads the header by the padded number with lock, its legal-paper row
// with it, and keeps the before-image for the audit; the read's status.
int read_order(int handle, selected_order* order) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order->number);
  // The order may be read twice in one selection, so nothing of the first header may carry over
  // into the second.
  order->header = ophead_rec{};
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &order->header, sizeof order->header);
  if (status < 0) return status;
  std::snprintf(key, sizeof key, "%-10.10s", order->number);
  // The legal-paper row is amended with the header: one held by another
  // user refuses the order as the header's own lock would, and one that
  // cannot be read is not taken for an order without one.
  if (LegalPaperMode() && !lp_read(1, 1, key, 1, &order->header_lp, lp_record::order_header)) {
    const int lp_status = *Geterrcode();
    if (lp_status < 0 && !dbstatus::no_row(lp_status)) {
      // The header is already locked at this point, and select_order goes back to the prompt after
      // a refused read without releasing it.
      dbi_unlock(handle, 0);
      return lp_status;
    }
  }
  AuditHeaderBefore(0, audit_kind_header, &order->header);
  return status;
}

// The refusals of a read that repeat the prompt: another user holds the
// order, or pick confirmation names no order.
const char* read_refusal(const order_entry_run& run, int status) {
  if (status == dbstatus::locked) return "order_locked";
  if (status == dbstatus::missing && pick_mode(run)) return "order_missing";
  // Null leaves the failure to select_order: a missing order becomes a new one, and other failures
  // end the run.
  return nullptr;
}

// Refused before any read: the credit-note prefixes.
const char* prefix_refusal(const char* number) {
  if (std::strncmp(number, "CN", 2) == 0) return "cannot_use_CN";
  if (std::strncmp(number, "CR", 2) == 0) return "cannot_use_CR";
  return nullptr;
}

}  // namespace

void release_order_locks() {
  dbi_unlock(header_handle(), 0);
  lp_unlock(1, lp_record::order_header);
}

// The sequence of tests decides which message is given: the kind of order first, then deletion,
// then how far despatch has gone. A standard order in sales mode, for example, has to meet the
// first test, because 'S' also compares above '7' and would otherwise be told as "no_amendment".
const char* order_admission_refusal(const order_entry_run& run, const selected_order& order) {
  const char status = order.header.status[0];
  const char mode = run.mode->program_mode;
  // Set for pick confirmation as well as for plain sales orders, so the refusals that test it bind
  // both.
  const bool sales = run.mode->word & order_mode_word::sales_order;
  if (status == 'S' && mode != 'S') return "standard_order";
  if (status == 'Q' && mode != 'Q') return "quotation";
  if (status == '9') return "order_deleted";
  if (status >= '7' && sales && !order.original_order) return "no_amendment";
  if (status == '8' && sales && order.original_order) return "oo_no_amendment";
  // Status '7' gets this far only with original_order set, as the earlier test has refused the
  // rest.
  if (status > '5' && sales && !run.amend_despatched)
    return status == '6' ? "despatch_note_sent" : "order_despatched";
  if (mode == 'S' && status != 'S') return "not_standard_order";
  if (mode == 'Q' && status != 'Q') return "not_quotation";
  return nullptr;
}

order_selection select_order(order_entry_run* run, selected_order* order) {
  const int handle = header_handle();
  for (;;) {
    char number[11];
    // Each round starts from the prefix again, so a refused number does not stay in the prompt.
    std::snprintf(number, sizeof number, "%s", run->prefix);
    fkeys(fmsg(run->mode->key_bar, 0), 0);
    putfield("main_1", "prompt", fmsg(run->mode->prompt, 0), 0);
    int key = fkey::lookup;
    while (key == fkey::lookup) {
      // Pick confirmation works on existing orders, so F6, which draws a new number, is not
      // enabled for it.
      if (pick_mode(*run))
        setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
      else
        setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f6, 1, fkey::accept, 1, 0);
      WRecordSourceLocation("GETFIELD", order_selection_source, __LINE__);
      getfield("main_1", 1, 1, "order_number", number, "S10", 0);
      setkeys(0);
      key = *Getfnkey();
      // F2: the order look-up puts the chosen number into the prompt.
      if (key == fkey::lookup && order_browse(number, handle) == fkey::accept)
        putfield("main_1", "order_number", number, 0);
    }
    if (key == fkey::abandon) return order_selection::end_run;
    if (key == fkey::f6) {
      if (next_order_number(handle, run->mode->parameter, number) < 0) return order_selection::restart;
      putfield("main_1", "order_number", number, 0);
    }
    if (const char* refusal = prefix_refusal(number)) {
      fpopmsg(refusal, 0);
      continue;
    }
    // A blank number asks for the next suitable order after the last one, and the search writes it
    // into number. When none is left, last_order is emptied, so the next blank entry starts from
    // the front.
    if (trimmed_right(number).empty() && !next_suitable_order(*run, number, run->last_order)) {
      run->last_order[0] = '\0';
      continue;
    }

    *order = selected_order{};
    std::snprintf(order->number, sizeof order->number, "%-10.10s", number);
    std::snprintf(run->last_order, sizeof run->last_order, "%s", order->number);
    // A first value only: the links checked further down replace it for an order that is found,
    // unless its status is '6' or '7'. Such an order keeps this value, which is what lets a '7'
    // past "no_amendment".
    order->original_order = run->original_orders && (run->mode->program_mode == 'O' || run->mode->program_mode == 'Q');
    int status = read_order(handle, order);
    bool found = status >= 0;
    const std::string trimmed = trimmed_right(order->number);
    // The limit concerns new numbers, so it is tested after the read has found nothing. With a
    // limit of 8, "123456789" has 9 characters and asks for an override; abandon returns to the
    // prompt, and any other answer goes on.
    if (!found && status == dbstatus::missing && run->mode->program_mode == 'O' && UsingProject("DA0746") &&
        UsingProject("DA0820") && static_cast<int>(trimmed.size()) > run->max_number_length) {
      char limit[12];
      std::snprintf(limit, sizeof limit, "%d", run->max_number_length);
      if (poplist(fmsg("order_exceeds", limit), fmsg("f9_override", 0), nullptr) == fkey::abandon) {
        release_order_locks();
        continue;
      }
    }
    if (const char* refusal = read_refusal(*run, status)) {
      fpopmsg(refusal, order->number);
      continue;
    }
    if (run->original_orders) {
      // An order at '6' or '7' stays the one that was typed and is not exchanged for its original
      // order.
      order->view_only = found && (order->header.status[0] == '6' || order->header.status[0] == '7');
      if (found && !order->view_only) {
        // A part order number stands for its original order: that one is read.
        order->original_order = orig_order_resolve(FileHandle(oporigx_file, 1), order->number, 0) == -1;
        putfield("main_1", "order_number", order->number, 0);
        // order->number may now name another order, so the locks of the first read are given up
        // before the second takes its own.
        release_order_locks();
        status = read_order(handle, order);
        found = status >= 0;
        if (const char* refusal = read_refusal(*run, status)) {
          fpopmsg(refusal, order->number);
          continue;
        }
      }
    }
    // Locked rows have been turned back above, so anything but a missing row is a real failure
    // here.
    if (!found && status != dbstatus::missing) {
      oi_system_error(status);
      return order_selection::end_run;
    }
    if (found && restricted(order->header)) {
      fpopmsg("invalid_det_branches", 0);
      release_order_locks();
      continue;
    }
    // A new number has to leave room for the back-order suffix within ten characters. With a
    // suffix width of 2, eight characters just fit, while nine make 11 and are refused.
    if (!found && run->back_orders && !run->back_order_override &&
        static_cast<int>(trimmed.size()) + run->suffix_width > 10) {
      allowkey(fkey::confirm, 0);
      poplist(fmsg("ord_no_too_big", 0), fmsg("press_label", getlabel(fkey::confirm)), nullptr);
      release_order_locks();
      continue;
    }
    // Noted in the run, which outlives this call, so that start_of_order knows to close the form.
    if (!run->main_open) {
      openform("main");
      run->main_open = true;
    }
    putfield("main", "order_number", order->number, "prompt", fmsg(run->mode->prompt, 0), 0);
    // Pick confirmation does not get here without an order, as read_refusal has already answered
    // "order_missing".
    if (!found) return order_selection::new_order;

    if (pick_mode(*run)) {
      // The cheaper header tests come first, so the lines are looked at only for an order at
      // status '6' that is not held.
      const char* refusal = order->header.status[0] != '6'  ? "not_at_status_6"
                            : order->header.hold_indicator[0] == 'H' ? "order_is_held"
                            : oi_order_has_despatched_line(order->header) ? "part_whole_desp"
                                                                 : nullptr;
      if (refusal) {
        fpopmsg(refusal, 0);
        // Not a return to the prompt: the main form is open by now, and start_of_order closes it
        // and releases the locks.
        return order_selection::restart;
      }
    }
    if (const char* refusal = order_admission_refusal(*run, *order)) {
      fpopmsg(refusal, 0);
      return order_selection::restart;
    }
    // The order goes to the cycle with the locks from read_order still held.
    return order_selection::amendment;
  }
}
