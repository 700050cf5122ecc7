// Allocation of an order line's stock: the six modes of oi_allocate_line.
#include "src/cyclor/oi/stock/oi_stock_allocation.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/stock_deferral.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/stock/oi_invoice_stock.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/oi/lines/oi_line_cost_of_sales.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_settings.h"

namespace {

// What every mode works with.
struct Work {
  order_ctx* order;
  line_ctx* line;
  stock_context* stock;
  // A reference into the line itself, so a quantity changed through it, such as an allocation
  // reduced to the free stock, is what the caller then sees in the line.
  opdet_rec& row;
  // The line's quantities and stock key from before the present change. Modes 2 and 6 work out
  // differences against it, so it must still hold the earlier values when they run.
  const line_summary& old;
  int decimals;
  bool deferred;
  bool component;  // a component of a bundle
  bool exists;     // the line is in opdet.m already
  int handle;
  int demand_answer;  // "list_48" answered before the transaction, or 0
  // Order number (10) and line number (4) with the terminator. It is the key for period demand,
  // batch references and queue issues.
  char line_key[15];

  Work(order_ctx* o, line_ctx* l, stock_context* s, int answer = 0)
      : order(o), line(l), stock(s), row(l->line), old(l->summary), decimals(o->currency->qty_decimals),
        deferred(DeferStockUpdates() != 0), component(!field_text(l->line.bundle_link, 6).empty()),
        exists(l->reading != 0), handle(o->files->stock), demand_answer(answer) {
    // The 14 characters start at order_no and run on into the line number that follows it in the
    // row.
    std::snprintf(line_key, sizeof line_key, "%.14s", l->line.order_no);
  }
  double rounded(double value) const { return vemoround(value, decimals, 0); }
  // Batch allocations are kept for these two cost methods. An order without a cost method counts
  // as having none to keep.
  bool queue_costing() const {
    return order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F');
  }
  bool forward_order() const { return order->header->status[0] == '1'; }
  bool stock_installed() const { return order->modules && order->modules->stock; }
  // Compares warehouse and product together, as one key of 22 characters, so the same product in
  // another warehouse counts as changed too.
  bool key_changed() const { return std::strncmp(stock->key, old.stock_key, 22) != 0; }
  // A new line has no stored number yet, so its key is asked of the line store. This must run
  // before demand() or reference() is used for such a line, as both take line_key as it stands.
  void new_line_key() {
    if (!exists)
      std::snprintf(line_key, sizeof line_key, "%.14s", oi_upper_calls().line_store_key_of(*order, *line).c_str());
  }
  // The line counter as the cost queues take it: for a new line, the
  // number before the one its store gives it.
  int queue_line_counter() const {
    if (exists) return line->last_line;
    return opdet_key_lineno(oi_upper_calls().line_store_key_of(*order, *line).c_str()) - 1;
  }
  // A positive quantity adds demand and a negative one takes it back. The line and stock row come
  // from this work, so line_key must be final by now.
  int demand(int ask, int update, double quantity, int no_ask, int preset, bool asked = false) {
    return oi_upper_calls().update_period_demand(line_key, handle, &stock->row, stock_settings.period, ask, update,
                                                 quantity, decimals, order->demand_mode, order->header->date_required,
                                                 no_ask, order->period_dates, preset, asked);
  }
  // Whether allocating asks "list_48": a stored product line whose
  // quantity went down or whose product changed, with a demand change,
  // when the order's demand letter neither updates ("U") nor keeps ("N").
  bool demand_question_due() const {
    // For the same product the change is the difference: 10 before and 6 now gives -4, and the
    // question is due. From 10 to 12 the quantity did not go down, so nothing is asked. With
    // another product the whole new quantity counts, and 0 asks nothing.
    double change = row.qty_ordered;
    if (exists && !key_changed()) change -= old.qty_ordered;
    const char letter = order->demand_mode ? order->demand_mode[0] : ' ';
    return !stock->no_update && row.line_type[0] == 'P' && stock_installed() && exists &&
           (old.qty_ordered > row.qty_ordered || key_changed()) && change != 0 && letter != 'U' && letter != 'N';
  }
  int ask_demand_question() const {
    allowkey(fkey::f4, fkey::f8, 0);
    poplist(fmsg("list_48", field_text(stock->key, 22).c_str(), 0), nullptr);
    const int answer = *Getgotkey();
    allowkey(0);
    return answer;
  }
  // Changes the allocated quantity on the row in memory, logged with code.
  void change_allocated(double change, int code) {
    // The log gets the rounded result as it is before oi_clear_negative_alloc looks at the row, so
    // a negative total can still be seen there.
    const double before = stock->row.allocated_qty;
    const double after = rounded(before + change);
    if (AllocDiagOn()) AllocDiagLog(&stock->row, "opoifns", Getc_appid(), code, 1, before, after);
    stock->row.allocated_qty = after;
    oi_clear_negative_alloc(&stock->row);
  }
  allocation_reference reference() const { return oi_allocation_reference(line_key); }
};

// The period-demand answer of a line's removal, asked before the row's
// transaction began (oi_removal_demand_question): kept for that line's
// withdrawal alone, and used once.
struct removal_answer {
  char line_key[15] = "";
  int answer = 0;
};

// One answer is held for the whole program. A later question replaces it, so the withdrawal must
// follow its own question before another line is asked about.
removal_answer& kept_removal_answer() {
  static removal_answer kept;
  return kept;
}

int take_removal_answer(const char* line_key) {
  removal_answer& kept = kept_removal_answer();
  const int answer = std::strncmp(kept.line_key, line_key, 14) == 0 ? kept.answer : 0;
  // Cleared even when the key belongs to another line, so an answer left from an abandoned removal
  // cannot be applied later.
  kept = removal_answer{};
  return answer;
}

// The quantity whose demand a withdrawal takes back: all of it for a
// back-ordered line or a forward order, else what was allocated.
double withdrawn_quantity(const order_ctx* order, const opdet_rec& row) {
  // With 10 ordered and 4 allocated, a back-ordered line or a forward order gives 10, and another
  // line gives 4.
  const bool whole = row.order_line_status[0] == 'B' || order->header->status[0] == '1';
  return whole ? row.qty_ordered : row.qty_allocated;
}

int withdraw(Work& w) {
  const double quantity = withdrawn_quantity(w.order, w.row);
  const int preset = take_removal_answer(w.line_key);
  // The quantity is negated to take demand back. A kept answer is passed as already asked; without
  // one, preset is 0 and the line's own ask setting applies.
  w.demand(w.line->demand_ask, w.line->demand_updated, -quantity, 0, preset, preset != 0);
  if (w.queue_costing() && w.row.qty_allocated > 0)
    DeallocateBatches(w.reference().text, "op", &w.stock->row, "", w.row.qty_allocated, "", "", -1, -1);
  return 1;
}

// False when the line's batch allocation was put off (the work stops).
bool allocate_plain(Work& w) {
  // What has been despatched no longer needs holding in batches: 10 allocated with 4 despatched
  // leaves 6 to allocate.
  const double change = w.row.qty_allocated - w.row.qty_despatched;
  if (w.queue_costing() && w.row.qty_allocated > 0) {
    fkeys(0);
    if (!oi_batch_allocate(&w.row, w.stock, w.order->header->order_no, w.handle, w.exists ? -1 : 0,
                           w.queue_line_counter(), change, w.old.qty_moved, w.stock->key, w.old.stock_key,
                           w.order->header->date_required))
      return false;
  }
  // The allocation has dropped to nothing, so the block above was skipped and the quantity held
  // before is given back to the batches here.
  if (w.queue_costing() && w.row.qty_allocated == 0 && w.old.qty_moved > 0)
    DeallocateBatches(w.reference().text, "op", &w.stock->row, "", w.old.qty_moved, "", "", -1, -1);
  // This stands after the batch work on purpose of order: a line that leaves the stock row alone
  // still has its batch allocations brought up to date.
  if (w.stock->no_update) return true;
  stock_rec& stock = w.stock->row;
  // allocate() sends a deferred line here only when it is a component, so false means that the
  // change is queued instead of being made on the row.
  const bool on_row = !w.deferred || !w.component;
  if (w.forward_order()) {
    if (on_row)
      stock.forward_order_qty = w.rounded(stock.forward_order_qty + w.row.qty_ordered);
    else
      AddStockAllocUpdate(&stock, 0, 0, w.row.qty_ordered);
    return true;
  }
  // With 10 ordered and 4 allocated, 6 goes to back order and 4 to allocated. When the change is
  // queued, a line whose two quantities are unchanged is skipped; remove_previous makes the same
  // test, so neither half is queued alone for a line that was on back order before.
  if (w.row.order_line_status[0] == 'B') {
    if (on_row)
      stock.back_order_qty = w.rounded(stock.back_order_qty + w.row.qty_ordered - w.row.qty_allocated);
    else if (d_compare(w.old.qty_moved, w.row.qty_allocated, w.decimals) != 0 ||
             d_compare(w.old.qty_ordered, w.row.qty_ordered, w.decimals) != 0)
      AddStockAllocUpdate(&stock, 0, w.row.qty_ordered - w.row.qty_allocated, 0);
    if (!w.component && w.row.qty_allocated > 0) w.change_allocated(w.row.qty_allocated, 5);
    return true;
  }
  // The allocated quantity of a component is not touched here or in the back-order branch above.
  if (!w.component && w.row.qty_allocated > 0) w.change_allocated(w.row.qty_allocated, 6);
  return true;
}

int allocate(Work& w) {
  int preset = w.demand_answer;
  // Undeferred lines and components are handled by allocate_plain on the row already in the
  // context. Other deferred lines go through oi_line_stock_update, which first reads the row again
  // with a lock.
  if (!w.deferred || w.component) {
    if (!allocate_plain(w)) return -2;
  } else {
    // Asked here when the caller brought no answer. It comes before the update because that takes
    // the lock on the stock row.
    if (!preset && w.demand_question_due()) preset = w.ask_demand_question();
    if (oi_line_stock_update(w.order, w.line, w.stock) == 0) return 0;
  }
  if (w.stock->no_update) return 1;
  char key[121];
  // Only the position is wanted: the read gets no buffer, so the quantities just changed in memory
  // are kept for the rewrite.
  set_stock_key(key, w.stock->row.warehouse, w.stock->row.product);
  // The handle stands on the stock row again for its rewrite below.
  const bool positioned = row_read(ARead(w.handle, 1, key, 1, 0, nullptr, 0), "stock row");
  if (w.row.line_type[0] == 'P' && w.stock_installed()) {
    // Asking is allowed when an existing line shrank or changed product. A new or increased line
    // updates its demand without a question.
    w.line->demand_ask = w.exists && (w.old.qty_ordered > w.row.qty_ordered || w.key_changed()) ? -1 : 0;
    w.new_line_key();
    // For the same product, going from 10 to 6 gives -4. For a changed product the full 6 is added
    // here, while remove_previous takes the old 10 off the previous product.
    const double demand =
        !w.exists || w.key_changed() ? w.row.qty_ordered : w.row.qty_ordered - w.old.qty_ordered;
    // The result is kept in the line because withdraw, reissue_credit, receive_sale and
    // remove_previous pass it on as their update setting.
    w.line->demand_updated = w.demand(w.line->demand_ask, -1, demand, 0, preset, w.demand_answer != 0);
  }
  // A deferred component has its quantities queued, so its row is not rewritten. For the others, a
  // row that could not be found again or rewritten refuses the allocation.
  if ((!w.deferred || !w.component) &&
      (!positioned || !row_changed(ARewrite(w.handle, &w.stock->row, sizeof w.stock->row, 1), "stock row")))
    return 0;
  return 1;
}

int reissue_credit(Work& w) {
  double quantity = w.row.qty_despatched;
  // Passing -1 as decided keeps the order's demand letter from settling the matter, so the
  // operator is asked if the line allows it. receive_sale passes 0 and lets the letter decide.
  const int preset = MasterOrDA0651()
                         ? oi_demand_decision(quantity, w.line->demand_updated, w.order->demand_mode,
                                              w.line->demand_ask, -1, w.stock)
                         : 0;
  char movement[6];
  oi_movement_reference(movement, "credit_note_reverse");
  // Without a stock movement nothing is issued; the row is at most read again with a lock, and the
  // demand is still updated below.
  if (w.order->stock_movement == -1) {
    if (UsingDA0398()) oi_line_history_cos(w.order, w.line, w.stock, w.stock->key, true);
    double wanted = quantity, issued = 0;
    // A plain line goes round once, whatever was issued. A component short of its quantity goes
    // round again for the rest: 10 wanted and 6 issued leaves 4 for the next pass.
    for (;;) {
      int locked = 0;
      issued = QueueIssue("R", "op", w.handle, &w.stock->row, quantity, w.order->header->date_despatched,
                          w.order->header->customer, w.line_key, movement, w.order->header->address[1], "",
                          w.order->header->date_entered, "", &locked, w.line->project_text);
      // The batch choice put off: the line gives up here and is run again.
      if (line_question_waiting()) {
        // The stock row is released first, so it is not held while the operator answers.
        dbi_unlock(w.handle, 0);
        return -2;
      }
      if (MasterOrDA0651()) {
        // A locked row restarts the line with no roll-back asked for here, whereas a component
        // issued short has its partial issue rolled back before the restart.
        if (locked) return oi_restart_line(w.order, w.line, "stock_locked", w.stock->key, false);
        if (w.component && amounts_differ(issued, wanted)) return oi_restart_line(w.order, w.line, "must_fully_despatch", w.stock->key, true);
      }
      if (!w.component || !amounts_differ(issued, wanted)) break;
      // A component leaves in full: the operator is told (once the line's
      // transaction has ended, when one is open), and the rest is issued
      // again as long as something can still be issued.
      tell_after_transaction("must_fully_despatch", 0);
      // Nothing came out on this pass, so another would bring no more; without this stop the loop
      // would not end.
      if (w.rounded(issued) <= 0) break;
      wanted -= issued;
      quantity = wanted;
    }
    quantity = w.rounded(issued);
  } else if (MasterOrDA0651() && oi_relock_stock(w.order, w.stock, w.stock->key) == -2) {
    return -2;
  }
  // The 0x0008 mode bit switches the demand question off.
  w.demand(w.line->demand_ask, w.line->demand_updated, quantity, (w.order->mode & 0x0008) ? -1 : 0, preset);
  *Geterrcode() = dbi_unlock(w.handle, 0);
  return 1;
}

int receive_sale(Work& w) {
  double quantity = w.row.qty_despatched;
  double cost = w.row.cost;
  const int preset = MasterOrDA0651()
                         ? oi_demand_decision(quantity, w.line->demand_updated, w.order->demand_mode,
                                              w.line->demand_ask, 0, w.stock)
                         : 0;
  // The cost for the receipt is the stock row's unit cost under this switch, otherwise the line's
  // cost converted from the order's currency. A blank currency code leaves the line's cost as it
  // is.
  if (UsingDA0398()) {
    cost = stock_unit_cost(&w.stock->row, w.order->cost_types, w.order->customer_ext);
  } else if (w.order->currency->currency_code[0] && w.order->currency->currency_code[0] != ' ') {
    if (UsingDA0659()) {
      cost = currency_convert(cost, &current_conversion, -2);
    } else if (w.order->rate) {
      // A zero rate is replaced in the order's own rate row, which avoids a division by zero and
      // stays in force for later use of that rate.
      if (w.order->rate->rate == 0) w.order->rate->rate = 1;
      // With a cost of 50 and a rate of 2, the operator "/" gives 25 and any other gives 100.
      cost = w.order->rate->currency_operator[0] == '/' ? cost / w.order->rate->rate : cost * w.order->rate->rate;
    }
  }
  // The cost reaches apply_stock_costs through the shared stock settings, so it must be set before
  // that call.
  stock_settings.move_value = cost;
  oi_upper_calls().apply_stock_costs(&w.stock->row, quantity, &stock_settings);
  char movement[6];
  oi_movement_reference(movement, "sale_reverse");
  if (w.order->stock_movement == -1) {
    if (UsingDA0398()) oi_line_history_cos(w.order, w.line, w.stock, w.stock->key, true);
    // A reversed sale is told in the history by the first line of the address.
    if (oi_receive_line_stock(w.order, w.line, w.stock, "V", movement, w.order->header->address[1], w.line_key,
                              &quantity, w.stock->key) == -2)
      return -2;
  } else if (MasterOrDA0651() && oi_relock_stock(w.order, w.stock, w.stock->key) == -2) {
    return -2;
  }
  w.new_line_key();
  w.demand(-1, w.line->demand_updated, -quantity, (w.order->mode & 0x0008) ? -1 : 0, preset);
  *Geterrcode() = dbi_unlock(w.handle, 0);
  return 1;
}

int remove_quantities(Work& w) {
  stock_rec& stock = w.stock->row;
  if (w.forward_order()) {
    if (w.deferred)
      AddStockDemandUpdate(&stock, -w.row.qty_ordered, 0, 0, 0, w.decimals);
    else
      stock.forward_order_qty = w.rounded(stock.forward_order_qty - w.row.qty_ordered);
    return 1;
  }
  // When deferred, the row in memory stays as it is and the reduction is queued, which is why the
  // log shows the same quantity before and after.
  const auto take_allocated = [&](int code) {
    if (w.deferred) {
      if (AllocDiagOn())
        AllocDiagLog(&stock, "opoifns", Getc_appid(), code, 1, stock.allocated_qty, stock.allocated_qty);
      AddStockAllocUpdate(&stock, -w.row.qty_allocated, 0, 0);
    } else {
      w.change_allocated(-w.row.qty_allocated, code);
    }
  };
  if (w.row.order_line_status[0] == 'B') {
    // The reverse of what allocation added: with 10 ordered and 4 allocated, 6 comes off back
    // order and 4 off allocated.
    const double back_order = w.row.qty_ordered - w.row.qty_allocated;
    if (w.deferred)
      AddStockDemandUpdate(&stock, 0, -back_order, 0, 0, w.decimals);
    else
      stock.back_order_qty = w.rounded(stock.back_order_qty - back_order);
    if (w.row.qty_allocated > 0) take_allocated(3);
    return 1;
  }
  take_allocated(4);
  return 1;
}

int remove_previous(Work& w) {
  stock_rec& stock = w.stock->row;
  // Unlike remove_quantities, which queues for every deferred line, this changes the row for a
  // deferred line that is not a component.
  const bool on_row = !w.deferred || !w.component;
  if (w.forward_order()) {
    if (on_row)
      stock.forward_order_qty = w.rounded(stock.forward_order_qty - w.old.qty_ordered);
    else
      AddStockAllocUpdate(&stock, 0, 0, -w.old.qty_ordered);
  } else if (w.old.line_status[0] == 'B') {
    // With 10 ordered and 4 moved before, this adds 4 - 10 = -6, undoing the earlier back order.
    if (on_row)
      stock.back_order_qty = w.rounded(stock.back_order_qty + w.old.qty_moved - w.old.qty_ordered);
    else if (d_compare(w.old.qty_moved, w.row.qty_allocated, w.decimals) != 0 ||
             d_compare(w.old.qty_ordered, w.row.qty_ordered, w.decimals) != 0)
      AddStockAllocUpdate(&stock, 0, w.old.qty_moved - w.old.qty_ordered, 0);
    if (w.old.qty_moved > 0 && !w.component) w.change_allocated(-w.old.qty_moved, 1);
  } else if (!w.component) {
    // Reduced on the row only: the caller rewrites it, so queueing the same
    // reduction as well would take it off twice.
    w.change_allocated(-w.old.qty_moved, 2);
  }
  // Demand is taken off the previous product when the line has moved to another one. For the same
  // product, allocate() adjusts by the difference, and withdrawing here would count the old
  // quantity twice.
  if (w.row.line_type[0] == 'P' && w.stock_installed() && w.key_changed())
    w.demand(0, w.line->demand_updated, -w.old.qty_ordered, 0, 0);
  return 1;
}

}  // namespace

void oi_movement_reference(char (&reference)[6], const char* message_key) {
  std::snprintf(reference, sizeof reference, "%.4s", fmsg(message_key, 0));
}

int oi_allocation_demand_question(order_ctx* order, line_ctx* line, stock_context* stock) {
  if (std::toupper(static_cast<unsigned char>(line->line.line_type[0])) == 'B') return 0;
  // Built the same way as for mode 2, so the test sees the same quantities. The key returned has
  // to be handed to oi_allocate_line, or the question comes up again there.
  const Work work(order, line, stock);
  return work.demand_question_due() ? work.ask_demand_question() : 0;
}

int oi_removal_demand_question(order_ctx* order, line_ctx* line) {
  // Cleared before the tests, so each return of 0 below leaves no answer from an earlier line
  // behind.
  kept_removal_answer() = removal_answer{};
  const opdet_rec& row = line->line;
  // The removal gives stock back (and withdraws the demand) only for a
  // product line of a sales order that allocates, with stock installed.
  const std::uint32_t mode = order->mode;
  if (!(mode & order_mode::sales_order) || !(mode & order_mode::allocates) || row.line_type[0] != 'P' ||
      !order->modules || !order->modules->stock)
    return 0;
  if (withdrawn_quantity(order, row) == 0) return 0;
  // The order's demand letter answers for the operator: nothing to ask.
  const char letter = order->demand_mode ? order->demand_mode[0] : ' ';
  if (letter == 'U' || letter == 'N') return 0;
  allowkey(fkey::f4, fkey::f8, 0);
  const int answer =
      poplist(fmsg("list_48", trimmed_right(std::string_view(line->summary.stock_key, 22)).c_str(), 0), nullptr);
  allowkey(0);
  removal_answer& kept = kept_removal_answer();
  // The same 14 characters that Work puts in line_key, which is how the withdrawal recognises its
  // answer.
  std::snprintf(kept.line_key, sizeof kept.line_key, "%.14s", row.order_no);
  kept.answer = answer;
  return answer;
}

int oi_allocate_line(order_ctx* order, line_ctx* line, stock_context* stock, int mode, int demand_answer) {
  AllocDiagOn();
  if (std::toupper(static_cast<unsigned char>(line->line.line_type[0])) == 'B') return 1;
  // This range check is what lets the default branch below stand for remove_previous alone.
  if (mode < allocation_mode::withdraw || mode > allocation_mode::remove_previous) return 1;
  Work work(order, line, stock, mode == allocation_mode::allocate ? demand_answer : 0);
  switch (mode) {
    case allocation_mode::withdraw:
      return withdraw(work);
    case allocation_mode::allocate:
      return allocate(work);
    case allocation_mode::reissue_credit:
      return reissue_credit(work);
    case allocation_mode::receive_sale:
      return receive_sale(work);
    case allocation_mode::remove:
      return remove_quantities(work);
    default:
      return remove_previous(work);
  }
}
