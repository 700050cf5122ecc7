// The issue of an item kept without cost queues: the whole quantity at the
// item's own costs, a transfer received into the destination the same way.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/values/numbers.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/stock/queues/issues/issue_state.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/postings/project_lists.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/stock_app.h"
#include "src/stock/history/stock_history.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_settings.h"

namespace {

// The unit costs of the item by "STCOSTTYPE": expected (no elements),
// standard (the averages) or current.
void unit_costs(const stock_rec* stock, stque_rec* record) {
  switch (stock_settings.cost_type) {
    case 'E':
      // Labour, overhead and outwork are not touched here; they stay zero because the caller
      // passes an emptied record.
      record->unit_cost = stock->expected_cost;
      break;
    case 'S':
      record->unit_cost = stock->average_cost;
      record->unit_labour = stock->average_labour;
      record->unit_overhead = stock->average_overhead;
      record->unit_outwork = stock->average_subcontract;
      break;
    default:
      record->unit_cost = stock->current_cost;
      record->unit_labour = stock->current_labour;
      record->unit_overhead = stock->current_overhead;
      record->unit_outwork = stock->current_subcontract;
      break;
  }
}

// Leaves the values in the shared stock_settings, where the project lists below and QueueIssue's
// PostStockMovement pick them up. It must run again whenever the quantity changes. Each element is
// rounded by itself.
void set_movement_costs(const stque_rec& record, double quantity) {
  const int value_dec = stock_settings.value_dec;
  stock_settings.move_value = vemoround(quantity * record.unit_cost, value_dec, 0);
  stock_settings.move_labour = vemoround(quantity * record.unit_labour, value_dec, 0);
  stock_settings.move_overhead = vemoround(quantity * record.unit_overhead, value_dec, 0);
  stock_settings.move_outwork = vemoround(quantity * record.unit_outwork, value_dec, 0);
}

}  // namespace

// Limits the quantity, prices it, receives a transfer, then writes the history and lowers the
// stock. The result may be less than asked, and 0 means nothing was issued.
double IssueWithoutQueues(const char* letter, const char* module, int stock_handle, stock_rec* stock,
                          double quantity, const char* date, const char* reference, const char* history_type,
                          const char* narrative, const char* time_text, int* abort_flag, const char* project,
                          const char* account) {
  // The fields are filled by position. The narrative goes in as the destination, because for T and
  // N it holds the warehouse and product received into; memo and batch text stay empty.
  issue_call call{{letter[0], '\0'}, module, stock_handle, stock, date, account, reference ? reference : "",
                  history_type, narrative, "", "", time_text, abort_flag, project, StockQtyDecimals(stock), {}, {}};
  double q = vemoround(quantity, call.decimals, 0);
  const char l = call.letter[0];
  // Only these letters are cut to the stock in hand. With 5 in stock and 8 asked the difference is
  // -3, so the shortfall is reported and 5 are issued. Other letters pass with the full quantity,
  // which may take the stock below zero.
  if ((l == 'B' || l == 'D' || l == 'I' || l == 'J' || l == 'X') &&
      vemoround(stock->qty_in_stock - q, call.decimals, 0) < 0) {
    StockShortfall("issue_reduced", "issued_only", stock, stock->qty_in_stock, q, call.decimals);
    q = vemoround(stock->qty_in_stock, call.decimals, 0);
    // Nothing in stock (or less than nothing) issues nothing.
    if (q <= 0) return 0;
  }
  // A stand-alone record that only carries key and costs to the history. Six blanks take the place
  // of the sequence, as no queue record exists.
  stque_rec record{};
  std::snprintf(record.queue_key, sizeof record.queue_key, "%-22.22s%-6.6s",
                stock_key(stock->warehouse, stock->product).c_str(), "");
  unit_costs(stock, &record);
  set_movement_costs(record, q);
  SetIssueNarratives(call, narrative);
  if (IsTransfer(call)) {
    // The receipt comes before the history and stock update of the source, so a transfer that
    // receives nothing leaves the source without a movement.
    const double received = ReceiveTransfer(call, nullptr, nullptr, q);
    if (MasterOrDA0651() && abort_flag && *abort_flag) return 0;
    if (received <= 0) return 0;
    // The values were worked out for the full quantity. If 10 at 2.50 were to go and 8 arrived,
    // the value falls from 25 to 20, and the source is then lowered by 8 as well.
    if (received < q) set_movement_costs(record, received);
    q = received;
  }
  // The quantity is negative as stock leaves. The letter was made upper case for the call, so the
  // second set has to be named again with "x".
  WriteStockHistory(stock_key(stock->warehouse, stock->product).c_str(), date, call.reference.c_str(), history_type,
                    call.to_narrative.c_str(), -q, &record, CurrentIssue().second_set ? "x" : letter, stock,
                    time_text, nullptr, project);
  if (UpdateStockAfterIssue(call.letter, stock_handle, stock, date, -q, module, abort_flag, 0, project, 0) < 0) {
    if (!MasterOrDA0651()) ReportStockNotIssued(stock);
    return 0;
  }
  // The movement's value by cost element for the project postings, as a
  // queue layer's would be.
  if (IssueProjectElements(module, l)) {
    // Without a queue key only K gets project details, from the stock settings; J and W receive an
    // empty layer.
    const stquepr_rec layer = IssueProjectLayer(call, nullptr);
    AddMovementToLists(&layer, &stock_settings);
  }
  return q;
}
