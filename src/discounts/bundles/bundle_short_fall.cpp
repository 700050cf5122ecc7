// Short fall of a bundle: component allocation in whole bundles.
#include "src/discounts/bundles/bundle_short_fall.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/updates/free_stock.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Allocates a bundle's components by walking its list with one running count of short bundles,
// which rises until each product's free stock covers the rest. A second walk takes back what
// earlier entries hold beyond the final count. Preview and live runs share this code and differ
// only in how component_stock reads and keeps a row, so questions can be put on a preview and
// their answers handed to the live run. The list's allocated quantities record what was taken, and
// the release works from them alone.
int qty_decimals() { return SysKeyInt("STQTYDEC", "10"); }

// What a preview has allocated so far on each stock row (by key): a
// product met again further down the list counts on what the entries
// before it left, as the allocation itself will.
using preview_allocations = std::map<std::string, double>;

// One component's stock row, read with lock and written back; while the
// pending stock-update list of order processing is open, read as the list
// leaves it and changed through the list instead. A preview reads the row
// as it stands (as the list leaves it) without lock, less what the preview
// took from it before, and changes it only here.
class component_stock {
 public:
  // Deferral holds only while the pending list of "op" is open. Otherwise, outside a preview, the
  // row is locked here and unlocked by the destructor, so the object's lifetime is the length of
  // the lock.
  component_stock(const std::string& key, bool deferred, preview_allocations* preview = nullptr)
      : handle_(FileHandle(8, 2)), deferred_(deferred && StockUpdatesDeferred("op")), preview_(preview) {
    if (!deferred_ && !preview_) {
      // A component without its stock row ends the run: nothing is
      // allocated, nor written over, from a row that was not read.
      if (!oi_lock_stock(handle_, &row_, key.c_str(), 0)) stock_error_exit(-2);
      return;
    }
    char buffer[121] = {};
    std::snprintf(buffer, sizeof buffer, "%-22.22s", key.c_str());
    if (ARead(handle_, readmode::exact, buffer, 1, lockflag::none, &row_, sizeof row_) < 0) stock_error_exit(-2);
    // The file row does not yet hold the changes waiting in the list, so they are added to the
    // copy in memory; without them free stock would look too high.
    if (const stock_update_entry* pending = deferred_ ? PendingStockUpdate(buffer) : nullptr) {
      row_.allocated_qty += pending->allocated_change;
      row_.back_order_qty += pending->back_order_change;
    }
    if (preview_) {
      key_ = buffer;
      // A product met for the first time gets a map entry of 0, so its row is left as read.
      row_.allocated_qty += (*preview_)[key_];
    }
  }
  explicit component_stock(const std::string& key) : component_stock(key, true) {}
  stock_rec& row() { return row_; }
  // Free stock as the row now stands, less what reservations leave aside.
  double free() const { return stock_row_free_as_given(row_); }
  void change(double allocated, double back_ordered, int kind) {
    const int decimals = qty_decimals();
    // Kept so that the list, the preview and the log receive the difference after rounding, which
    // is what the row really moved by, and not the quantity asked for.
    const double before = row_.allocated_qty;
    row_.allocated_qty = vemoround(row_.allocated_qty + allocated, decimals, 0);
    row_.back_order_qty = vemoround(row_.back_order_qty + back_ordered, decimals, 0);
    // A preview leaves before the log and both ways of writing; the map alone carries the change
    // to the next object built on the same key.
    if (preview_) {
      (*preview_)[key_] += row_.allocated_qty - before;
      return;
    }
    if (AllocDiagOn()) AllocDiagLog(&row_, "opbundle", Getc_appid(), kind, 1, before, row_.allocated_qty);
    if (deferred_)
      AddStockAllocUpdate(&row_, row_.allocated_qty - before, back_ordered, 0);
    else
      row_changed(ARewrite(handle_, &row_, sizeof row_, 0), "stock row of a component");
  }
  ~component_stock() {
    if (!deferred_ && !preview_) dbi_unlock(handle_, 0);
  }
  // A copy would unlock the same row a second time.
  component_stock(const component_stock&) = delete;
  component_stock& operator=(const component_stock&) = delete;

 private:
  int handle_;
  bool deferred_;
  preview_allocations* preview_;
  std::string key_;
  stock_rec row_{};
};

// Copies of bundles (modes 0x0020 and 0x0040) change stock rows at once.
bool defers(std::uint32_t mode) {
  return !(mode & (order_mode::standard_order | order_mode::quotation));
}

constexpr std::uint32_t bundle_short_fall_stored_order = 0x0100;      // allocation of a stored order
// With this bit the components' rows take the short bundles' quantities as back-ordered, and a
// stored order's allocation no longer lowers its back orders.
constexpr std::uint32_t bundle_fall_short_back_ordered = 0x0400;

// The pick pop-up of an order's short bundles; the key pressed.
int pick_key_asked(const opdet_rec& line, const opdet_xstruct& line_ext) {
  // The lacking figure is ordered less allocated, so the line must already be reduced by the short
  // fall: 10 ordered and 7 allocated offers 3.
  char allocated[32], ordered[32], picked[32], lacking[32];
  std::snprintf(allocated, sizeof allocated, "%-.0f", line.unit_qty_allocated);
  std::snprintf(ordered, sizeof ordered, "%-.0f", line.unit_qty_ordered);
  std::snprintf(picked, sizeof picked, "%-.0f", line_ext.dttrpick);
  std::snprintf(lacking, sizeof lacking, "%-.0f", line.unit_qty_ordered - line.unit_qty_allocated);
  allowkey(fkey::f7, fkey::f8, fkey::accept, 0);
  poplist(fmsg("pick_qty", allocated, ordered, picked, 0), fmsg("f7_f8_f9_pick_qty", picked, lacking, 0), nullptr);
  return *Getgotkey();
}

// The answer to the pick pop-up: F9 picks the bundles not allocated (2), F8
// none (0), F7 keeps the line's pick quantities (1).
int pick_answered(int key, const opdet_rec& line, opdet_xstruct& line_ext, int decimals, double factor,
                  const char* op) {
  switch (key) {
    case fkey::f8:
      line_ext.dtpick = line_ext.dttrpick = 0;
      return 0;
    case fkey::accept:
      // Worked out in whole bundles first; the line's other pick quantity is then converted from
      // it, so the two agree.
      line_ext.dttrpick = vemoround(line.unit_qty_ordered - line.unit_qty_allocated, 0, 0);
      line_ext.dtpick = factor_convert(line_ext.dttrpick, decimals, factor, op);
      return 2;
    // Also taken for key 0, which the answers hold when no pick offer was made.
    default:
      return 1;
  }
}

}  // namespace

// The one-argument constructor asks for deferral, so while the pending list is open the change
// goes there and the row itself is not rewritten.
void bundle_stock_add(const std::string& stock_key, double allocated, double back_ordered, int kind) {
  component_stock stock(stock_key);
  stock.change(allocated, back_ordered, kind);
}

// List quantities are in the component's own unit and free stock is in the stock unit, so a
// quantity passes through here before it is compared with or added to a stock row.
double bundle_stock_qty(const bundle_node& node, double quantity) {
  const char op[2] = {node.conv_operator, '\0'};
  return factor_convert(quantity, qty_decimals(), node.factor, op);
}

// Example: 10 bundles wanted and ordered, A requires 20 with 20 free, B requires 10 with 7 free. A
// is allocated 20 at count 0; B raises the count to 3 and gets 7. The second walk finds A holding
// 20 where 20 - 3 * 2 = 14 is due and takes 6 back; B has no excess and ends it.
void bundle_short_count(double& short_count, double wanted, double ordered, bundle_list& list, int back_orders,
                        bool explosion, std::uint32_t mode, bool preview) {
  // Scales whole-line quantities to the bundles wanted: 4 wanted of 10 ordered gives 0.4, so a
  // required 20 counts as 8. Without an explosion, or with nothing ordered, quantities are used as
  // they stand, which also avoids dividing by zero.
  const double share = explosion && ordered != 0 ? wanted / ordered : 1;
  const int decimals = qty_decimals();
  const bool stored = (mode & bundle_short_fall_stored_order) != 0;
  const bool record_short = (mode & bundle_fall_short_back_ordered) != 0;
  preview_allocations previewed;
  preview_allocations* counted = preview ? &previewed : nullptr;
  short_count = 0;
  for (bundle_node& node : list) {
    // With every bundle short there is nothing left to allocate. A stored order goes on, since the
    // remaining rows may still have to take back-ordered quantities.
    if (short_count >= wanted && !stored) break;
    if (node.type == 'C') continue;
    // Stored in the entry because the short count, the second walk and the back-order quantities
    // all use it; 20 required for 10 ordered gives 2.
    if (explosion && ordered != 0) node.qty_per_bundle = node.required / ordered;
    const double wanted_here = node.required * share;
    // A service has no stock row, so it cannot raise the count; it only follows the count reached
    // so far.
    if (node.type == 'S') {
      node.allocated = vemoround(wanted_here - short_count * node.qty_per_bundle, decimals, 0);
      continue;
    }
    // Built inside the loop, so a direct run locks one component at a time, and a product listed
    // twice is read again after its first allocation.
    component_stock stock(node.component, defers(mode), counted);
    const double need = bundle_stock_qty(node, wanted_here);
    // Drops one whole bundle at a time: need 20 at 2 per bundle with 15 free tries 20, 18, 16 and
    // 14, so 3 are short and 1 piece stays free. The count carries over from earlier components,
    // and the limit at wanted ends the loop even when free stock is negative.
    if (back_orders)
      while (short_count < wanted &&
             stock.free() < need - bundle_stock_qty(node, short_count * node.qty_per_bundle))
        short_count += 1;
    if (short_count < wanted) {
      const double allocation = vemoround(wanted_here - short_count * node.qty_per_bundle, decimals, 0);
      node.allocated = allocation;
      const double in_stock_units = bundle_stock_qty(node, allocation);
      double back_ordered = 0;
      // What a stored order now allocates comes off the quantity its row held as back-ordered.
      if (stored && !record_short) back_ordered = -in_stock_units;
      // Only the short part is booked: 3 bundles short at 2 each adds 6.
      if (record_short && short_count > 0) back_ordered = bundle_stock_qty(node, short_count * node.qty_per_bundle);
      stock.change(in_stock_units, back_ordered, 1);
    } else if (record_short && short_count > 0) {
      // No bundle can be supplied, so the allocation stays as it is and the row takes only the
      // short quantity.
      stock.change(0, bundle_stock_qty(node, short_count * node.qty_per_bundle), 1);
    }
  }
  // Entries allocated before the count reached its final value hold too much.
  for (bundle_node& node : list) {
    if (node.type == 'C') continue;
    // Rounding to nine decimals removes floating-point residue, which would otherwise pass for an
    // excess and keep the walk going.
    const double excess = std::round((node.allocated - (node.required * share - short_count * node.qty_per_bundle)) * 1e9) / 1e9;
    // The count never falls along the list, so once an entry was allocated at the final count,
    // those behind it were too.
    if (excess <= 0) break;
    const double taken = vemoround(excess, decimals, 0);
    node.allocated -= taken;
    // A service needs only its list entry corrected.
    if (node.type != 'P') continue;
    component_stock stock(node.component, defers(mode), counted);
    const double in_stock_units = bundle_stock_qty(node, taken);
    // For a stored order the quantity taken back becomes back-ordered again, which brings the row
    // to what the final count would have given at once.
    stock.change(-in_stock_units, stored ? in_stock_units : 0, 2);
  }
}

bool bundle_pick_lines() {
  return UsingProject("DA0609") && std::strcmp(SysKeyValue("OPBACKPICK", "00"), "LINES") == 0;
}

namespace {

// The bundles of the line the short fall is counted for.
double bundles_wanted(std::uint32_t mode, const opdet_rec& line, double previous) {
  // Tested first, so a copy counts all bundles ordered and previous plays no part, whatever other
  // bits are set.
  if (mode & (order_mode::standard_order | order_mode::quotation)) return line.unit_qty_ordered;
  // Only the change is counted: 10 allocated with previous at 4 gives 6.
  if (mode & order_mode::allocates) return line.unit_qty_allocated - previous;
  if (mode & bundle_short_fall_stored_order) return line.unit_qty_ordered - previous;
  return line.unit_qty_despatched - previous;
}

}  // namespace

bool bundle_short_fall_accepted(const bundle_short_fall_counted& counted) {
  char wanted_text[32], supplied_text[32];
  std::snprintf(wanted_text, sizeof wanted_text, "%-.0f", counted.wanted);
  std::snprintf(supplied_text, sizeof supplied_text, "%-.0f", counted.wanted - counted.short_count);
  allowkey(fkey::abandon, fkey::accept, 0);
  poplist(fmsg("short_fall", wanted_text, supplied_text, 0), fmsg("f1_f9_accept", 0), nullptr);
  allowkey(0);
  *Getfnkey() = *Getgotkey();
  return *Getfnkey() == fkey::accept;
}

bundle_short_fall_counted bundle_short_fall_preview(std::uint32_t mode, int back_orders, const bundle_list& list,
                                                    const opdet_rec& line, double previous, bool explosion) {
  bundle_short_fall_counted counted{bundles_wanted(mode, line, previous), 0};
  // Counting writes allocated and per-bundle quantities into the entries even in a preview, so it
  // works on a copy and the caller's list stays as it was.
  bundle_list previewed = list;
  bundle_short_count(counted.short_count, counted.wanted, explosion ? line.unit_qty_ordered : 0, previewed,
                     back_orders, explosion, mode, true);
  return counted;
}

bundle_short_fall_answers bundle_short_fall_ask(std::uint32_t mode, int back_orders, const bundle_list& list,
                                                const opdet_rec& line, double previous, bool explosion,
                                                const opdet_xstruct* line_ext) {
  bundle_short_fall_answers answers;
  const bundle_short_fall_counted counted =
      bundle_short_fall_preview(mode, back_orders, list, line, previous, explosion);
  const double short_count = counted.short_count;
  if (short_count <= 0) return answers;
  answers.accepted = bundle_short_fall_accepted(counted);
  const bool by_order = (mode & (order_mode::standard_order | order_mode::quotation)) != 0;
  // Must stay in step with the pick offer in bundle_short_fall: an offer left out here reaches it
  // as key 0, which keeps the line's pick quantities.
  if (answers.accepted && !by_order && (mode & order_mode::allocates) && bundle_pick_lines() && line_ext) {
    // The offer as the explosion will make it, on the line as it leaves it.
    opdet_rec short_line = line;
    short_line.unit_qty_allocated = vemoround(line.unit_qty_allocated - short_count, 0, 0);
    answers.pick_key = pick_key_asked(short_line, *line_ext);
  }
  return answers;
}

int bundle_short_fall(std::uint32_t mode, int back_orders, bundle_list& list, opdet_rec& line, double previous,
                      bool explosion, int show, opdet_xstruct* line_ext, int* pick_mode,
                      const bundle_short_fall_answers* answered) {
  const bool pick_lines = bundle_pick_lines();
  int picking = pick_lines ? 1 : 0;
  // With no operator or factor on the line, '*' and 1 make the conversion below one to one.
  const char op[2] = {line.conv_operator[0] ? line.conv_operator[0] : '*', '\0'};
  const double factor = line.conv_factor == 0 ? 1 : line.conv_factor;
  const bool by_order = (mode & (order_mode::standard_order | order_mode::quotation)) != 0;
  const double wanted = bundles_wanted(mode, line, previous);
  const double ordered = explosion ? line.unit_qty_ordered : 0;
  double short_count = 0;
  bundle_short_count(short_count, wanted, ordered, list, back_orders, explosion, mode);
  // The components are already allocated when the question is put, so a refusal leaves them in the
  // list and on the stock rows, while the bundle line and *pick_mode are still unchanged.
  if (short_count > 0 && show &&
      !(answered ? answered->accepted : bundle_short_fall_accepted({wanted, short_count})))
    return 0;
  const int decimals = qty_decimals();
  // Set from the quantity ordered, whatever the line held before: 10 ordered and 3 short gives 7.
  // This path leaves the pick quantities and *pick_mode alone.
  if (by_order || (mode & bundle_short_fall_stored_order)) {
    line.unit_qty_allocated = vemoround(line.unit_qty_ordered - short_count, 0, 0);
    line.qty_allocated = factor_convert(line.unit_qty_allocated, decimals, factor, op);
    return -1;
  }
  if (short_count > 0) {
    if (mode & order_mode::allocates) {
      // Reduced and not replaced, because the count covers only the change: 10 allocated, previous
      // 4 and 2 short leaves 8.
      line.unit_qty_allocated = vemoround(line.unit_qty_allocated - short_count, 0, 0);
      line.qty_allocated = factor_convert(line.unit_qty_allocated, decimals, factor, op);
      // With picking by lines but nothing to be shown, neither branch applies: the pick quantities
      // stay and the mode remains 1.
      if (show && pick_lines && line_ext)
        picking = pick_answered(answered ? answered->pick_key : pick_key_asked(line, *line_ext), line, *line_ext,
                                decimals, factor, op);
      else if (!pick_lines && line_ext)
        line_ext->dtpick = line_ext->dttrpick = 0;
    } else {
      line.unit_qty_despatched = vemoround(line.unit_qty_despatched - short_count, 0, 0);
      line.qty_despatched = factor_convert(line.unit_qty_despatched, decimals, factor, op);
    }
  }
  if (pick_mode) *pick_mode = picking;
  return -1;
}

void bundle_allocation_release(bundle_list& list) {
  for (bundle_node& node : list) {
    if (node.type == 'P' && node.allocated != 0) {
      component_stock stock(node.component);
      stock.change(-bundle_stock_qty(node, node.allocated), 0, 3);
    }
    // Cleared for services as well, and so that a second release of the same list gives nothing
    // back twice.
    node.allocated = 0;
  }
}

namespace {

// Reads the file row alone, without changes waiting in the pending list; both readings that are
// compared are made this way.
bool stock_view_read(const std::string& component, bundle_stock_view& view) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-22.22s", component.c_str());
  stock_rec row{};
  constexpr int stock_instance = 2;  // the bundle routines' own stock handle
  if (ARead(FileHandle(stock_file, stock_instance), readmode::exact, key, 1, lockflag::none, &row, sizeof row) < 0)
    return false;
  view = {component, stock_row_free_as_given(row), row.allocated_qty};
  return true;
}

}  // namespace

// One unreadable row voids the whole result. A list without products gives an empty vector
// instead, which later counts as unchanged.
std::optional<bundle_stock_seen> bundle_stock_as_seen(const bundle_list& list) {
  bundle_stock_seen seen;
  for (const bundle_node& node : list) {
    if (node.type != 'P') continue;
    bundle_stock_view view;
    if (!stock_view_read(node.component, view)) return std::nullopt;
    seen.push_back(std::move(view));
  }
  return seen;
}

bool bundle_stock_unchanged(const std::optional<bundle_stock_seen>& seen) {
  if (!seen) return false;
  for (const bundle_stock_view& was : *seen) {
    bundle_stock_view now;
    // Quantities are compared exactly, so the smallest difference in free or allocated stock
    // counts as a change.
    if (!stock_view_read(was.component, now) || !(now == was)) return false;
  }
  return true;
}
