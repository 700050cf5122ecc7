// The order discount window.
#include "src/discounts/charges/order_discount_calc.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/charges/calculation/charge_calculation.h"
#include "src/charges/engine_memory.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/discounts/charges/line_discount_calc.h"
#include "src/discounts/charges/manual_discount_window.h"
#include "src/discounts/charges/disc_recalc.h"
#include "src/discounts/charges/discount_window_turns.h"
#include "src/discounts/free_lines/free_qty_lines.h"
#include "src/discounts/charges/section_charges.h"

namespace {

struct discount_lists {
  LinkedList* classes = CGCreateClassList();
  LinkedList* entities = CGCreateEntityList();
  LinkedList* schemes = nullptr;
  LinkedList* repository = CGCreateRepList();
  discount_lists() {
    CGAddClass(classes, "DISC");
    schemes = CGBuildSchemeList("op_order_entry", classes);
    if (!schemes) schemes = CGCreateSchemeList();
  }
  ~discount_lists() {
    CGFreeClassList(classes);
    CGFreeEntityList(entities);
    CGFreeSchemeList(schemes);
    CGFreeRepList(repository);
  }
};

std::string order_number(const order_ctx* order) { return trimmed_right(row_text(order->header->order_no)); }

// The order's charges worked out afresh into the list (its stored ones
// again when a table failed on the way), from the header as it stood when
// they were first worked out; the switch goes on.
void calculate(const order_ctx* order, const ophead_rec& header, LinkedList* repository) {
  if (UsingDA0514And0864()) opheadsc_delete(header.order_no, 1);
  discount_lists lists;
  const currency_ctx& currency = *order->currency;
  char year[5];
  discount_year_text(year, currency.sl_year);
  cg_entity_rec entry{};
  CGEntityEntry(&entry, "sop_order_header", header.order_no);
  entry.row = static_cast<char*>(CGAlloc(sizeof header, 1));
  std::memcpy(entry.row, &header, sizeof header);
  CGAddEntity(lists.entities, &entry);
  const std::string order_no = trimmed_right(row_text(header.order_no));
  const std::string date = trimmed_right(row_text(header.price_date));
  const std::string customer = trimmed_right(row_text(header.customer));
  const std::string transaction_currency =
      order->customer ? trimmed_right(row_text(order->customer->currency)) : std::string();
  if (CGChargeCalculation((order->mode & order_mode::direct_invoice) ? "op_invoice_entry" : "op_order_entry",
                          "sop_order_header", "OPORD", lists.entities, lists.classes, lists.schemes, repository,
                          date.c_str(), year, currency.sl_period, currency.sl_curr_type, 0, customer.c_str(),
                          order_no.c_str(), order_no.c_str(), "O", currency.base_currency,
                          transaction_currency.c_str()) == cg_calculation_failed)
    (void)keep_stored_discounts(repository, lists.classes, order_no.c_str());  // a short list fails the order
  disc_recalc_switch(1);
}

// The order's charges worked out in the window's turns: false when the
// transaction could not be begun again. Taking every scheme row of the order
// away first (DA0514 with DA0864), the calculation leaves nothing of those
// before it in the transaction: they need not be worked out again.
bool work_out(discount_window_turns& turns, const order_ctx* order, LinkedList* repository) {
  CGClearRepList(repository);
  return turns.calculate(
      repository, [order, header = *order->header](LinkedList* list) { calculate(order, header, list); },
      UsingDA0514And0864() != 0);
}

// The discounts' total taken as the order discount, and the totals again.
double take_total(order_ctx* order, discount_lists& lists) {
  const double total = discount_list_total(lists.repository, order->currency->value_decimals);
  order->header->order_discount = -total;
  int lines = 0, open = 0, back = 0;
  *order->totals = order_totals{};
  oi_count_totals(order->header, order->mode, order->totals, order->header->order_no, order->files->opdet, &lines,
                  &open, &back, order->currency, order->header_lp, order->header_ext);
  return total;
}

}  // namespace

void order_discount_calc(int recalc_mode, order_ctx* order, const row_store_turns* turns) {
  discount_lists lists;
  const std::string order_no = order_number(order);
  // With the caller's turns no transaction stands while this window or the
  // manual discount window waits; each begins it again before it writes.
  discount_window_turns window_turns(turns);
  if (recalc_mode) {
    disc_recalc_switch(0);
    // Stored discounts read in part are neither shown nor stored back: the
    // order's discount stays and its change fails.
    if (!keep_stored_discounts(lists.repository, lists.classes, order_no.c_str())) return;
  } else if (!disc_recalc_switch(-1)) {
    (void)work_out(window_turns, order, lists.repository);  // held on entry
  }
  double total = take_total(order, lists);
  // In the transaction begun again the calculations rolled back meanwhile
  // are worked out once more, writing their scheme rows again; the last
  // one's charges are those stored from then on: false when they come out
  // at another total than shown (the order's rules or figures changed
  // meanwhile), which the window then shows, or when the transaction could
  // not be begun again (window_turns.failed(): the window ends).
  const auto hold_as_shown = [&] {
    if (!window_turns.hold()) return false;
    LinkedList* again = window_turns.take_worked_again();
    if (!again) return true;
    std::swap(lists.repository, again);
    CGFreeRepList(again);
    const double again_total = take_total(order, lists);
    const bool same = std::fabs(again_total - total) <= 5e-9;
    total = again_total;
    if (!same) disc_recalc_switch(1);
    return same;
  };
  for (;;) {
    window_turns.release();
    char total_text[32];
    std::snprintf(total_text, sizeof total_text, "%.*f", order->currency->value_decimals, total);
    if (recalc_mode)
      allowkey(fkey::f4, fkey::f8, fkey::accept, 0);
    else
      allowkey(fkey::f4, fkey::accept, 0);
    const int key = poplist(fmsg("order_discounts", total_text, 0),
                            recalc_mode ? join_msgs("F4_discounts", "F8_recalc", "f9") : join_msgs("F4_discounts", "f9"),
                            nullptr);
    if (key == fkey::f4) {
      if (!hold_as_shown()) {
        if (window_turns.failed()) break;
        continue;
      }
      // The window works them out again unless they were loaded as stored.
      disc_recalc_switch(recalc_mode ? 1 : 0);
      const double goods = order->totals->net_value - order->header->order_discount;
      if (manual_discount_window(order->header, nullptr, lists.repository, order->mode, goods, "O", 1,
                                 &window_turns) != fkey::accept)
        disc_recalc_switch(0);  // abandoned: the stored discounts stay as they are
      if (window_turns.failed()) break;
      total = take_total(order, lists);
      continue;
    }
    if (key == fkey::f8 && recalc_mode) {
      if (!work_out(window_turns, order, lists.repository)) break;
      total = take_total(order, lists);
      continue;
    }
    if (key != fkey::accept) continue;
    if (!hold_as_shown()) {
      if (window_turns.failed()) break;
      continue;
    }
    if (disc_recalc_switch(-1)) {
      // Discounts that could not be stored fail the order's change, which
      // its commit then rolls back whole.
      if (CGRepCopyToMaster(lists.repository, 'Y', lists.classes, "OPORD", order_no.c_str(), 0) < 0) {
        document_failed("the discounts of order " + order_no + " could not be stored");
        break;
      }
      if (free_qty_lines_delete(order_no.c_str(), 1, static_cast<int>(order->mode), order->back_order_lines, order) >=
          0) {
        int created = 0;
        free_qty_lines_create(order, order_no.c_str(), order->header->warehouse, &created, 0, nullptr, nullptr, 1);
      }
    }
    break;
  }
  disc_recalc_switch(0);
}

bool order_discount_calc_in_turns(int recalc_mode, order_ctx* order) {
  bool begun = true;
  row_store_turns turns;
  turns.release = [] { dbi_abortx(); };
  turns.store_again = [&begun] { return begun = dbi_beginx() >= 0; };
  order_discount_calc(recalc_mode, order, &turns);
  return begun;
}
