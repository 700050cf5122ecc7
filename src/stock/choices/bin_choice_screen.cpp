// The bin browse of a selection and of the bin enquiry: the bin list shown
// as a paging window, the chosen quantities moved by the operator's keys.
#include "src/stock/choices/bin_choice_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/link_browse/link_browse.h"
#include "src/stock/stock_app.h"

namespace {

#pragma pack(push, 1)
// One line of the window: a bin of the list.
struct BinLine {
  char sort_key[21];  // key 0 of the window's list
  char bin[11];
  char description[21];
  char zone[7];
  char priority[5];
  double available;
  double chosen;
};
#pragma pack(pop)
// The texts take 21 + 11 + 21 + 7 + 5 = 65 bytes and the two doubles 16. Without padding the
// doubles can lie unaligned, which is why quantity_text loads them with load_unaligned.
static_assert(sizeof(BinLine) == 81);

// The counters of one choice and the window's list.
struct Choice {
  LinkedList lines{};
  // The window's columns point at these fields, so the Choice must stay in place while the window
  // is open.
  BinLine record{};
  // Points at the caller's own quantity, which therefore changes with each key and not just at the
  // end.
  double* still;
  double chosen_total = 0;
  int decimals;
  int result = -1;  // 1 finished, 0 abandoned, -1 still choosing
};

// Relies on open_window having stored the Choice in the first handler slot.
Choice& choice_of(LinkBrowse* b) { return *static_cast<Choice*>(b->handler_data[0]); }

// The text is in a static buffer that the next call overwrites. A blank bin shows a bracketed
// message, so that stock without a bin can still be recognised in the list.
const char* bin_text(void* data, void*) {
  static char text[24];
  const char* bin = static_cast<const char*>(data);
  if (blank_text(bin, 10))
    std::snprintf(text, sizeof text, "(%.20s)", fmsg("no_data", 0));
  else
    std::snprintf(text, sizeof text, "%.10s", bin);
  return text;
}

const char* quantity_text(void* data, void* decimals) {
  return fmt_double(load_unaligned(static_cast<const double*>(data)), 12, *static_cast<int*>(decimals));
}

// The required quantity is worked out as still plus chosen, so it holds steady while stock moves:
// with 10 required, taking 4 shows 10, 4 and 6.
void show_counters(const char* form, const Choice& c) {
  char required[32], chosen[32], still[32];
  std::snprintf(required, sizeof required, "%10.*f", c.decimals, *c.still + c.chosen_total);
  std::snprintf(chosen, sizeof chosen, "%10.*f", c.decimals, c.chosen_total);
  std::snprintf(still, sizeof still, "%10.*f", c.decimals, *c.still);
  putfield(form, "required", required, "selqty", chosen, "diff", still, 0);
}

// The highlighted bin, changed by the routine, written back and shown.
template <class Change>
int change_highlighted(LinkBrowse* b, Change change) {
  // An empty window has no highlighted line to change, so the key just sounds the bell.
  if (b->shown == 0) {
    bell();
    return -1;
  }
  // The highlighted line has to be in the record before the change, because the same record is
  // then written back to the list.
  linkbrow_accept(b);
  Choice& c = choice_of(b);
  change(c, c.record);
  list_rewrite(&c.lines, &c.record);
  linkbrow_refresh(b);
  show_counters(b->form, c);
  return -1;
}

int take_from_bin(LinkBrowse* b) {
  return change_highlighted(b, [](Choice& c, BinLine& line) {
    // The smaller of what the bin has and what is still wanted is taken: with 8 available and 5
    // still to choose, 5 move, leaving 3 available and 0 to choose.
    const double take = vemoround(std::min(double{line.available}, *c.still), c.decimals, 0);
    // An empty bin or a completed choice leaves the quantities as they are.
    if (take <= 0) return;
    line.chosen = vemoround(line.chosen + take, c.decimals, 0);
    line.available = vemoround(line.available - take, c.decimals, 0);
    c.chosen_total = vemoround(c.chosen_total + take, c.decimals, 0);
    *c.still = vemoround(*c.still - take, c.decimals, 0);
  });
}

// The bin's whole chosen quantity goes back in one step; there is no partial return.
int give_back(LinkBrowse* b) {
  return change_highlighted(b, [](Choice& c, BinLine& line) {
    line.available = vemoround(line.available + line.chosen, c.decimals, 0);
    *c.still = vemoround(*c.still + line.chosen, c.decimals, 0);
    c.chosen_total = vemoround(c.chosen_total - line.chosen, c.decimals, 0);
    // Cleared last, since the three sums above still need the old quantity.
    line.chosen = 0;
  });
}

// Ends the dispatch loop as finished without looking at what is still to choose, so a partial
// choice is accepted.
int finish(LinkBrowse* b) {
  choice_of(b).result = 1;
  return -1;
}

int leave(LinkBrowse* b) {
  Choice& c = choice_of(b);
  if (*c.still <= 0) {
    c.result = 1;
    return -1;
  }
  allowkey(fkey::abandon, fkey::accept, 0);
  // Accept in the pop-up goes back to choosing with the result still -1; the other answer abandons
  // the selection.
  if (poplist(fmsg("unallocated_remain", 0), fmsg("partial_alloc", 0), nullptr) != fkey::accept) c.result = 0;
  return -1;
}

int abandon(LinkBrowse* b) {
  allowkey(fkey::abandon, fkey::accept, 0);
  // Here F1 confirms the abandonment, and accept returns to the bins.
  if (poplist(fmsg("abandon_binsel", 0), nullptr) == fkey::abandon) choice_of(b).result = 0;
  return -1;
}

void fill_lines(LinkedList* lines, const BinList& list) {
  lines->data_size = sizeof(BinLine);
  lines->mode = 'U';
  lines->key_count = 1;
  lines->key_length[0] = 20;
  list_create(lines);
  for (const BinEntry& entry : list.entries) {
    BinLine line{};
    // Padded to the full 20 characters of the list's key; ChooseBinsOnScreen pads in the same way
    // when it looks the lines up again.
    std::snprintf(line.sort_key, sizeof line.sort_key, "%-20.20s", entry.sort_key.c_str());
    std::snprintf(line.bin, sizeof line.bin, "%-10.10s", entry.bin.c_str());
    std::snprintf(line.description, sizeof line.description, "%-20.20s", entry.description.c_str());
    std::snprintf(line.zone, sizeof line.zone, "%-6.6s", entry.zone.c_str());
    std::snprintf(line.priority, sizeof line.priority, "%-4.4s", entry.priority.c_str());
    line.available = entry.available;
    line.chosen = entry.chosen;
    list_write(lines, &line);
  }
}

// The window over the lines on the form, its columns and header.
void open_window(LinkBrowse* b, Choice& c, const char* form, const stock_rec* stock) {
  linkbrow_init(b, &c.lines, &c.record, form, "key");
  linkbrow_add_column_fmt(b, c.record.bin, "key", bin_text, nullptr);
  linkbrow_add_column(b, c.record.description, "desc");
  linkbrow_add_column(b, c.record.zone, "zone");
  linkbrow_add_column(b, c.record.priority, "priority");
  linkbrow_add_column_fmt(b, &c.record.available, "qty", quantity_text, &c.decimals);
  linkbrow_add_column_fmt(b, &c.record.chosen, "selected", quantity_text, &c.decimals);
  putfield(form, "warehouse", fit_text(stock->warehouse, 2).c_str(), "product", fit_text(stock->product, 20).c_str(),
           "stdesc", fit_text(stock->description, 30).c_str(), 0);
  // The key routines get their Choice from this slot, so it must be filled before the first
  // dispatch.
  b->handler_data[0] = &c;
  // The keys of the window are the paging and cursor keys and those the
  // caller installs.
  linkbrow_clear_handler(b, 2);
  linkbrow_clear_handler(b, fkey::accept);
  linkbrow_clear_handler(b, 10);
}

}  // namespace

int ChooseBinsOnScreen(const stock_rec* stock, BinList* list, double* still, int decimals) {
  StockAppScope scope;
  const char* form = "browse_wh_stock_bins";
  Choice c;
  c.still = still;
  c.decimals = decimals;
  fill_lines(&c.lines, *list);
  LinkBrowse b{};
  open_window(&b, c, form, stock);
  // The keys are installed after open_window, which clears the accept handler and would otherwise
  // remove this one.
  linkbrow_set_handler(&b, fkey::accept, take_from_bin, &c);
  linkbrow_set_handler(&b, fkey::f8, give_back, &c);
  linkbrow_set_handler(&b, fkey::f4, finish, &c);
  linkbrow_set_handler(&b, fkey::abandon, leave, &c);
  linkbrow_set_handler(&b, fkey::f5, abandon, &c);
  show_counters(form, c);
  linkbrow_read(&b, 'F', nullptr);
  linkbrow_start_at(&b, nullptr, 1);
  while (c.result < 0) linkbrow_dispatch(&b);
  linkbrow_close(&b);
  // The choice goes back into the selection's list.
  for (BinEntry& entry : list->entries) {
    BinLine line{};
    char key[LINKBROW_KEY_SIZE];
    std::snprintf(key, sizeof key, "%-20.20s", entry.sort_key.c_str());
    // An entry whose line cannot be found keeps its former quantities. The copy runs after an
    // abandoned choice too, so the result of 0 does not mean that the list or *still is back to
    // its starting values.
    if (!list_read(&c.lines, "D", 0, key, &line)) continue;
    entry.available = line.available;
    entry.chosen = line.chosen;
  }
  // Freed after the copy back, which still reads the lines.
  list_free(&c.lines);
  return c.result;
}

void BinEnquiry(int queue_handle, int, const stock_rec* stock, int close_flag, int decimals) {
  ScopedApp app("st", "st_stbin_enq");
  BinList list;
  // When no bins are gathered the enquiry ends without opening a window.
  if (!GatherBins(0, 0, "", "", "", "", -1, queue_handle, stock, decimals, true, &list)) return;
  const char* form = "browse_wh_stock_benq";
  Choice c;
  // The enquiry chooses nothing, but the shared Choice needs a quantity to point at.
  double nothing = 0;
  c.still = &nothing;
  c.decimals = decimals;
  fill_lines(&c.lines, list);
  LinkBrowse b{};
  open_window(&b, c, form, stock);
  // No take or give back routine is installed here, so the quantities cannot change, and F1 uses
  // finish to leave without a question.
  linkbrow_set_handler(&b, fkey::abandon, finish, &c);
  linkbrow_read(&b, 'F', nullptr);
  linkbrow_start_at(&b, nullptr, 1);
  while (c.result < 0) linkbrow_dispatch(&b);
  // Without the close flag the window stays on the screen under the caller's.
  if (close_flag)
    linkbrow_close(&b);
  else
    list_free(&b.columns);
  // The lines belong to this call and are freed even when the window stays on the screen.
  list_free(&c.lines);
}
