// Batch order entry of the picking lists.
#include "src/despatch/picking/create/pick_batch_entry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/despatch/picking/create/pick_order_choice.h"
#include "src/despatch/picking/create/pick_order_tests.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"

namespace {

// Lets the operator fill the order slots of a form by typing or by tagging orders in a look-up,
// and leaves the list packed in the run. The slots, their bounds and the count are shared through
// the run by the look-up, the check and the packing. The entry loop ends when the operator
// abandons it, or when no refusal stands and at least one order is counted. Both the look-up and
// the check read orders into the run's header row, so its earlier contents are lost.
constexpr const char* pick_batch_entry_form = "orders";
constexpr const char* pick_batch_entry_source = "src/despatch/picking/create/pick_batch_entry.cpp";
// Upper bound on the last slot used, whatever number of rows the form has.
constexpr int most_orders = 19;

bool empty_slot(const char* slot) { return blank_text(slot, 10); }

int eligible_row(char* row) { return pick_order_eligible(*reinterpret_cast<const ophead_rec*>(row)); }

void show_reason(int row, const char* message_key) {
  putarray(pick_batch_entry_form, "order_error", row, message_key ? fmsg(message_key, nullptr) : "", 0);
}

// The look-up window with tagging; after F9 the tagged orders replace the
// list and the operator confirms them. The key that closed it.
int look_up_orders(pick_run& run) {
  ophead_rec& header = run.header_row;
  static char status[80];
  BrFormat(1, fmsg("sales_order", 0), 'S', 11, 0, header.order_no, 0);
  BrFormat(2, fmsg("status", 0), 'S', 79, 0, status, 0);
  brfmtfld(2, pick_status_column);
  BrFormat(3, fmsg("customer", 0), 'S', 9, 0, header.customer, 0);
  BrFormat(4, fmsg("customer_order", 0), 'S', 21, 0, header.customer_order, 0);
  BrFormat(5, fmsg("alpha_code", 0), 'S', 9, 0, header.cust_alpha, 0);
  BrFormat(6, fmsg("received", 0), 'D', 9, 0, header.date_received, 0);
  BrFormat(7, fmsg("created", 0), 'D', 9, 0, header.date_entered, 0);
  BrFormat(8, fmsg("required", 0), 'D', 9, 0, header.date_required, 0);
  // No more orders can be tagged than there are slots: slots 1 to 19 allow 19.
  BrSelect(0, run.batch_rows - run.batch_first + 1, 0, 0);
  BrSelrec(eligible_row, 0);
  char start[13];
  std::snprintf(start, sizeof start, "%.10s", header.order_no);
  browse(8, run.ophead_handle, start, 12, 1, reinterpret_cast<char*>(&header), sizeof header);
  // Leaving with another key returns before the slots are touched, so the typed list stays.
  if (*Getfnkey() != fkey::accept) return *Getfnkey();
  run.batch_count = 0;
  // Every slot is rewritten: slot j takes tag j - 1, and slots beyond the last tag become empty,
  // so nothing of the old list remains.
  for (int j = run.batch_first; j <= run.batch_rows; ++j) {
    const char* tagged = brselkey(j - 1);
    std::snprintf(run.batch_orders[j], sizeof run.batch_orders[j], "%.10s", tagged ? tagged : "");
    if (!empty_slot(run.batch_orders[j])) ++run.batch_count;
    putarray(pick_batch_entry_form, "order_error", j, "", "order_no", j, run.batch_orders[j], 0);
  }
  scrflush(1);
  // Only these two keys are let through while the confirmation shows; the restriction is lifted
  // straight after it. Abandoning here returns to the entry with the tagged orders already in the
  // slots.
  allowkey(fkey::abandon, fkey::accept, 0);
  *Getfnkey() = poplist(fmsg("F9_to_confirm", nullptr), 0);
  allowkey(0);
  return *Getfnkey();
}

// The reason an order does not qualify for the batch, or null.
const char* batch_refusal(pick_run& run, const char* order) {
  // Both reads take no lock, and the tests below work on the row they leave in the run's header
  // row.
  const int status = UsingDA0746And0820() ? pick_read_header_x(run, "D", order, lockflag::none, false)
                                          : pick_read_header(run, readmode::exact, order, lockflag::none);
  // Tested before the general failure, since a missing row also has a negative status and would
  // otherwise be shown as unreadable.
  if (dbstatus::no_row(status)) return "not_on_file";
  if (status < 0) return "order_unreadable";
  if (pick_order_eligible(run.header_row) != 1) return "wrong_status";
  if (pick_order_unplanned(run)) return "not_planned";
  return nullptr;
}

// Goes through all the slots even after a refusal, so that each bad order shows its own reason at
// once. One refusal makes the result -1; the count takes in only the orders that passed.
void check_list(pick_run& run) {
  run.selection_result = 0;
  run.batch_count = 0;
  for (int i = run.batch_first; i <= run.batch_rows; ++i) {
    // Clears the reason left by an earlier check, for empty slots too.
    show_reason(i, nullptr);
    if (empty_slot(run.batch_orders[i])) continue;
    if (const char* refusal = batch_refusal(run, run.batch_orders[i])) {
      show_reason(i, refusal);
      run.selection_result = -1;
      continue;
    }
    ++run.batch_count;
  }
}

// The slots in use moved to the front in their order; the rest emptied.
void pack_list(pick_run& run) {
  // Slots A, empty, B become A, B, empty. The free slot never runs ahead of the slot being read,
  // so no order is overwritten before it has been moved.
  int free_slot = run.batch_first;
  for (int i = run.batch_first; i <= run.batch_rows; ++i) {
    if (empty_slot(run.batch_orders[i])) continue;
    if (i != free_slot) std::memcpy(run.batch_orders[free_slot], run.batch_orders[i], sizeof run.batch_orders[i]);
    ++free_slot;
  }
  for (int i = free_slot; i <= run.batch_rows; ++i) std::memset(run.batch_orders[i], 0, sizeof run.batch_orders[i]);
}

}  // namespace

void enter_batch(pick_run& run) {
  run.gosub.enter("enter_batch");
  run.status = openform(pick_batch_entry_form);
  arraylim(pick_batch_entry_form, "order_no", &run.batch_first, &run.batch_rows);
  // The binding, the checks and the packing below all run up to this bound, so it must be cut
  // before the slots are bound.
  if (run.batch_rows > most_orders) run.batch_rows = most_orders;
  useform(pick_batch_entry_form);
  for (int i = run.batch_first; i <= run.batch_rows; ++i)
    AccessScreen(bindkind::input, nullptr, nullptr, i, "order_no", i, run.batch_orders[i], "S10", 0, 0);
  run.first_input = 1;
  run.batch_count = 0;
  for (;;) {
    fkeys(fmsg("fkeys_6", nullptr), 0);
    WRecordSourceLocation("GET", pick_batch_entry_source, __LINE__);
    get(run.batch_rows, run.batch_first, run.first_input);
    run.first_input = 0;
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      // Abandoning either the look-up or its confirmation goes back to the entry, not out of it.
      if (look_up_orders(run) == fkey::abandon) continue;
    } else if (key == fkey::accept) {
      check_list(run);
    } else {
      bell();
      continue;
    }
    // Entry goes on while a refusal stands or no order is counted, so accepting an empty form does
    // not leave it.
    if (run.selection_result != 0 || run.batch_count == 0) continue;
    *Getfnkey() = fkey::accept;
    break;
  }
  closform(pick_batch_entry_form);
  // Also runs when the entry was abandoned, so gaps are closed on either way out.
  pack_list(run);
}
