// The browse of a bundle's components before their lines are written.
#include "src/discounts/bundles/bundle_browse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/order_context.h"
#include "src/discounts/bundles/bundle_alternatives.h"

namespace {

// Shows a bundle's explosion list as a browse and lets the operator alter it before accepting or
// abandoning it. browse_once turns the list into text rows in memory, runs the browse and reports
// the ending key with the position of the highlighted entry. bundle_component_browse acts on that
// key and starts again with rows built afresh, so a replaced alternative or a changed cost shows
// at once. The zero-padded position in a row is the link back to the list, and holds only until
// the list is next changed.
constexpr int kIndexWidth = 4;
// Widths that keep every column on an 80-column screen.
constexpr int kNumberWidth = 10;
constexpr int kDescriptionWidth = 18;
// The ten characters saved here pay for the cost column of credit notes: the column widths add up
// to 71 either way, 22+18+10+1+10+10 or 22+8+10+1+10+10+10.
constexpr int kCreditDescriptionWidth = 8;

#pragma pack(push, 1)
// One browse row: the entry's number in the list and its texts.
struct component_row {
  // Four digits and the terminator. It comes first in the row and doubles as the row's key;
  // padding with zeros keeps text order equal to list order, "0009" before "0010".
  char index[kIndexWidth + 1];
  char product[23];
  char description[42];
  char unit[11];
  char alternative[2];
  char free_stock[22];
  char required[22];
  char cost[22];
};
#pragma pack(pop)

// Two decimals when the order carries no currency.
int value_decimals(const order_ctx* order) { return order->currency ? order->currency->value_decimals : 2; }

component_row row_of(const bundle_node& node, std::size_t index, const order_ctx* order) {
  component_row row{};
  std::snprintf(row.index, sizeof row.index, "%04u", static_cast<unsigned>(index % 10000));
  std::snprintf(row.product, sizeof row.product, "%s", node.component.c_str());
  std::snprintf(row.description, sizeof row.description, "%s", node.description.c_str());
  std::snprintf(row.unit, sizeof row.unit, "%s", node.unit.c_str());
  std::snprintf(row.alternative, sizeof row.alternative, "%s", node.has_alternatives ? "A" : "");
  // The row starts zeroed, so type 'C' entries show empty number columns rather than zeros.
  if (node.type != 'C') {
    // Quantities use the entry's own decimals, the cost those of the order's currency: 12.5 with
    // two decimals becomes 12.50, right-aligned in ten characters.
    std::snprintf(row.free_stock, sizeof row.free_stock, "%*.*f", kNumberWidth, node.qty_decimals, node.free_stock);
    std::snprintf(row.required, sizeof row.required, "%*.*f", kNumberWidth, node.qty_decimals, node.required);
    std::snprintf(row.cost, sizeof row.cost, "%*.*f", kNumberWidth, value_decimals(order), node.unit_cost);
  }
  return row;
}

bool credit_note(const order_ctx* order) { return std::strncmp(order->header->order_no, "CN", 2) == 0; }

// One run of the browse: the key that ended it, the entry of the row then
// highlighted in index.
int browse_once(bundle_list& list, order_ctx* order, std::size_t& index) {
  MemoryRows source(kIndexWidth, sizeof(component_row));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const component_row row = row_of(list[i], i, order);
    // The length is given because the row holds zero bytes between its texts; built from a plain C
    // string it would end after the index.
    source.add(row.index, std::string(reinterpret_cast<const char*>(&row), sizeof row));
  }
  const bool credit = credit_note(order);
  component_row current{};
  const std::string product = fmsg("product", 0), description = fmsg("description", 0), unit = fmsg("unit", 0),
                    alternative = fmsg("alternative", 0), free_stock = fmsg("free_stock_br", 0),
                    required = fmsg("req_stock", 0), cost = fmsg("cost", 0);
  // The columns point into current, the same buffer browse_rows is given for the row, so it has to
  // live until the browse returns.
  BrFormat(1, product.c_str(), 'S', 22, 0, current.product, 0);
  BrFormat(2, description.c_str(), 'S', credit ? kCreditDescriptionWidth : kDescriptionWidth, 0, current.description,
           0);
  BrFormat(3, unit.c_str(), 'S', 10, 0, current.unit, 0);
  BrFormat(4, alternative.c_str(), 'S', 1, 0, current.alternative, 0);
  BrFormat(5, free_stock.c_str(), 'S', kNumberWidth, 0, current.free_stock, 0);
  BrFormat(6, required.c_str(), 'S', kNumberWidth, 0, current.required, 0);
  if (credit) BrFormat(7, cost.c_str(), 'S', kNumberWidth, 0, current.cost, 0);
  brmsg(1, fmsg("bundle_browse", 0));
  brmsg(2, credit ? fmsg("choose_alts_cost", 0) : fmsg("choose_alts", 0));
  brfunc(fkey::f4, brhold);
  // F8 and the cost column go together: both are set up for credit notes alone, and the column
  // count passed below must agree.
  if (credit) brfunc(fkey::f8, brhold);
  char key[121] = {};
  browse_rows(credit ? 7 : 6, source, key, kIndexWidth, reinterpret_cast<char*>(&current), sizeof current);
  // "0012" gives 12; a buffer left empty gives 0, which the caller checks against the list's size.
  index = static_cast<std::size_t>(std::atoi(current.index));
  return *Getfnkey();
}

}  // namespace

int bundle_component_browse(bundle_list& list, order_ctx* order) {
  for (;;) {
    std::size_t index = 0;
    const int key = browse_once(list, order, index);
    if (key == fkey::accept) return 1;
    if (key == fkey::abandon) return 0;
    // Guards the list accesses below; with an empty list index 0 already fails, and the browse is
    // shown again until F9 or F1.
    if (index >= list.size()) continue;
    if (key == fkey::f4) {
      if (!list[index].has_alternatives)
        fpopmsg("no_alternatives", list[index].component.c_str(), 0);
      else
        bundle_alternatives_form(list, index, order);
    } else if (key == fkey::f8) {
      bundle_cost_change(list[index], order);
    }
  }
}
