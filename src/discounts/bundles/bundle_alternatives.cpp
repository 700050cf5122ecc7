// The alternatives window of a bundle component, the replacement of the
// entry by the row chosen, and the choice of a nested bundle's path.
#include "src/discounts/bundles/bundle_alternatives.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Offers the other assembly rows of a bundle component's slot in a ten-row form and lets F9 put
// one of them to use. Both entry points gather the rows with candidates and run the same key loop,
// alternatives_window, differing in what they do with the row taken: bundle_alternatives_form
// rewrites the explosion list, bundle_alternative_pick copies the row out. Rewriting can explode a
// further bundle, which may open this window again inside the first. window_depth is the state
// those levels share, so the form is opened by the outermost level and closed when that level
// ends.
constexpr const char* form = "alternatives";
constexpr int kMostRows = 10;

// True when a row was read. The key is copied into a zeroed 121-byte buffer first, since ARead is
// given a char array, and anything beyond 120 characters is cut.
bool bundle_alternatives_read_row(int handle, int mode, const std::string& key, bmassd_rec& row) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return ARead(handle, mode, buffer, 1, lockflag::none, &row, sizeof row) >= 0;
}

// The rows the window offers for the slot of the assembly key (the row in
// use left out).
std::vector<bmassd_rec> candidates(const std::string& assembly_key) {
  std::vector<bmassd_rec> rows;
  const int handle = FileHandle(bmassd_file, 1);
  if (handle < 0) return rows;
  // The first 25 characters name the slot; the character after them tells the slot's rows apart,
  // '0' being the main row.
  const std::string slot = assembly_key.substr(0, 25);
  bmassd_rec row{};
  // An entry already on a '0' row skips this lookup. The next read can land on another slot, so
  // the 25-character compare decides whether the row counts.
  if (assembly_key.size() > 25 && assembly_key[25] != '0' &&
      (bundle_alternatives_read_row(handle, readmode::exact, slot + "0", row) || bundle_alternatives_read_row(handle, readmode::next, slot + "0", row)) &&
      std::memcmp(row.bundle_key, slot.data(), 25) == 0) {
    bundle_row_dated(row);
    rows.push_back(row);
  }
  bool more = bundle_alternatives_read_row(handle, readmode::exact, slot + "1", row) || bundle_alternatives_read_row(handle, readmode::next, slot + "1", row);
  // Steps on from the key last read until the slot changes, the file ends or ten rows are held, a
  // main row included. With '2' in use and rows '0' to '3' on file, the window gets '0', '1' and
  // '3'.
  for (; more && rows.size() < kMostRows && std::memcmp(row.bundle_key, slot.data(), 25) == 0;
       more = bundle_alternatives_read_row(handle, readmode::next, std::string(row.bundle_key, bmassd_key_length), row))
    if (std::string(row.bundle_key, bmassd_key_length) != assembly_key) rows.push_back(row);
  return rows;
}

// The quantity of a row in its own decimals.
std::string quantity_text(const bmassd_rec& row) {
  const char digit = row.qty_decimals[0];
  // A digit on the row wins, otherwise the STQTYDEC setting applies: with '3', a quantity of 2.5
  // shows as 2.500, padded on the right to 20 characters.
  const int decimals = digit >= '0' && digit <= '9' ? digit - '0' : SysKeyInt("STQTYDEC", "10");
  char text[32];
  std::snprintf(text, sizeof text, "%-20.*f", decimals, row.qty_per_bundle);
  return text;
}

// The rows' descriptions, or their quantities and units (F8 switches).
void show_details(const std::vector<bmassd_rec>& rows, bool quantities) {
  putfield(form, "desc_unit_title", quantities ? fmsg("unit", 0) : fmsg("description", 0), "req_qty_title",
           quantities ? fmsg("req_stock", 0) : "", 0);
  // Runs over all ten lines, not just the rows held, so that texts left by a longer list or a
  // nested level are blanked. Form lines count from 1, the vector from 0.
  for (int i = 0; i < kMostRows; ++i) {
    const bool used = i < static_cast<int>(rows.size());
    const std::string description = used ? field_text_untrimmed(rows[i].description, 41) : "";
    const std::string unit = used ? field_text_untrimmed(rows[i].unit, 10) : "";
    const std::string quantity = used ? quantity_text(rows[i]) : "";
    putarray(form, "alt_desc", i + 1, quantities ? unit.c_str() : description.c_str(), "req_qty", i + 1,
             quantities ? quantity.c_str() : "", 0);
  }
}

void show_highlight(int current) {
  for (int i = 1; i <= kMostRows; ++i) putarray(form, "highlight", i, i == current ? ">" : " ", 0);
}

// Levels of the window open: a bundle chosen in the window may ask for the
// path of a nested bundle of its own, which shares the open form.
int window_depth = 0;

// Puts the level's rows into the form.
void show_rows(const std::string& header, const std::vector<bmassd_rec>& rows, bool quantities, int current) {
  putfield(form, "header", header.c_str(), "depth_indicator", std::to_string(window_depth).c_str(), 0);
  for (int i = 0; i < kMostRows; ++i) {
    const std::string component = i < static_cast<int>(rows.size()) ? field_text_untrimmed(rows[i].component, 22) : "";
    putarray(form, "alternative", i + 1, component.c_str(), 0);
  }
  show_details(rows, quantities);
  show_highlight(current);
}

// The window over the rows: F9 hands the highlighted row to accept, which
// ends the window unless it refuses. 1 after an accepted F9, else 0.
int alternatives_window(const std::string& header, const std::vector<bmassd_rec>& rows,
                        const std::function<bool(const bmassd_rec&)>& accept) {
  // A failed open returns before the depth is raised, so the count stays in step with the closing
  // below.
  if (window_depth == 0 && openform(form) < 0) return 0;
  ++window_depth;
  bool quantities = false;
  int current = 1;
  show_rows(header, rows, quantities, current);
  int accepted = 0;
  for (;;) {
    allowkey(fkey::up, fkey::down, fkey::abandon, fkey::f8, fkey::accept, 0);
    const int key = getkey(1);
    if (key == fkey::abandon) break;
    if (key == fkey::down || key == fkey::up) {
      const int next = current + (key == fkey::down ? 1 : -1);
      // The highlight stays between 1 and the number of rows. With no rows both arrows ring the
      // bell and F9 is ignored, leaving F1 as the way out.
      if (next < 1 || next > static_cast<int>(rows.size()))
        screen_bell();
      else
        show_highlight(current = next);
    } else if (key == fkey::f8) {
      quantities = !quantities;
      show_details(rows, quantities);
    } else if (key == fkey::accept && !rows.empty()) {
      // The depth is still raised while accept runs, which is what makes a nested window reuse the
      // open form instead of opening it again.
      if (accept(rows[static_cast<std::size_t>(current - 1)])) {
        accepted = 1;
        break;
      }
      // A nested level may have used the form meanwhile.
      show_rows(header, rows, quantities, current);
    }
  }
  if (--window_depth == 0) {
    closform(form);
    screen_show();
  }
  return accepted;
}

}  // namespace

int bundle_node_replace(bundle_list& list, std::size_t index, const bmassd_rec& row, order_ctx* order) {
  // A reference into the list: it must not be used once the entry is assigned or erased below, so
  // the multiplier is read before either.
  const bundle_node& replaced = list[index];
  const std::string component(row.component, strnlen(row.component, 22));
  stock_rec stock{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-22.22s", component.c_str());
  const int stock_handle = FileHandle(8, 1);
  // A component counts as a bundle when its type is 'P' and its stock row, found by the component
  // padded to 22 characters, has stock type B in either case. If that row can't be read, it is
  // treated as a plain component.
  const bool is_bundle = row.component_type[0] == 'P' && stock_handle >= 0 &&
                         ARead(stock_handle, readmode::exact, key, 1, lockflag::none, &stock, sizeof stock) >= 0 &&
                         (stock.stock_type[0] == 'B' || stock.stock_type[0] == 'b');
  if (!is_bundle) {
    // Filled apart from the list, so a refused fill leaves the old entry whole.
    bundle_node node;
    if (!bundle_node_fill(node, row, replaced.multiplier, order)) return 0;
    list[index] = std::move(node);
    return -1;
  }
  bundle_list nested;
  // Multipliers compound down the levels: an entry with multiplier 2 replaced by a bundle row of
  // quantity 3 is exploded with 6. The list is touched only after this has succeeded.
  const int built = bundle_build_list(key, nested, replaced.multiplier * row.qty_per_bundle, order);
  if (built < 0) return 0;
  if (built == 0) {
    fpopmsg("no_bundle_details", 0);
    return 0;
  }
  // The nested entries take the position of the old one, so later entries shift: three components
  // put in at index 2 of a five-entry list make seven, the new ones at 2 to 4.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), nested.begin(), nested.end());
  return -1;
}

int bundle_alternatives_form(bundle_list& list, std::size_t index, order_ctx* order) {
  // The rows come from candidates, not from the list, so the row handed over outlives the erase in
  // bundle_node_replace. A refusal returns 0 there and keeps the window open.
  return alternatives_window(list[index].component, candidates(list[index].assembly_key),
                             [&](const bmassd_rec& row) { return bundle_node_replace(list, index, row, order) != 0; });
}

int bundle_alternative_pick(const bmassd_rec& row, bmassd_rec* chosen) {
  const std::string key(row.bundle_key, bmassd_key_length);
  // The callback never refuses, so the first F9 on a row ends the window; after F1 chosen is left
  // untouched.
  return alternatives_window(field_text_untrimmed(row.component, 22), candidates(key), [&](const bmassd_rec& picked) {
    *chosen = picked;
    return true;
  });
}
