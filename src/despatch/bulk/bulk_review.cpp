// The review of a bulk list.
#include "src/despatch/bulk/bulk_review.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/bulk/bulk_rows.h"
#include "src/despatch/bulk/bulk_state.h"
#include "src/despatch/confirmation/order/despatch_order_checks.h"
#include "src/despatch/confirmation/despatch_run.h"

namespace {

// Lets the operator page through the typed list, remove entries and change their despatch dates.
// review picks the page and hands it to get_line, which runs the cursor; the two communicate
// through the function-key value, so the key get_line ends with decides what review does next.
// page_disp reads the order headers again for each display, so the screen follows the arrays in
// bulk_state. During the review, next is one lower than while typing and equals the number of
// entries; the helpers here rely on that, and review restores it at the end.
constexpr const char* bulk_review_source = "src/despatch/bulk/bulk_review.cpp";

// During the review `next` names the last entry: it is the number of
// entries.
int entries(const bulk_state& bulk) { return bulk.next; }

void review_legend() { fkeys(fmsg("list_10a", 0), fmsg("list_10b", 0), 0); }

// The entry's order header, read by key without lock for the display.
bool read_entry_header(bulk_state& bulk, int index, ophead_rec* header) {
  // The last page can reach past the arrays: with 12 rows a page, page 5 covers indexes 48 to 59,
  // but the list stops at 49.
  if (index >= bulk_list_size || bulk.orders[index][0] == '\0') return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", bulk.orders[index]);
  return ARead(bulk.run.ophead_handle, readmode::exact, key, 1, lockflag::none, header, sizeof *header) ==
         dbstatus::ok;
}

// Stays put on the last entry. From the page's last row it leaves row at last_row + 1, which
// get_line turns into F6.
void cursor_down(bulk_state& bulk) {
  if (bulk.review_index >= entries(bulk) - 1) return;
  ++bulk.row;
  ++bulk.review_index;
}

// Tells get_line whether to carry on with its row and index, start again on another page, or end
// the review.
enum class after_removal { stay, leave_page, list_empty };

// F5: the entry under the cursor leaves the list, the later ones move up.
after_removal remove_entry(bulk_state& bulk) {
  const int at = bulk.review_index;
  const int last = entries(bulk) - 1;
  for (int index = at; index < last; ++index) {
    std::memcpy(bulk.orders[index], bulk.orders[index + 1], sizeof bulk.orders[0]);
    std::memcpy(bulk.dates[index], bulk.dates[index + 1], sizeof bulk.dates[0]);
  }
  // clear_entry counts from 1, so this empties index last, the slot left over by the move. With 5
  // entries and the second removed, indexes 2 to 4 move to 1 to 3 and index 4 is cleared; without
  // that the last order would stand twice.
  bulk.clear_entry(last + 1);
  --bulk.next;
  const auto redisplay = [&] { bulk.run.gosub.call("page_disp", [&] { page_disp(bulk); }); };
  // next is already lowered, so this holds when a later entry has moved up under the cursor; row
  // and index stay valid.
  if (at < entries(bulk)) {
    redisplay();
    return after_removal::stay;
  }
  if (bulk.row > bulk.first_row) {
    --bulk.row;
    --bulk.review_index;
    redisplay();
    return after_removal::stay;
  }
  // The removed entry was alone on its page. With 12 rows and 13 entries, removing index 12 on
  // page 2 leads back to page 1, where row and index must be set afresh.
  if (bulk.page > 1) {
    --bulk.page;
    redisplay();
    return after_removal::leave_page;
  }
  return after_removal::list_empty;
}

// F8: a new despatch date for the entry under the cursor; F1 keeps its own.
void change_date(bulk_state& bulk) {
  // This points into the list itself; typing goes into a copy so that F1 leaves the stored date
  // untouched.
  char* date = bulk.dates[bulk.review_index];
  char typed[sizeof bulk.dates[0]];
  std::memcpy(typed, date, sizeof typed);
  fkeys(fmsg("list_11", 0), 0);
  int key = 0;
  while (key != fkey::accept && key != fkey::abandon) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETARRAY", bulk_review_source, __LINE__);
    getarray(bulk_form, 1, 1, "date", bulk.row, typed, "D8", 0);
    setkeys(0);
    key = *Getfnkey();
    if (key == fkey::abandon) break;
    // A missing or invalid date resets the key, so F9 does not end the loop and the field is typed
    // again.
    if (!despatch_date_given(typed) || datchk(typed) <= 0) key = 0;
  }
  if (key == fkey::accept) std::memcpy(date, typed, sizeof typed);
  // Shows the date now stored, which after F1 replaces whatever was typed on the screen.
  putarray(bulk_form, "date", bulk.row, date, 0);
  if (key == fkey::accept) cursor_down(bulk);
  *Getfnkey() = 0;
  review_legend();
}

}  // namespace

void review(bulk_state& bulk) {
  despatch_run& run = bulk.run;
  run.gosub.enter("review");
  // From here to the matching increment next is the number of entries, as entries() and the page
  // count expect.
  --bulk.next;
  review_legend();
  const int rows = bulk.rows_per_page();
  // On entry the value is the key that opened the review; F3 therefore shows page 1 first.
  while (*Getfnkey() != fkey::accept) {
    const int key = *Getfnkey();
    if (key == fkey::f3) bulk.page = 1;
    // F6 on the last page leaves the page number alone: 12 entries fill page 1, and a thirteenth
    // is needed to reach page 2.
    if (key == fkey::f6 && rows * bulk.page < entries(bulk)) ++bulk.page;
    if (key == fkey::f3 || key == fkey::f6) run.gosub.call("page_disp", [&] { page_disp(bulk); });
    run.gosub.call("get_line", [&] { get_line(bulk); });
  }
  // Typing resumes on the page of the first free entry: 11 entries give page 1, 12 give page 2.
  bulk.page = entries(bulk) / rows + 1;
  run.gosub.call("page_disp", [&] { page_disp(bulk); });
  // The sequence browse goes on after the list's last order.
  if (entries(bulk) > 0)
    std::snprintf(bulk.seq_browse_key, sizeof bulk.seq_browse_key, "%-10.10s", bulk.orders[entries(bulk) - 1]);
  ++bulk.next;
}

void page_disp(bulk_state& bulk) {
  bulk.run.gosub.enter("page_disp");
  const int first_index = (bulk.page - 1) * bulk.rows_per_page();
  for (int row = bulk.first_row; row <= bulk.last_row; ++row) {
    const int index = first_index + row - bulk.first_row;
    ophead_rec header{};
    if (read_entry_header(bulk, index, &header))
      show_bulk_row(row, header, bulk.dates[index]);
    else
      blank_bulk_row(row, true);
  }
  bulk.run.gosub.call("page_nos", [&] { page_nos(bulk); });
}

void page_nos(bulk_state& bulk) {
  bulk.run.gosub.enter("page_nos");
  char page[12], total[12];
  std::snprintf(page, sizeof page, "%d", bulk.page);
  // In the review next is the entry count, so 12 entries make one page and 13 make two; an empty
  // list still gives 1.
  std::snprintf(total, sizeof total, "%d", (bulk.next - 1) / bulk.rows_per_page() + 1);
  putfield(bulk_form, "page_number", page, "page_total", total, 0);
}

void get_line(bulk_state& bulk) {
  bulk.run.gosub.enter("get_line");
  bulk.row = bulk.first_row;
  // row and review_index start together at the top of the page and must move in step, since one
  // addresses the screen and the other the list.
  bulk.review_index = (bulk.page - 1) * bulk.rows_per_page();
  int key = 0;
  while (key != fkey::f3 && key != fkey::f6 && key != fkey::accept) {
    // The cursor went down from the last row, which needs a further entry, so review's F6 test
    // succeeds and the next page opens on that entry.
    if (bulk.row > bulk.last_row) {
      key = fkey::f6;
      break;
    }
    // The entry is shown in the field; what is typed there is not kept.
    char shown[sizeof bulk.orders[0]];
    std::memcpy(shown, bulk.orders[bulk.review_index], sizeof shown);
    setkeys(fkey::f3, 1, fkey::f5, 1, fkey::f6, 1, fkey::f7, 1, fkey::f8, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETARRAY", bulk_review_source, __LINE__);
    getarray(bulk_form, 1, 1, "order", bulk.row, shown, "S10", 0);
    setkeys(0);
    key = *Getfnkey();
    putarray(bulk_form, "order", bulk.row, bulk.orders[bulk.review_index], 0);
    if (key == fkey::f7) cursor_down(bulk);
    if (key == fkey::f8) {
      change_date(bulk);
      key = 0;
    }
    if (key == fkey::f5) {
      const after_removal result = remove_entry(bulk);
      // The key is still F5, which review does not act on: it calls get_line again for the page
      // that remove_entry has already lowered and displayed.
      if (result == after_removal::leave_page) break;
      if (result == after_removal::list_empty) key = fkey::accept;
    }
  }
  *Getfnkey() = key;
}
