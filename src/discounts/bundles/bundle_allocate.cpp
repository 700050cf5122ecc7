// Allocation of a bundle's component lines in whole bundles when the bundle
// line's quantities change.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/bundles/bundle_answers_kept.h"
#include "src/discounts/bundles/bundle_component_issue.h"
#include "src/discounts/bundles/bundle_components.h"
#include "src/discounts/bundles/bundle_deferred_updates.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/bundles/bundle_lines.h"
#include "src/discounts/bundles/bundle_short_fall.h"
#include "src/discounts/bundles/bundle_component_despatch.h"
#include "src/discounts/upper_calls.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/stock/line_free_stock.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/orderlines/upper_calls.h"

namespace {

constexpr std::uint32_t stored_order = 0x0100;
constexpr std::uint32_t costs_from_list = 0x0008;
constexpr std::uint32_t short_back_ordered = 0x0400;
constexpr std::uint32_t despatch_confirm = 0;

// The release of stopped orders takes the stock rows of every product
// component first ("OPRELLOCK"), so that a row another user holds stops
// the bundle before any quantity changes.
bool locks_components_first(std::uint32_t mode) {
  return (mode & stored_order) && !(mode & short_back_ordered) && SysKeyInt("OPRELLOCK", "10") != 0;
}

// Locks the stock rows of the product components that follow the bundle
// line, in line order, up to the first line that is not one; false when a
// row could not be locked or a line not read (the stock rows are then
// unlocked).
bool lock_component_stock(int handle, const opdet_rec& bundle, std::uint32_t mode) {
  char marker[6];
  bundle_marker(marker, bundle.line_type[0], opdet_lineno(bundle));
  const std::string order_no(bundle.order_no, sizeof bundle.order_no);
  const int stock = FileHandle(stock_file, 2);
  for (int number = opdet_lineno(bundle) + 1;; ++number) {
    opdet_rec component{};
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", opdet_key(order_no, number).c_str());
    const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, &component, sizeof component);
    if (status == dbstatus::missing) return true;
    if (status < 0) {
      dbi_unlock(stock, 0);
      return false;
    }
    if (std::memcmp(component.bundle_link, marker, 5) != 0 || component.line_type[0] != 'P') return true;
    char stock_key[32];
    set_stock_key(stock_key, component.warehouse, component.product);
    stock_rec row{};
    if (!discounts_upper_calls().lock_stock_record(stock, stock_key, &row,
                                                   (mode & order_mode::no_operator) ? "n" : "y")) {
      dbi_unlock(stock, 0);
      return false;
    }
  }
}

bool differs(double a, double b) { return std::fabs(a - b) >= 0.000001; }

// The bundle line stored with the whole bundles its short fall gave it
// (allocated quantities and status), and the handle left on it. A line not
// written yet (the order load writes it after its allocation) is its
// caller's to write; false when it could not be read or rewritten.
bool bundle_line_store(int handle, const opdet_rec& bundle) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%.14s", bundle.order_no);
  opdet_rec stored{};
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &stored, sizeof stored);
  if (status == dbstatus::missing) return true;
  if (status < 0) return row_read(status, "bundle line");
  stored.unit_qty_allocated = bundle.unit_qty_allocated;
  stored.qty_allocated = bundle.qty_allocated;
  stored.order_line_status[0] = bundle.order_line_status[0];
  const bool rewritten = row_changed(ARewrite(handle, &stored, sizeof stored, 0), "bundle line");
  dbi_unlock(handle, 0);
  return rewritten;
}

struct allocation_need {
  double allocation = 0;  // change of the bundles the components follow
  double ordered = 0;     // change of the bundles ordered (mode 0x0010)
  double despatch = 0;    // change of the bundles despatched (mode 0)
  double pick = 0;        // change of the bundles picked from back order (mode 0x0010)
  bool short_fall = false;
};

// The change of an allocating order's bundle line's back-order pick
// quantity (picked by lines): the line context's against the stored line's
// (none while the line is not stored). False when the stored line could not
// be read (the document failed).
bool pick_change(std::uint32_t mode, int handle, const opdet_rec& bundle, const line_ctx* line, double* change) {
  *change = 0;
  if (!(mode & order_mode::allocates) || !line || !bundle_pick_lines()) return true;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%.14s", bundle.order_no);
  opdet_rec stored{};
  opdet_xstruct stored_ext{};
  FXSelect(opdet_file, -1);
  if (!readx(opdet_file, handle, "D", 1, key, 0, &stored, &stored_ext, 0, 0, sizeof stored_ext)) {
    return row_read(*Geterrcode(), "bundle line");
  }
  *change = line->line_ext.dttrpick - stored_ext.dttrpick;
  return true;
}

// Each component picks its share of the bundles' pick change, in its own
// unit and in stock units; false when a component line could not be had.
bool components_pick(order_ctx* order, const opdet_rec& bundle, double change) {
  const int decimals = SysKeyInt("STQTYDEC", "10");
  return bundle_components_each(order, bundle, [&](opdet_rec& component, opdet_xstruct& extension) {
    if (component.line_type[0] == 'C' || bundle.unit_qty_ordered == 0) return;
    const double per_bundle = component.unit_qty_ordered / bundle.unit_qty_ordered;
    const char op[2] = {component.conv_operator[0] ? component.conv_operator[0] : '*', '\0'};
    extension.dttrpick = vemoround(extension.dttrpick + change * per_bundle, decimals, 0);
    extension.dtpick = factor_convert(extension.dttrpick, decimals,
                                      component.conv_factor == 0 ? 1 : component.conv_factor, op);
  }) != 0;
}

allocation_need need_of(const opdet_rec& bundle, std::uint32_t mode, double previous, double previous_ordered) {
  allocation_need need;
  if (mode == despatch_confirm) {
    // Despatched beyond what was ordered: the excess must be found first.
    need.despatch = bundle.unit_qty_despatched - previous;
    if (bundle.unit_qty_despatched > bundle.unit_qty_ordered) {
      need.allocation = bundle.unit_qty_despatched - bundle.unit_qty_ordered;
      need.short_fall = true;
    }
    return need;
  }
  if (mode & order_mode::allocates)
    need.allocation = bundle.unit_qty_allocated - previous;
  else if (mode & stored_order)
    need.allocation = bundle.unit_qty_ordered - previous;
  else
    need.allocation = bundle.unit_qty_despatched - previous;
  if (mode & order_mode::allocates) need.ordered = bundle.unit_qty_ordered - previous_ordered;
  need.short_fall = need.allocation > 0 && !(mode & costs_from_list);
  return need;
}

// Takes a component's allocation change off or onto its stock row.
void move_allocation(const opdet_rec& component, double stock_change) {
  if (component.line_type[0] != 'P' || stock_change == 0) return;
  char key[32];
  set_stock_key(key, component.warehouse, component.product);
  bundle_stock_add(key, stock_change, 0, stock_change < 0 ? 4 : 5);
}

class component_pass {
 public:
  component_pass(std::uint32_t mode, int handle, opdet_rec& bundle, order_ctx* order, line_ctx* line,
                 bool moves_stock)
      : mode_(mode), handle_(handle), bundle_(bundle), order_(order), line_(line), moves_stock_(moves_stock) {
    bundle_marker(marker_, bundle.line_type[0], opdet_lineno(bundle));
  }

  // A component's stock could not move in full: the caller rolls the
  // bundle back.
  bool stock_failed() const { return stock_failed_; }
  // A component line could not be read or another user holds it: the
  // bundle's components cannot all follow it (the open transaction is
  // marked failed).
  bool read_failed() const { return read_failed_; }

  // Reads component i (1 the first after the bundle line) with lock; false
  // past the last one, or when the line could not be had.
  bool read(int i, opdet_rec& component) {
    const std::string order_no(bundle_.order_no, sizeof bundle_.order_no);
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", opdet_key(order_no, opdet_lineno(bundle_) + i).c_str());
    if (const int status = ARead(handle_, readmode::exact, key, 1, lockflag::lock, &component, sizeof component);
        status < 0) {
      if (!row_read(status, "component line of a bundle")) read_failed_ = true;
      return false;
    }
    if (std::memcmp(component.bundle_link, marker_, 5) == 0) return true;
    dbi_unlock(handle_, 0);
    return false;
  }

  double per_bundle(const opdet_rec& component, double previous, double previous_ordered) const {
    if (component.line_type[0] == 'C') return 0;
    if (!(mode_ & (order_mode::allocates | stored_order)) && previous != 0)
      return component.unit_qty_despatched / previous;
    return previous_ordered != 0 ? component.unit_qty_ordered / previous_ordered : 0;
  }

  // The component follows the bundle: its quantities change by the
  // bundles' change times its quantity per bundle. false when a component
  // could not be despatched.
  bool update(opdet_rec& component, const allocation_need& need, double per_bundle,
              bundle_despatch_args* despatch) {
    if (component.line_type[0] == 'C') {
      dbi_unlock(handle_, 0);
      return true;
    }
    if (despatch) {
      int result = -1;
      bundle_component_despatch(&component, handle_, despatch, per_bundle, need.despatch, need.short_fall,
                                &result);
      return result != 0;
    }
    if ((mode_ & order_mode::allocates) && need.ordered != 0)
      bundle_line_quantity_add(component, &component.unit_qty_ordered, &component.qty_ordered, need.ordered * per_bundle);
    const double before = component.qty_allocated;
    if (mode_ & (order_mode::allocates | stored_order)) {
      bundle_line_quantity_add(component, &component.unit_qty_allocated, &component.qty_allocated, need.allocation * per_bundle);
      if (!need.short_fall) move_allocation(component, component.qty_allocated - before);
      if (!differs(component.unit_qty_allocated, component.unit_qty_ordered)) {
        component.order_line_status[0] = ' ';
      } else if (order_->back_orders) {
        component.order_line_status[0] = 'B';
        if (order_->back_order_lines) ++*order_->back_order_lines;
      }
    } else {
      const double moved_before = component.qty_despatched;
      bundle_line_quantity_add(component, &component.unit_qty_despatched, &component.qty_despatched, need.allocation * per_bundle);
      // An invoice's component moves the difference as its own line would.
      if (moves_stock_ && !move_stock(component, moved_before)) {
        dbi_unlock(handle_, 0);
        stock_failed_ = true;
        return false;
      }
    }
    const bool rewritten = row_changed(ARewrite(handle_, &component, sizeof component, 0), "component line");
    dbi_unlock(handle_, 0);
    return rewritten;
  }

 private:
  // The stock movement of the component's change; its row is read again
  // with lock afterwards for the rewrite.
  bool move_stock(opdet_rec& component, double moved_before) {
    if (!bundle_component_move(order_, line_, component, line_->line_ext, moved_before)) return false;
    opdet_rec stored{};
    char key[121] = {};
    std::snprintf(key, sizeof key, "%.14s", component.order_no);
    return ARead(handle_, readmode::exact, key, 1, lockflag::lock, &stored, sizeof stored) >= 0;
  }

  std::uint32_t mode_;
  int handle_;
  opdet_rec& bundle_;
  order_ctx* order_;
  line_ctx* line_;
  bool moves_stock_;
  bool stock_failed_ = false;
  bool read_failed_ = false;
  char marker_[6];
};

// The operator's answers to a stored bundle line's short fall, with the
// quantity they were given for: a row stored again after a question takes
// them for the same line and quantity while the components' stock rows are
// unchanged, instead of asking again.
struct short_fall_given {
  double previous = 0;
  bundle_short_fall_answers answers;
};

// The name a short fall put off is answered under: the bundle line (its
// order and line number) and the bundles it was counted on, wanted and
// supplied. A run again that counts otherwise (another user changed the
// components' stock meanwhile) asks afresh.
std::string short_fall_question(const opdet_rec& bundle, const bundle_short_fall_counted& counted) {
  char name[96];
  std::snprintf(name, sizeof name, "short_fall %.14s %.6f %.6f", bundle.order_no, counted.wanted,
                counted.wanted - counted.short_count);
  return name;
}

// The short fall met with a transaction open under a caller that can run
// its document again (despatch's document): the operator is not kept
// waiting inside it. The answer given for the same count stands; else the
// question is put off (nullopt: the caller stops and runs again).
std::optional<bundle_short_fall_answers> short_fall_answered_later(std::uint32_t mode, int back_orders,
                                                                   const bundle_list& list,
                                                                   const opdet_rec& bundle, double previous) {
  const bundle_short_fall_counted counted =
      bundle_short_fall_preview(mode, back_orders, list, bundle, previous, false);
  bundle_short_fall_answers answers;
  if (counted.short_count <= 0) return answers;
  const std::string name = short_fall_question(bundle, counted);
  int accepted = 0;
  if (line_question_answer(name, &accepted)) {
    answers.accepted = accepted != 0;
    return answers;
  }
  line_question_put_off(name, [counted] { return bundle_short_fall_accepted(counted) ? 1 : 0; });
  return std::nullopt;
}

// The operator's answers to the bundle line's short fall; nullopt when the
// question was put off.
std::optional<bundle_short_fall_answers> short_fall_answers(std::uint32_t mode, int back_orders,
                                                            const bundle_list& list, const opdet_rec& bundle,
                                                            double previous) {
  static bundle_answers_kept<short_fall_given> kept;
  if (const short_fall_given* given = kept.standing_for(bundle); given && given->previous == previous)
    return given->answers;
  if (line_question_put_off_now()) return short_fall_answered_later(mode, back_orders, list, bundle, previous);
  std::optional<bundle_stock_seen> stock = bundle_stock_as_seen(list);
  short_fall_given given{previous, bundle_short_fall_ask(mode, back_orders, list, bundle, previous, false, nullptr)};
  const bundle_short_fall_answers answers = given.answers;
  kept.keep(bundle, std::move(given), std::move(stock));
  return answers;
}

}  // namespace

void bundle_line_quantity_add(const opdet_rec& line, unaligned_ptr<double> unit_qty, unaligned_ptr<double> stock_qty,
                              double change) {
  const int fallback = SysKeyInt("STQTYDEC", "10");
  auto digit = [fallback](const char* text) { return text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : fallback; };
  const char op[2] = {line.conv_operator[0] ? line.conv_operator[0] : '*', '\0'};
  *unit_qty = vemoround(*unit_qty + change, digit(line.unit_qty_dec), 0);
  *stock_qty = factor_convert(*unit_qty, digit(line.qty_dec), line.conv_factor == 0 ? 1 : line.conv_factor, op);
}

int bundle_allocate(std::uint32_t mode, int handle, opdet_rec* bundle, double previous, double previous_ordered,
                    order_ctx* order, line_ctx* line, stock_context* stock, int show, bundle_despatch_args* despatch) {
  if (!bundle || (!order && !(mode == despatch_confirm && despatch && despatch->header))) return 0;
  if (mode != despatch_confirm) despatch = nullptr;
  allocation_need need = need_of(*bundle, mode, previous, previous_ordered);
  if (!pick_change(mode, handle, *bundle, line, &need.pick)) return 0;
  if (!differs(need.allocation, 0) && !differs(need.ordered, 0) && !differs(need.despatch, 0) &&
      !differs(need.pick, 0))
    return -1;
  if (despatch) bundle_despatch_rate(despatch);
  // With deferred stock updates the components' stock changes gather in a
  // pending list of the bundle's own (one its caller has open takes them
  // instead), checked against free stock and applied once they all stand.
  std::optional<bundle_deferred_updates> deferred;
  if (!despatch && order && line) deferred.emplace(order, line, stock);
  const opdet_rec bundle_before = *bundle;
  const bool locked_first = locks_components_first(mode);
  if (locked_first && !lock_component_stock(handle, *bundle, mode)) return 0;
  // A component whose stock question was put off stops the walk: its
  // caller runs the whole document again with the answer.
  const int put_off_before = StockQuestionsPutOff();
  const bool orders = (mode & (order_mode::allocates | stored_order)) != 0;
  const bool moves_stock = !despatch && !orders && line && bundle_components_issued_as_lines(order);
  component_pass pass(mode, handle, *bundle, order, line, moves_stock);
  const double bundle_qty = orders ? bundle->qty_ordered : bundle->qty_despatched;
  double cost = 0;
  int result = -1;
  auto walk = [&](bundle_list* list) {
    cost = 0;
    opdet_rec component{};
    for (int i = 1; pass.read(i, component); ++i) {
      const double per_bundle = pass.per_bundle(component, previous, previous_ordered);
      if (list) {
        dbi_unlock(handle, 0);
        if (component.line_type[0] == 'C') continue;
        bundle_node node;
        node.component = std::string(component.warehouse, 2) + std::string(component.product, 20);
        for (char& c : node.component)
          if (c == '\0') c = ' ';
        node.type = component.line_type[0];
        node.unit = std::string(row_text(component.unit));
        node.conv_operator = component.conv_operator[0] ? component.conv_operator[0] : '*';
        node.factor = component.conv_factor == 0 ? 1 : component.conv_factor;
        node.qty_per_bundle = per_bundle;
        node.required = need.allocation * per_bundle;
        list->push_back(std::move(node));
        continue;
      }
      if (!pass.update(component, need, per_bundle, despatch)) {
        result = 0;
        if (pass.stock_failed() || (despatch && despatch->transaction_lost) ||
            StockQuestionsPutOff() != put_off_before)
          return;
      }
      if (component.line_type[0] != 'C' && bundle_qty != 0)
        cost += component.cost * ((orders ? component.qty_ordered : component.qty_despatched) / bundle_qty);
    }
  };
  bundle_list list;
  if (need.short_fall) {
    walk(&list);
    if (pass.read_failed()) {
      if (locked_first) dbi_unlock(FileHandle(stock_file, 2), 0);
      return 0;
    }
    const double before_allocated = bundle->unit_qty_allocated;
    const int back_orders = order ? order->back_orders : SysKeyYes("OPBACKORD", "01");
    // The operator answers before anything is allocated; line entry's row
    // begins its transaction only then. Put off, nothing is written and
    // nothing told: the caller sees the question waiting.
    std::optional<bundle_short_fall_answers> answers = bundle_short_fall_answers{};
    if (show) answers = short_fall_answers(mode, back_orders, list, *bundle, previous);
    if (!answers || !answers->accepted || !line_transaction_begin()) {
      if (locked_first) dbi_unlock(FileHandle(stock_file, 2), 0);
      return 0;
    }
    if (!bundle_short_fall(mode, back_orders, list, *bundle, previous, false, show, nullptr, nullptr,
                           show ? &*answers : nullptr)) {
      bundle_allocation_release(list);
      bundle->unit_qty_allocated = before_allocated;
      if (locked_first) dbi_unlock(FileHandle(stock_file, 2), 0);
      return 0;
    }
    need.allocation = (orders ? bundle->unit_qty_allocated : bundle->unit_qty_despatched) - previous;
    need.despatch = need.allocation;
    if (orders)
      bundle->order_line_status[0] = differs(bundle->unit_qty_allocated, bundle->unit_qty_ordered) ? 'B' : ' ';
  }
  if (!line_transaction_begin()) {
    if (locked_first) dbi_unlock(FileHandle(stock_file, 2), 0);
    return 0;
  }
  walk(nullptr);
  if (pass.stock_failed()) {
    bundle_rolled_back(list, order, line);
    return 0;
  }
  if (pass.read_failed()) result = 0;
  if (result != 0 && differs(need.pick, 0) && !components_pick(order, *bundle, need.pick)) result = 0;
  // A stored order's bundle line keeps the whole bundles a short fall left;
  // order entry's line store (an allocating order) rewrites the line itself
  // straight after, holding it, so it is not stored (nor let go) here.
  const bool stores_line = (mode & stored_order) && !(mode & order_mode::allocates);
  if (result != 0 && need.short_fall && stores_line && !bundle_line_store(handle, *bundle)) result = 0;
  // An invoice's provisional allocations go back once its components moved.
  if (need.short_fall && (mode & order_mode::invoice)) bundle_allocation_release(list);
  const char op[2] = {bundle->conv_operator[0] ? bundle->conv_operator[0] : '*', '\0'};
  bundle->cost = cost;
  bundle->unit_cost = factor_convert_b(cost, SysKeyInt("STVALDEC", "10"),
                                       bundle->conv_factor == 0 ? 1 : bundle->conv_factor, op);
  // An allocating order's bundle line is valued again and goes on back
  // order while it orders more bundles than it has allocated, as the
  // free-stock check of any line sees to.
  if (result != 0 && (mode & order_mode::allocates) && line && stock && bundle == &line->line)
    line_free_stock_check(order, line, stock);
  // A stored order's run (the load, the release) owns its transaction: a
  // list that cannot be applied fails its document rather than beginning
  // another.
  if (deferred && !deferred->finish(result != 0, mode, !(mode & stored_order))) {
    *bundle = bundle_before;
    result = 0;
  }
  if (locked_first) dbi_unlock(FileHandle(stock_file, 2), 0);
  return result;
}

namespace {
// Provided to the order-input library: the allocation of a bundle.
[[maybe_unused]] const bool bundle_allocate_provided_to_oi = oi_upper_calls().bundle_allocate.provide(bundle_allocate);
}  // namespace

namespace {
// Provided to the order lines: the allocation of a bundle.
[[maybe_unused]] const bool bundle_allocate_provided_to_orderlines =
    orderlines_upper_calls().bundle_allocate.provide(bundle_allocate);
}  // namespace
