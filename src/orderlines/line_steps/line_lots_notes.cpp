// The lots and notes of a line from the line array.
#include "src/orderlines/line_steps/line_lots_notes.h"

#include <cstdio>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/xtext/xtext_editor.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/traced/line_lot_checks.h"
#include "src/stock/traced/line_lot_entry.h"
#include "src/orderlines/wait_sources.h"

namespace {

// Offers lots and notes for one line in a pop-up list and tests whether an order's lots are
// complete. line_lots_and_notes builds the offers and the permitted keys from the same two flags,
// waits for a key and opens the matching editor. lots_mode governs both the offer and the order
// test, so an order outside pick confirmation and invoicing is neither offered lots nor held up
// for them.
constexpr int xtext_order_line = 7;

bool lots_mode(const order_ctx* order) {
  return UsingDA0740() && (order->mode & (order_mode::pick_confirm | order_mode::invoice));
}

bool lots_offered(const order_ctx* order, const line_ctx* line) {
  const opdet_rec& row = line->line;
  const char type = row.line_type[0];
  // Components need their own exclusion, since their line type can be "P" like that of a plain
  // stock line.
  return lots_mode(order) && (type == 'P' || type == 'B' || type == 'b') && !opdet_bundle_component(row);
}

// Notes are filed under the line's key, and are offered only for an existing line (reading is -1).
bool notes_offered(const line_ctx* line) { return UsingDA0720() && line->reading == -1; }

void enter_lots(const order_ctx* order, line_ctx* line) {
  const opdet_rec& row = line->line;
  lot_entry_ctx lots{};
  set_stock_key(lots.stock_key, row.warehouse, row.product);
  // Pick confirmation takes the allocated quantity, even if the invoice bit is set as well;
  // otherwise the despatched quantity counts.
  lots.quantity = (order->mode & order_mode::pick_confirm) ? row.qty_allocated : row.qty_despatched;
  std::snprintf(lots.date, sizeof lots.date, "%.8s", Getsysdate());
  lot_maintenance(&lots, opdet_key_of(row).c_str());
}

}  // namespace

bool lots_and_notes_on() { return UsingDA0720() || UsingDA0740(); }

void line_lots_and_notes(order_ctx* order, line_ctx* line) {
  const bool lots = lots_offered(order, line), notes = notes_offered(line);
  if (!lots && !notes) return;
  std::vector<const char*> offers;
  // Abandon is permitted whatever is offered, so the operator can leave the list without choosing.
  std::vector<int> keys{fkey::abandon};
  if (lots) {
    offers.push_back(fmsg("f4_Lot", 0));
    keys.push_back(fkey::f4);
  }
  if (notes) {
    offers.push_back(fmsg("f13_Notes", 0));
    keys.push_back(fkey::f13);
  }
  keys.push_back(0);
  allowkey_list(keys);
  WRecordSourceLocation("POPLIST", wait_source::lines, __LINE__);
  const int key = poplist_list(offers);
  allowkey(0);
  // Abandon matches neither test, and the call then ends without opening an editor.
  if (key == fkey::f4 && lots) enter_lots(order, line);
  if (key == fkey::f13 && notes) xtext_maintain(xtext_order_line, opdet_key_of(line->line).c_str(), 0);
}

bool order_lots_complete(const order_ctx* order) {
  // Where lots are not in play the order counts as complete, and CheckOrderLots is not called.
  if (!lots_mode(order)) return true;
  return CheckOrderLots(fit_text(order->header->order_no, 10).c_str(), (order->mode & order_mode::pick_confirm) != 0) != 0;
}
