// The typing of a bulk list on form "bulk".
#include "src/despatch/bulk/bulk_entry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/despatch/bulk/bulk_lookups.h"
#include "src/despatch/bulk/bulk_review.h"
#include "src/despatch/bulk/bulk_rows.h"
#include "src/despatch/bulk/bulk_state.h"
#include "src/despatch/bulk/load_selection.h"
#include "src/despatch/confirmation/order/despatch_order_checks.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/despatch_run.h"

namespace {

constexpr const char* bulk_entry_source = "src/despatch/bulk/bulk_entry.cpp";

int key_value() { return *Getfnkey(); }

const char* order_legend(const bulk_state& bulk) {
  if (UsingDA0746And0820()) return bulk.entry_started ? "list_71_dps" : "list_7_dps";
  return bulk.entry_started ? "list_71" : "list_7";
}

// The keys that end the order field: F3 once the list holds an entry, F4
// with transport planning.
void order_field_keys(const bulk_state& bulk) {
  // The list is pairs of a key and 1, closed by a single 0, so a further key has to be inserted
  // before the closing 0 is pushed.
  std::vector<int> keys = {fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1};
  if (bulk.next > 1) keys.insert(keys.end(), {fkey::f3, 1});
  if (UsingDA0746And0820()) keys.insert(keys.end(), {fkey::f4, 1});
  keys.push_back(0);
  setkeys_list(keys);
}

// Whether the order number of the entry is already an earlier entry's.
bool already_listed(bulk_state& bulk) {
  // Both numbers are brought to 10 characters before they are compared. The search stops short of
  // bulk.next, or the entry would match itself.
  const std::string number = fit_text(bulk.entry(bulk.next), 10);
  for (int earlier = 1; earlier < bulk.next; ++earlier)
    if (fit_text(bulk.entry(earlier), 10) == number) return true;
  return false;
}

// The order read for the entry may go on the list.
bool order_taken(const bulk_state& bulk) {
  // Relies on the header and error code left by the last ordread, so it has to be asked before
  // another order is read. Only status 6 without hold indicator "H" passes.
  const ophead_rec& header = bulk.run.header;
  return key_value() != fkey::abandon && *Geterrcode() >= 0 && header.status[0] == '6' &&
         header.hold_indicator[0] != 'H';
}

// A despatch date the date check accepts.
bool valid_date(const char* date) { return datchk(date) > 0; }

}  // namespace

// Types one list. Each pass handles the entry at bulk.next, which moves on only once dateinp has
// accepted a date, so a refused order is asked again on the same row. The loop ends on F1, on a
// full list or on a chosen load; a function key left standing by a step therefore decides whether
// typing goes on.
void ordent(bulk_state& bulk) {
  despatch_run& run = bulk.run;
  run.gosub.enter("ordent");
  bulk.entry_started = 0;
  *Getfnkey() = 0;
  const int rows = bulk.rows_per_page();
  while (key_value() != fkey::abandon && bulk.next <= bulk_list_size) {
    // With 12 rows a page and first_row 1, entry 13 gives 12 % 12 + 1 = row 1 and, below, page 12
    // / 12 + 1 = 2. A retry on the first row blanks the page again, which is harmless as it holds
    // no earlier entry.
    bulk.row = (bulk.next - 1) % rows + bulk.first_row;
    if (bulk.row == bulk.first_row) {
      for (int row = bulk.first_row; row <= bulk.last_row; ++row) blank_bulk_row(row, true);
      bulk.page = (bulk.next - 1) / rows + 1;
      run.gosub.call("page_nos", [&] { page_nos(bulk); });
    }
    run.gosub.call("procord", [&] { procord(bulk); });
    if (key_value() == fkey::f3) run.gosub.call("review", [&] { review(bulk); });
    if (UsingDA0746And0820() && key_value() == fkey::f4) {
      bulk_despatch_by_load_entry(bulk.load);
      // Only F9 takes the load and ends the typing. Any other key is cleared, since an F1 from the
      // load form would otherwise end the whole list.
      if (key_value() == fkey::accept) {
        bulk.by_load = -1;
        return;
      }
      *Getfnkey() = 0;
    }
    bulk.entry_started = 1;
  }
}

void procord(bulk_state& bulk) {
  despatch_run& run = bulk.run;
  run.gosub.enter("procord");
  run.gosub.call("ordinp", [&] { ordinp(bulk); });
  if (key_value() == fkey::f3 || (key_value() == fkey::f4 && UsingDA0746And0820())) return;
  // A duplicate is dropped before its row is shown or dated; bulk.next stays, so the next pass
  // asks the same row again.
  if (!bulk.entry_empty(bulk.next) && already_listed(bulk)) {
    fpopmsg("duplicate_order", 0);
    blank_bulk_row(bulk.row, false);
    bulk.clear_entry(bulk.next);
    return;
  }
  if (!order_taken(bulk)) return;
  run.gosub.call("orddisp", [&] { orddisp(bulk); });
  if (order_taken(bulk)) run.gosub.call("dateinp", [&] { dateinp(bulk); });
}

void ordinp(bulk_state& bulk) {
  despatch_run& run = bulk.run;
  run.gosub.enter("ordinp");
  useform(bulk_form);
  // Points into the list itself, so typed text is in the list at once and has to be zeroed where
  // it must not count as an entry.
  char* entry = bulk.entry(bulk.next);
  while (key_value() != fkey::abandon) {
    *Getfnkey() = 0;
    bulk.browse_end = 0;
    fkeys(fmsg(order_legend(bulk), 0), 0);
    order_field_keys(bulk);
    WRecordSourceLocation("GETARRAY", bulk_entry_source, __LINE__);
    getarray(bulk_form, 1, 1, "order", bulk.row, entry, "S10", 0);
    setkeys(0);
    int key = key_value();
    if (key == fkey::f3) {
      // The review shows the list only: what was typed here is no entry yet.
      std::memset(entry, 0, sizeof bulk.orders[0]);
      return;
    }
    if (key == fkey::f4) return;
    // F1 is left standing: it ends this loop, and then the one in ordent.
    if (key == fkey::abandon) continue;
    if (key == fkey::lookup) {
      run.gosub.call("ordalpha", [&] { ordalpha(bulk); });
      *Getfnkey() = 0;
      continue;
    }
    // F9 on an empty field starts the sequence browse; on a typed number it goes straight to the
    // read. The key is fetched again because the browse may have changed it.
    if (key == fkey::accept && bulk.entry_empty(bulk.next)) run.gosub.call("ordseq", [&] { ordseq(bulk); });
    key = key_value();
    if (key == fkey::abandon) {
      // F1 in the sequence browse ends the entry on the list's first row
      // only; on later rows the order is asked again.
      if (bulk.next > 1) *Getfnkey() = 0;
      continue;
    }
    run.order_no = field_text(entry, 10);
    // No order was chosen, so nothing is read; the error code of -1 makes order_taken refuse the
    // entry in procord.
    if (bulk.browse_end) {
      *Geterrcode() = -1;
      return;
    }
    run.gosub.call("ordread", [&] { ordread(run); });
    // An order that could not be read leaves an empty entry, which procord's duplicate check then
    // passes over.
    if (*Geterrcode() < 0) std::memset(entry, 0, sizeof bulk.orders[0]);
    return;
  }
}

void orddisp(bulk_state& bulk) {
  bulk.run.gosub.enter("orddisp");
  // The system date is written into the entry as the default, and dateinp then edits that same
  // text.
  char* date = bulk.entry_date(bulk.next);
  std::snprintf(date, sizeof bulk.dates[0], "%.8s", Getsysdate());
  show_bulk_row(bulk.row, bulk.run.header, date);
}

void dateinp(bulk_state& bulk) {
  bulk.run.gosub.enter("dateinp");
  useform(bulk_form);
  *Getfnkey() = 0;
  char* date = bulk.entry_date(bulk.next);
  // Only F9 or F1 leaves the loop. F9 counts when a date is given and datchk accepts it; otherwise
  // the key is cleared and the field is asked again.
  while (key_value() != fkey::accept && key_value() != fkey::abandon) {
    fkeys(fmsg("list_11", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETARRAY", bulk_entry_source, __LINE__);
    getarray(bulk_form, 1, 1, "date", bulk.row, date, "D8", 0);
    setkeys(0);
    fkeys("", 0);
    const int key = key_value();
    if (key == fkey::abandon) break;
    if (!despatch_date_given(date) || (key == fkey::accept && !valid_date(date))) *Getfnkey() = 0;
  }
  // F1 on the date gives up this order alone: its row and entry are cleared, and the key with
  // them, so that ordent carries on instead of ending the list.
  if (key_value() == fkey::abandon) {
    blank_bulk_row(bulk.row, true);
    bulk.clear_entry(bulk.next);
    *Getfnkey() = 0;
    return;
  }
  putarray(bulk_form, "date", bulk.row, date, 0);
  // From here the order counts as listed, and the next pass of ordent moves to the following row
  // or page.
  ++bulk.next;
}
