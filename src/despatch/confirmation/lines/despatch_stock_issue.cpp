// The stock issue of a despatched product line.
#include "src/despatch/confirmation/lines/despatch_stock_issue.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/lines/line_discount_pct.h"
#include "src/pricing/units/quantity_rounding.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/lines/oi_line_reference.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/settings/module_switches.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/lines/despatch_fa_templates.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/despatch_support.h"
#include "src/discounts/cost_by_elements.h"
#include "src/pricing/costing/cost_prices.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/pricing/currency/conversion_rate.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/costing/cost_of_sales.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/updates/alloc_diagnostics.h"

namespace {

// The warehouse's cost rate and the cost of sales the stock history takes,
// when orders are costed by transfer (DA0398).
struct transfer_costing {
  exchange_rate_block rate{};
  currency_conversion record{};
  opwhlup_rec lookup{};
};

bool stock_issue_file_mode(const despatch_run& run) { return !run.run_mode.empty() && run.run_mode[0] == 'A'; }

bool short_transactions(const despatch_run& run) { return MasterOrDA0651() && !stock_issue_file_mode(run); }

bool screen_by_line(const despatch_run& run) { return !run.bulk_mode && !run.whole_order; }

// The stock row as messages name it: warehouse and product.
std::string stock_named(const opdet_rec& line) {
  return fmsg("stock_named", field_text(line.warehouse, 2).c_str(), field_text(line.product, 20).c_str(), nullptr);
}

// A stock row written back; a failure fails the order's document.
bool rewrite_stock(despatch_run& run) {
  const int status = ARewrite(run.stock_handle, &run.stock, sizeof run.stock, 0);
  if (status >= 0) return true;
  despatch_document_fail(run, fmsg("stock_not_written", stock_named(run.line).c_str(), std::to_string(status).c_str(),
                                   nullptr));
  return false;
}

void start_transfer_costing(despatch_run& run, transfer_costing& costing) {
  costing.rate.rate = 1;
  costing.rate.currency_operator[0] = '*';
  costing.rate.decimals = run.local_decimals;
  costing.record.exchange_rate1 = 1;
  std::strcpy(costing.record.operator1, "*");
  costing.record.source_decimals = costing.record.target_decimals = run.local_decimals;
  const std::string warehouse = field_text(run.line.warehouse, 2);
  warehouse_cost_rate(warehouse.c_str(), run.base_currency, run.currency_code.c_str(), &costing.rate,
                      run.ledger_year, run.currency_type, run.sales_period.c_str(), Getsysdate(), &costing.lookup,
                      nullptr, nullptr, 0, nullptr, &costing.record);
}

}  // namespace

void despatch_issue_question(despatch_run& run) {
  if (run.run_mode == "N" || stock_issue_file_mode(run)) {
    run.auto_issue = 0;
    return;
  }
  if (run.first_confirm) run.auto_issue = 0;
  const char method = run.queue_method.empty() ? ' ' : run.queue_method[0];
  if (method != 'L' && method != 'F') return;
  if (!screen_by_line(run) && !run.first_confirm) return;
  allowkey(fkey::abandon, fkey::accept, 0);
  int key;
  if (run.bulk_mode) {
    key = poplist(fmsg("confirm_order", 0), nullptr);
  } else if (run.whole_order) {
    key = poplist(fmsg("confirm_line", field_text(run.header.order_no, 10).c_str(), 0), nullptr);
  } else if (run.line.qty_despatched > run.line.qty_allocated) {
    key = poplist(fmsg("auto_manual_despatch", 0), fmsg("over_despatched", 0), nullptr);
  } else {
    std::string key_text = stock_key(run.line.warehouse, run.line.product);
    key_text.erase(key_text.find_last_not_of(' ') + 1);
    key = poplist(fmsg("confirm_line", key_text.c_str(), 0), nullptr);
  }
  allowkey(0);
  run.first_confirm = 0;
  run.auto_issue = key == fkey::accept ? 1 : 0;
}

namespace {

void log_allocation(const despatch_run& run, int event, double before) {
  if (run.alloc_diagnostics) AllocDiagLog(&run.stock, "despatch", "despatch_confirm", event, 1, before, run.stock.allocated_qty);
}

void add_to_allocation(despatch_run& run, double change, int event) {
  const double before = run.stock.allocated_qty;
  run.stock.allocated_qty += change;
  log_allocation(run, event, before);
}

// The costs of the stock row an issue at the line's own cost replaces.
struct kept_costs {
  double average = 0;
  double elements[4] = {};
};

kept_costs cost_at_line_cost(despatch_run& run) {
  stock_rec& s = run.stock;
  kept_costs kept{s.average_cost, {s.average_labour, s.average_overhead, s.average_material, s.average_subcontract}};
  s.average_cost = run.line.cost;
  s.average_labour = s.average_overhead = s.average_material = s.average_subcontract = 0;
  return kept;
}

void restore_costs(stock_rec& s, const kept_costs& kept) {
  s.average_cost = kept.average;
  s.average_labour = kept.elements[0];
  s.average_overhead = kept.elements[1];
  s.average_material = kept.elements[2];
  s.average_subcontract = kept.elements[3];
}

// The movement's description: the file's HEADER comment when the file
// gave one, else the order's first name-and-address line.
std::string movement_description(const despatch_run& run) {
  if (stock_issue_file_mode(run) && run.ascii && run.ascii->header_given[ascii_header_field::comment])
    return field_text(run.ascii->comment, sizeof run.ascii->comment - 1);
  return field_text(run.header.address[0], sizeof run.header.address[0]);
}

// A short issue in the file run goes to the run log; the screen modes
// tell the operator.
void short_issue_told(despatch_run& run, const std::string& screen_text, const char* log_message) {
  if (stock_issue_file_mode(run))
    ascii_log(*run.ascii, 1, &run.line, fmsg(log_message, nullptr), nullptr);
  else
    despatch_notice(run, screen_text);
}

// What every queue issue of a line carries: the line's key, the movement
// type, its description, the allocation reference, the order's date entered
// (on the memo rows), the time and the line's project.
DespatchIssueTexts issue_texts_of(const despatch_run& run) {
  char line_key[opdet_key_length + 1];
  std::snprintf(line_key, sizeof line_key, "%-14.14s", run.line.order_no);
  char date_entered[sizeof ophead_rec::date_entered];
  std::snprintf(date_entered, sizeof date_entered, "%.9s", run.header.date_entered);
  return {line_key,   std::string(fmsg("sale", 0)).substr(0, 4), movement_description(run), run.alloc_ref,
          date_entered, Getsystime(), oi_line_project(line_key)};
}

// A queue issue that met a row it could not have in transaction mode:
// logged, and the order refused whole. The queue routine has rolled the
// order's transaction back already; a failed one takes its place, so that
// nothing written after it stands and the document ends rolled back.
void issue_met_lock(despatch_run& run) {
  if (run.bulk_mode) run.order_lock_pending = 1;
  stock_locked_log(run.line, run.header.order_no);
  if (!dbi_in_transaction() && dbi_beginx() < 0) aborterr(fmsg("transaction_not_begun", dbi_error_text(), nullptr));
  despatch_document_fail(run, fmsg("stock_in_use", stock_named(run.line).c_str(), nullptr));
}

// Issues the quantity; a bundle component is issued again for what is
// missing while each round issues something. False when the issue failed:
// it met a row it could not have in transaction mode, or a row that could not be
// read or written (the order's document has failed).
bool issue(despatch_run& run, double quantity, transfer_costing& costing) {
  const bool own_cost = run.amend_cost && !run.lifo_fifo;
  kept_costs kept;
  if (own_cost) kept = cost_at_line_cost(run);
  if (UsingDA0398() && !run.amend_cost)
    OPStockHistoryCOS(field_text(run.line.product, 20).c_str(), field_text(run.line.warehouse, 2).c_str(), nullptr,
                      &costing.lookup, &run.stock, order_cost_date(&run.header), run.currency_code.c_str(), 0, 0);
  const double issued_total = DespatchQueueIssue(
      run.stock_handle, &run.stock, quantity, run.header.date_despatched, run.header.customer, issue_texts_of(run),
      run.line_qty_decimals, &run.stock_lock_flag, [&](double issued, double) {
        if (!opdet_bundle_component(run.line)) return false;
        short_issue_told(run, fmsg("must_fully_despatch", nullptr), "must_fully_despatch");
        return !stock_issue_file_mode(run) && issued > 0;
      });
  if (despatch_document_failed(run)) return false;
  if (MasterOrDA0651() && run.stock_lock_flag) {
    issue_met_lock(run);
    return false;
  }
  run.issued_qty = issued_total;
  run.line.qty_despatched = issued_total;
  const char contract = run.line_ext.contracted[0];
  if (UsingDA0476() && !(RBInstalled() && (contract == 'E' || contract == 'S')))
    update_line_templates(&run.header, run.line, run.stock);
  if (own_cost && !short_transactions(run)) {
    restore_costs(run.stock, kept);
    if (!rewrite_stock(run)) return false;
  }
  return true;
}

// The stock row written back: the manual-selection flag restored, and an
// allocation raised for more than was ordered taken back. False when a
// rewrite failed.
bool write_back(despatch_run& run, char manual_flag) {
  if (run.auto_issue == 1) run.stock.batch_flag[0] = manual_flag;
  if ((short_transactions(run) || run.auto_issue == 1) && !rewrite_stock(run)) return false;
  if (screen_by_line(run) && run.allocation_confirm) {
    opdet_rec& line = run.line;
    line.qty_despatched = vemoround(line.qty_despatched, run.line_qty_decimals, 0);
    if (run.requested_qty > line.qty_ordered && run.requested_qty > line.qty_despatched) {
      add_to_allocation(run, line.qty_ordered - run.requested_qty, 3);
      if (line.qty_despatched > line.qty_ordered) add_to_allocation(run, line.qty_despatched - line.qty_ordered, 4);
    }
    if (!rewrite_stock(run)) return false;
  }
  if (!stock_issue_file_mode(run)) dbi_unlock(run.stock_handle, 0);
  return true;
}

// The line's unit cost of the issue, in the order's currency.
double line_unit_cost(despatch_run& run, transfer_costing& costing) {
  const double stock_cost =
      run.weighted_cost ? run.stock.average_cost : cost_by_elements(run.cost_elements.c_str()) / run.line.qty_despatched;
  if (!UsingDA0398()) return order_currency_cost(run, stock_cost);
  double cost = stock_cost;
  if (run.transfer_cost) {
    cost = stock_history_cos.transfer_price;
    if (cost == 0) {
      const int decimals = UsingDA0659() ? currency_decimals(run.currency_code.c_str()) : run.value_decimals;
      cost = apply_percentage(&costing.rate, stock_cost, stock_history_cos.fallback_value, 1, 0, 1, decimals);
    }
  }
  return cost_currency_convert(&costing.rate, cost, 0, 0, 1, run.value_decimals, &costing.record);
}

void record_cost_rate(despatch_run& run) {
  if (UsingDA0659()) {
    const char* op = conversion_operator(&run.order_conversion);
    oi_put_line_extra(conversion_rate(&run.order_conversion), op[0] ? op[0] : '*', 9, &run.line);
  } else {
    oi_put_line_extra(run.order_rate.rate, '/', 9, &run.line);
  }
}

}  // namespace

bool despatch_stock_read(despatch_run& run, int lock) {
  std::string key = stock_key(run.line.warehouse, run.line.product);
  const int status = despatch_row_wait(stock_named(run.line), [&] {
    return ARead(run.stock_handle, readmode::exact, key.data(), 1, lock, &run.stock, sizeof run.stock);
  });
  if (status >= 0) return true;
  if (status != dbstatus::locked)
    despatch_document_fail(run, fmsg("stock_unreadable", stock_named(run.line).c_str(),
                                     std::to_string(status).c_str(), nullptr));
  return false;
}

double order_currency_cost(const despatch_run& run, double base_cost) {
  if (run.currency_code.empty()) return vemoround(base_cost, run.value_decimals, 0);
  if (UsingDA0659()) return currency_unconvert(base_cost, &run.order_conversion, -2);
  const double rate = run.order_rate.rate != 0 ? run.order_rate.rate : 1;
  const double cost = run.order_rate.currency_operator[0] == '/' ? base_cost * rate : base_cost / rate;
  return vemoround(cost, run.value_decimals, 0);
}

void update_stock(despatch_run& run) {
  run.gosub.enter("update_stock");
  opdet_rec& line = run.line;
  if (!short_transactions(run) && !despatch_stock_read(run, stock_issue_file_mode(run) ? lockflag::none : lockflag::lock)) return;
  line.qty_despatched = vemoround(line.qty_despatched, run.line_qty_decimals, 0);
  transfer_costing costing;
  if (UsingDA0398()) start_transfer_costing(run, costing);
  run.requested_qty = line.qty_despatched;
  IssueAllocationAdjustment() = 0;
  if (run.run_mode == "N" || stock_issue_file_mode(run)) run.auto_issue = 0;
  if (short_transactions(run)) {
    run.stock_lock_flag = 0;
    if (!despatch_stock_read(run, lockflag::none)) return;
  }
  // The stock of a load goes on the load's delivery date.
  if (run.bulk_mode && run.by_load && UsingDA0746And0820())
    std::snprintf(run.stock.last_movement_date, sizeof run.stock.last_movement_date, "%.8s",
                  run.header.date_despatched);
  const char manual_flag = run.stock.batch_flag[0];
  if (run.auto_issue == 1) run.stock.batch_flag[0] = 'N';
  if (screen_by_line(run)) {
    run.line_qty_decimals = stock_item_decimals(&run.stock, run.qty_decimals);
    std::snprintf(line.qty_dec, sizeof line.qty_dec, "%1d", run.line_qty_decimals);
    run.requested_qty = vemoround(run.requested_qty, run.line_qty_decimals, 0);
    line.qty_despatched = vemoround(line.qty_despatched, run.line_qty_decimals, 0);
    line.qty_ordered = vemoround(line.qty_ordered, run.line_qty_decimals, 0);
    if (run.requested_qty > line.qty_allocated) {
      const double beyond = run.requested_qty - line.qty_allocated;
      add_to_allocation(run, beyond, 2);
      // The issue reads the stock row again before it changes it: the
      // addition goes to it as its allocation adjustment.
      if (MasterOrDA0651()) IssueAllocationAdjustment() = beyond;
    }
  }
  double quantity = line.qty_despatched;
  run.issued_qty = quantity;
  if (run.back_order_allowed && !run.lifo_fifo &&
      vemoround(run.stock.qty_in_stock - line.qty_despatched, run.line_qty_decimals, 0) <= 0) {
    quantity = vemoround(run.stock.qty_in_stock, run.line_qty_decimals, 0);
    line.qty_despatched = quantity;
  }
  if (quantity != 0 && !issue(run, quantity, costing)) return;
  if (!write_back(run, manual_flag)) return;
  if (vemoround(line.qty_despatched - run.requested_qty, run.line_qty_decimals, 0) < 0) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.*f", run.line_qty_decimals, line.qty_despatched);
    short_issue_told(run, fmsg("not_enough_stock", stock_key(line.warehouse, line.product).c_str(), shown, nullptr),
                     "not_enough_stock_a");
  }
  if (line.qty_despatched <= 0 && !run.amend_cost) {
    line.cost = 0;
    return;
  }
  if (!run.amend_cost) {
    line.cost = line_unit_cost(run, costing);
    if (!run.currency_code.empty()) record_cost_rate(run);
  }
  line_discount_pct(&line);
}
