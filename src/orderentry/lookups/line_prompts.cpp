// Entry prompts of the order screens: labels, quantity legend, page count.
#include "src/orderentry/lookups/line_prompts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/cyclor/rows/order_line.h"
#include "src/orderentry/row_walk.h"

namespace {

// Asks for the label count, picks the key legend of the quantity field and works out how many
// pages an order's lines fill. The three functions share no state and can be called in any order.
// The label count goes only into the header in memory, while the page count reads the line file
// through the caller's handle and so moves its position.
constexpr const char* line_prompts_source = "order_entry";
constexpr int lines_a_page = 8;

}  // namespace

void label_quantity_entry(int existing, ophead_rec* header) {
  openform("label_form");
  char value[8] = "";
  if (existing == -1) std::snprintf(value, sizeof value, "%.3s", header->labels);
  const int first = existing == -1 ? 0 : 1;
  fkeys(fmsg("f9_accept", 0), 0);
  putfield("label_form", "label_prompt", fmsg("label_quantity", 0), "label_no", value, 0);
  for (;;) {
    // The accept key is set again in every round because setkeys(0) follows each input.
    setkeys(fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", line_prompts_source, __LINE__);
    getfield("label_form", 1, first, "label_no", value, "N3.0", 0);
    setkeys(0);
    // An empty field counts as 0 and is accepted; only a negative number asks again.
    if (std::atoi(value) >= 0) break;
    fpopmsg("invalid_label_qty", value);
  }
  fkeys(0);
  std::snprintf(header->labels, sizeof header->labels, "%.3s", value);
  closform("label_form");
}

// The case with all three switches must come first, because it would also satisfy the two-switch
// tests below it. Type "P" with switches 1, 2 and 3 gives "qty_keys", or "qty_uconv_1" when 4 and
// 5 are both set. A null or other line type, or switch 1 off, keeps the starting legend.
void quantity_key_legend(const char* line_type, int switch_1, int switch_2, int switch_3, int switch_4,
                         int switch_5) {
  const bool stock_line = line_type && line_type[0] == 'P';
  const bool units = switch_4 && switch_5;
  const char* key = units ? "qty_uconv_3" : "qty_keys_c";
  if (stock_line && switch_1 && switch_2 && switch_3)
    key = units ? "qty_uconv_1" : "qty_keys";
  else if (stock_line && switch_1 && switch_3)
    key = units ? "qty_uconv_4" : "qty_keys_d";
  else if (stock_line && switch_1 && switch_2)
    key = units ? "qty_uconv_2" : "qty_keys_b";
  fkeys(fmsg(key, 0), 0);
}

int order_page_count(int line_handle, const char* order_no) {
  char order[11];
  // Padded to ten characters, so that order "123" does not also count the lines of "1234". The
  // loop relies on each read putting the key it found into key.
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  int count = 0;
  opdet_rec row{};
  if (walk_placed(line_handle, key))
    while (dbi_read(line_handle, 2, key, 1, 0, &row, sizeof row) >= 0 && std::strncmp(key, order, 10) == 0) ++count;
  // Rounds up: 8 lines give 7 / 8 + 1 = 1 page, 9 lines give 8 / 8 + 1 = 2. An order without
  // lines, or one whose walk could not start, has one page.
  const int pages = count > 0 ? (count - 1) / lines_a_page + 1 : 1;
  char page[4] = "1", total[12];
  std::snprintf(total, sizeof total, "%d", pages);
  putfield("main", "page_count", fmsg("pages", page, total), 0);
  return pages;
}
