// Issues and returns of invoice and credit-note lines.
#include "src/cyclor/oi/stock/oi_invoice_stock.h"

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
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_cost_of_sales.h"
#include "src/cyclor/oi/lines/oi_remove_line.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/history/stock_history.h"
#include "src/stock/stock_settings.h"

namespace {

constexpr std::uint32_t kCredit = 0x0008;
constexpr std::uint32_t kInvoice = 0x0004;

bool is_credit(const order_ctx* order) { return (order->mode & kCredit) != 0; }
bool queue_costing(const order_ctx* order) {
  return order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F');
}
bool value_line(const char* unit) { return std::strncmp(unit, "*value", 6) == 0; }

int row_decimals(const stock_rec& row) {
  const char digit = row.qty_decimals[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : stock_settings.qty_dec;
}

// The stock row of the key: locked by the routine itself, or read plainly
// where the transaction protects it. Failure ends the run.
void take_stock_row(order_ctx* order, stock_context* stock, const char* stock_key) {
  if (!MasterOrDA0651()) {
    if (!oi_lock_stock(order->files->stock, &stock->row, stock_key, 1)) oi_upper_calls().stock_error_exit(-2);
    return;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  if (ARead(order->files->stock, 1, key, 1, 0, &stock->row, sizeof stock->row) < 0)
    oi_upper_calls().stock_error_exit(-2);
}

// The unit cost in local currency of a cost in the order's currency.
double local_cost(const order_ctx* order, double cost) {
  if (!order->currency->currency_code[0] || order->currency->currency_code[0] == ' ') return cost;
  if (UsingDA0659()) return currency_convert(cost, &current_conversion, -2);
  if (!order->rate) return cost;
  if (order->rate->rate == 0) order->rate->rate = 1;
  return order->rate->currency_operator[0] == '/' ? cost / order->rate->rate : cost * order->rate->rate;
}

// The movement cost of the quantity at the unit cost.
void value_movement(const order_ctx* order, const stock_context* stock, double quantity, double unit_cost,
                    bool whole_by_quantity) {
  stock_settings.move_value = UsingDA0398() ? stock_unit_cost(&stock->row, order->cost_types, order->customer_ext)
                                            : local_cost(order, unit_cost);
  if (whole_by_quantity) {
    stock_settings.move_value *= quantity;
    stock_settings.move_labour = stock_settings.move_overhead = stock_settings.move_outwork = 0;
  } else {
    oi_upper_calls().apply_stock_costs(&stock->row, quantity, &stock_settings);
  }
}

// A credit note against an invoice (DA0611) whose line keeps its unit takes
// its stock back into the batch, serial number and bin its invoice line's
// stock left from, when that line (the invoice the header extension names,
// the same line number) left stock from one queue record.
bool credited_issue(const order_ctx* order, const line_ctx* line, const char* line_key, stque_rec* issue) {
  if (!UsingProject("DA0611") || !(order->mode & order_mode::credits_invoice) || !order->header_ext) return false;
  if (std::strncmp(line->line.unit, line->summary.unit, sizeof line->summary.unit - 1) != 0) return false;
  char invoice[11];
  std::snprintf(invoice, sizeof invoice, "%.10s", order->header_ext->acn_from_order);
  return oi_line_queue_record(invoice, line_key, issue) == -1;
}

struct Start {
  char line_key[15];
  int decision = 0;
};

// What both movements do first; false when the quantity rounds to 0.
bool start(order_ctx* order, line_ctx* line, stock_context* stock, double* quantity, const char* stock_key,
           bool decide, bool find_cos_rate, Start& s) {
  take_stock_row(order, stock, stock_key);
  *quantity = vemoround(*quantity, row_decimals(stock->row), 0);
  if (*quantity == 0) return false;
  if (MasterOrDA0651() && decide)
    s.decision = oi_demand_decision(*quantity, line->demand_updated, order->demand_mode, line->demand_ask,
                                    is_credit(order) ? -1 : 0, stock);
  std::snprintf(s.line_key, sizeof s.line_key, "%.14s", line->line.order_no);
  if (!line->reading)
    std::snprintf(s.line_key, sizeof s.line_key, "%.14s", oi_upper_calls().line_store_key_of(*order, *line).c_str());
  if (UsingDA0398() && find_cos_rate) oi_line_cos_rate(order, line, stock_key);
  return true;
}

}  // namespace

int oi_issue_line_stock(order_ctx* order, line_ctx* line, stock_context* stock, double* quantity, double* cost,
                        const char* stock_key) {
  Start s;
  if (!start(order, line, stock, quantity, stock_key, true, true, s)) {
    dbi_unlock(order->files->stock, 0);
    return 0;
  }
  const int decimals = order->currency->qty_decimals;
  const bool credit = is_credit(order);
  const bool amend_cost = SysKeyYes("OPAMENDCST", "10") != 0;
  const bool component = !field_text(line->line.bundle_link, 6).empty();
  if (credit && order->stock_movement != -1) {
    if (MasterOrDA0651() && oi_relock_stock(order, stock, stock_key) == -2) return -2;
    value_movement(order, stock, *quantity, *cost, queue_costing(order));
  } else {
    // With the amended-cost setting under average costing the issue is valued
    // at the line's own cost; the row's costs are put back afterwards.
    const bool line_cost = amend_cost && !queue_costing(order);
    const stock_rec kept = stock->row;
    if (line_cost) {
      stock->row.average_cost = line->line.cost;
      stock->row.average_labour = stock->row.average_overhead = stock->row.average_material =
          stock->row.average_subcontract = 0;
    }
    if (UsingDA0398()) oi_line_history_cos(order, line, stock, stock_key, credit);
    char movement[6];
    oi_movement_reference(movement, credit ? "credit_note_reverse" : "sale");
    const char* letter = credit ? "R" : "V";
    double wanted = *quantity, issued_total = 0;
    // Each issue leaves only its own costs in the cost entry: the line is
    // costed on what all of its issues took out.
    double costs[4] = {};
    for (;;) {
      int locked = 0;
      const double issued = vemoround(
          QueueIssue(letter, "op", order->files->stock, &stock->row, wanted, order->header->date_despatched,
                     order->header->customer, s.line_key, movement, order->header->address[0], "",
                     order->header->date_entered, order->entry_time, &locked, line->project_text),
          decimals, 0);
      // The batch choice put off: the line gives up here and is run again.
      if (line_question_waiting()) {
        dbi_unlock(order->files->stock, 0);
        return -2;
      }
      issued_total += issued;
      costs[0] += stock_settings.move_value;
      costs[1] += stock_settings.move_labour;
      costs[2] += stock_settings.move_overhead;
      costs[3] += stock_settings.move_outwork;
      if (MasterOrDA0651()) {
        if (locked) return oi_restart_line(order, line, "stock_locked", stock_key, false);
        if (component && amounts_differ(issued, wanted))
          return oi_restart_line(order, line, "must_fully_despatch", stock_key, true);
        break;
      }
      // A component leaves in full: the operator is told (once the line's
      // transaction has ended, when one is open), and the rest is issued
      // again while stock can still be found for it.
      if (!component || !amounts_differ(issued, wanted)) break;
      tell_after_transaction("must_fully_despatch", 0);
      if (issued <= 0) break;
      wanted -= issued;
    }
    *quantity = issued_total;
    stock_settings.move_value = costs[0];
    stock_settings.move_labour = costs[1];
    stock_settings.move_overhead = costs[2];
    stock_settings.move_outwork = costs[3];
    // Nothing left stock: the free goods the line earned go too.
    if (issued_total == 0 && UsingDA0514())
      oi_remove_line_extras(order, line, static_cast<int>(order->mode), order->back_order_lines);
    if (line_cost) {
      stock->row.average_cost = kept.average_cost;
      stock->row.average_labour = kept.average_labour;
      stock->row.average_overhead = kept.average_overhead;
      stock->row.average_material = kept.average_material;
      stock->row.average_subcontract = kept.average_subcontract;
      char key[121];
      std::snprintf(key, sizeof key, "%-22.22s", stock_key);
      stock_rec held{};
      // The averages kept must reach the row, or the invoice fails.
      const int status = ARead(order->files->stock, 1, key, 1, 1, &held, sizeof held);
      row_changed(status >= 0 ? ARewrite(order->files->stock, &stock->row, sizeof stock->row, 1) : status,
                  "stock row");
    }
  }
  const int answer = oi_upper_calls().update_period_demand(
      s.line_key, order->files->stock, &stock->row, stock_settings.period, line->demand_ask, line->demand_updated,
      *quantity, decimals, order->demand_mode, order->header->date_required, credit ? -1 : 0, order->period_dates,
      s.decision, false);
  if (*quantity == 0 && !amend_cost) {
    *cost = 0;
  } else if (!amend_cost) {
    const double issued_cost = oi_issue_cost(order->cost_types);
    double unit = order->weighted_cost ? stock->row.average_cost : (*quantity ? issued_cost / *quantity : 0);
    const int value_dec = order->currency->stock_value_decimals;
    if (UsingDA0398()) {
      *cost = oi_line_cos_cost(order, line, unit);
    } else if (!order->currency->currency_code[0] || order->currency->currency_code[0] == ' ') {
      *cost = vemoround(unit, value_dec, 0);
    } else if (UsingDA0659()) {
      *cost = currency_unconvert(unit, &current_conversion, -3);
    } else {
      const double rate = order->rate && order->rate->rate != 0 ? order->rate->rate : 1;
      const bool divide = !order->rate || order->rate->currency_operator[0] != '/';
      *cost = vemoround(divide ? unit / rate : unit * rate, value_dec, 0);
    }
  }
  *Geterrcode() = dbi_unlock(order->files->stock, 0);
  return answer;
}

int oi_return_line_stock(int* batch_selection, order_ctx* order, line_ctx* line, stock_context* stock,
                         double* quantity, double* cost, int demand_ask, const char* stock_key) {
  // Handed back unchanged: the receipt's batch text is read for transfers
  // in only, never for a customer return ("R") or a reversed sale ("V").
  (void)batch_selection;
  Start s;
  const bool same_key = std::strncmp(stock_key, line->summary.stock_key, 22) == 0;
  if (!start(order, line, stock, quantity, stock_key, same_key, false, s)) {
    dbi_unlock(order->files->stock, 0);
    return -1;
  }
  const bool credit = is_credit(order);
  value_movement(order, stock, *quantity, *cost, credit && queue_costing(order));
  if (order->stock_movement == -1) {
    char movement[6];
    oi_movement_reference(movement, credit ? "customer_return" : "sale_reverse");
    const char* letter = credit ? "R" : "V";
    if (UsingDA0398()) oi_line_history_cos(order, line, stock, stock_key, credit);
    if (oi_receive_line_stock(order, line, stock, letter, movement, order->header->address[0], s.line_key, quantity,
                              stock_key) == -2)
      return -2;
  } else if (MasterOrDA0651() && oi_relock_stock(order, stock, stock_key) == -2) {
    return -2;
  }
  const int kept_ask = line->demand_ask;
  if (!same_key && (order->mode & kInvoice)) line->demand_ask = demand_ask;
  oi_upper_calls().update_period_demand(s.line_key, order->files->stock, &stock->row, stock_settings.period,
                                        line->demand_ask, line->demand_updated, -*quantity,
                                        order->currency->qty_decimals, order->demand_mode, order->header->date_required,
                                        credit ? -1 : 0, order->period_dates, s.decision, false);
  line->demand_ask = kept_ask;
  (void)cost;
  *Geterrcode() = dbi_unlock(order->files->stock, 0);
  return -1;
}

int oi_receive_line_stock(order_ctx* order, line_ctx* line, stock_context* stock, const char* letter,
                          const char* movement, const char* narrative, const char* line_key, double* quantity,
                          const char* stock_key) {
  const double kept[4] = {stock_settings.move_value, stock_settings.move_labour, stock_settings.move_overhead,
                          stock_settings.move_outwork};
  stque_rec issue{};
  const bool from_issue = credited_issue(order, line, line_key, &issue);
  const bool by_line = SysKeyYes("STBATCHRET", "10") != 0;
  // The history of a receipt under the order number finds its line through
  // the key kept for it.
  if (!by_line && UsingDA0702()) {
    char kept_key[15];
    std::snprintf(kept_key, sizeof kept_key, "%.14s", line_key);
    HistoryLineKey(2, kept_key);
  }
  // The "must_ent_bin" list of the line's receipt, put off inside the row's
  // transaction of line entry: given up, the row run again gives up here.
  const std::string bin_question =
      "must_ent_bin " + std::string(line_key, strnlen(line_key, 14)) + field_text(stock_key, 22);
  const auto ask_bin = [] {
    const std::string text = fmsg("must_ent_bin", 0), keys = fmsg("list_ent_bin", 0);
    allowkey(fkey::confirm, fkey::abandon, 0);
    return poplist(text.c_str(), "", keys.c_str(), nullptr);
  };
  // The receipt's own questions (its batch form, its serial numbers), put
  // off as the list is; the answers given are taken by the receipt run
  // again, kept under the question's name with the line and the stock.
  const std::string receipt_of = " " + std::string(line_key, strnlen(line_key, 14)) + field_text(stock_key, 22);
  const char* const receipt_questions[] = {kBatchFormQuestion, kSerialQuestion};
  const auto give_up = [&] {
    dbi_unlock(order->files->stock, 0);
    return -2;
  };
  for (;;) {
    int answered = 0;
    if (!MasterOrDA0651() && line_question_answer(bin_question, &answered, true) && answered == fkey::abandon)
      return give_up();
    char reference[15];
    std::snprintf(reference, sizeof reference, "%s", by_line ? line_key : order->header->order_no);
    char reservation[22];
    if (!oi_return_reservation(line, reservation)) return give_up();
    char code[11], source[12], lot[11] = "", expiry[9] = "", serial[21] = "";
    std::snprintf(code, sizeof code, "%.10s", stock->row.stock_bin);
    std::snprintf(source, sizeof source, "%.10s", line->line.queue_ref);
    if (from_issue) {
      std::snprintf(reference, sizeof reference, "%.10s", issue.batch);
      std::snprintf(code, sizeof code, "%.10s", issue.bin);
      std::snprintf(lot, sizeof lot, "%.10s", issue.lot_no);
      std::snprintf(expiry, sizeof expiry, "%.8s", issue.expiry_date);
      std::snprintf(serial, sizeof serial, "%.20s", issue.serial_no);
    }
    int locked = 0;
    double received = 0;
    {
      // Met inside a transaction the row loop can run again, they wait with
      // nothing held, in the master's transaction mode (DA0651) as much as
      // in the row's own: the receipt's stock is written in the row's
      // transaction and rolled back with it.
      const StockQuestionsOf questions(receipt_of);
      const int put_off_before = StockQuestionsPutOff();
      received = vemoround(
          QueueReceipt(letter, "op", order->files->stock, &stock->row, *quantity, order->header->date_despatched,
                       source, reference, movement, narrative, code, lot, expiry, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, "", "", serial, order->entry_time, &locked,
                       reservation, ""),
          order->currency->qty_decimals, 0);
      if (StockQuestionsPutOff() != put_off_before) return give_up();
    }
    if (MasterOrDA0651()) {
      if (locked) return oi_restart_line(order, line, "stock_locked", stock_key, false);
      if (received == 0) return oi_restart_line(order, line, "must_ent_bin", stock_key, true);
    }
    if (received != 0) {
      *quantity = received;
      return 1;
    }
    stock_settings.move_value = kept[0];
    stock_settings.move_labour = kept[1];
    stock_settings.move_overhead = kept[2];
    stock_settings.move_outwork = kept[3];
    // Nothing can be received without a bin: the operator tries again or
    // gives up, which abandons the line and lets the stock row go. Inside
    // the row's transaction the row stops here and is run again once the
    // operator has answered.
    // Its questions are asked afresh when the receipt is tried again.
    for (const char* question : receipt_questions) line_question_answer_text_forget(question + receipt_of);
    if (line_question_put_off_now()) {
      line_question_put_off(bin_question, ask_bin);
      return give_up();
    }
    if (ask_bin() == fkey::abandon) return give_up();
  }
}

int oi_reverse_line_stock(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  const line_summary& old = line->summary;
  const bool credit = is_credit(order);
  const bool batch_return = SysKeyYes("STBATCHRET", "10") != 0;
  const int qty2_dec = order->currency->qty2_decimals;
  const int value_dec = order->currency->stock_value_decimals;
  char line_key[15];
  std::snprintf(line_key, sizeof line_key, "%.14s", row.order_no);
  const auto update_line = [&](double moved, double moved_cost) {
    if (amounts_differ(moved, row.qty_despatched)) {
      row.qty_despatched = moved;
      row.unit_qty_despatched = factor_unconvert(row.qty_despatched, qty2_dec, row.conv_factor, row.conv_operator);
    }
    if (amounts_differ(moved_cost, row.cost)) {
      row.cost = moved_cost;
      row.unit_cost = factor_convert_b(row.cost, value_dec, row.conv_factor, row.conv_operator);
    }
  };
  const bool stock_line = (stock->line_kind & line_kind::stock_line) != 0;
  if (line->reading && std::strncmp(stock->key, old.stock_key, 22) != 0) {
    int issued = 0;
    if (stock_line && !value_line(row.unit)) {
      double quantity = row.qty_despatched, cost = row.cost;
      int answer;
      if (credit) {
        answer = oi_return_line_stock(&issued, order, line, stock, &quantity, &cost, line->demand_ask, stock->key);
      } else {
        if (!batch_return) oi_queue_memo_delete(line_key);
        line->demand_ask = 0;
        answer = issued = oi_issue_line_stock(order, line, stock, &quantity, &cost, stock->key);
      }
      if (answer == -2) return 0;
      update_line(quantity, cost);
    }
    if (old.line_type[0] == 'P' && !value_line(old.unit)) {
      double quantity = old.qty_moved, cost = old.cost;
      int answer;
      if (credit) {
        answer = oi_issue_line_stock(order, line, stock, &quantity, &cost, old.stock_key);
      } else {
        line->demand_ask = -1;
        answer = oi_return_line_stock(&issued, order, line, stock, &quantity, &cost, line->demand_ask, old.stock_key);
      }
      if (answer == -2) return 0;
    }
    return -1;
  }
  if (!stock_line) return -1;
  double now = value_line(row.unit) ? 0 : row.qty_despatched;
  double before = value_line(old.unit) ? 0 : old.qty_moved;
  const bool linked = (UsingProject("DA0611") || UsingDA0263()) && (order->mode & (0x0800 | 0x1000));
  if (linked) {
    now = line->line_ext.update_stk[0] == 'n' ? 0 : row.qty_despatched;
    before = old.bo_pick_flag[0] == 'n' ? 0 : old.qty_moved;
  }
  const double difference = now - before;
  if (difference > 0) {
    double quantity = difference, cost = row.cost;
    int batch = 0;
    int answer;
    if (credit) {
      answer = oi_return_line_stock(&batch, order, line, stock, &quantity, &cost, line->demand_ask, stock->key);
    } else {
      line->demand_ask = 0;
      answer = oi_issue_line_stock(order, line, stock, &quantity, &cost, stock->key);
    }
    if (answer == -2) return 0;
    update_line(amounts_differ(row.qty_despatched, before + quantity) ? before + quantity : row.qty_despatched, cost);
  } else if (difference < 0) {
    double quantity = -difference, cost = row.cost;
    int batch = 0;
    int answer;
    if (credit) {
      answer = oi_issue_line_stock(order, line, stock, &quantity, &cost, stock->key);
    } else {
      line->demand_ask = -1;
      if (!batch_return) oi_queue_memo_consume(line_key, quantity);
      answer = oi_return_line_stock(&batch, order, line, stock, &quantity, &cost, line->demand_ask, stock->key);
    }
    if (answer == -2) return 0;
    const double target = before - quantity;
    if (amounts_differ(row.qty_despatched, target) && !value_line(row.unit) &&
        !(linked && line->line_ext.update_stk[0] == 'n')) {
      row.qty_despatched = target;
      row.unit_qty_despatched = factor_unconvert(row.qty_despatched, qty2_dec, row.conv_factor, row.conv_operator);
    }
    if (amounts_differ(cost, row.cost)) {
      row.cost = cost;
      row.unit_cost = factor_convert_b(row.cost, value_dec, row.conv_factor, row.conv_operator);
    }
  }
  return -1;
}
