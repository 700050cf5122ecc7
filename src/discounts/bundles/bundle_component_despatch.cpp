// The despatch of one component line of a bundle.
#include "src/discounts/bundles/bundle_component_despatch.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/stock_deferral.h"
#include "src/common/lines/line_discount_pct.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/cost_by_elements.h"
#include "src/discounts/prices/last_prices.h"
#include "src/stock/queues/stock_questions.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/pricing/costing/cost_prices.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/salesledger/customer_read.h"
#include "src/pricing/costing/cost_of_sales.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int stock_instance = 2;

bool same_amount(double a, double b) { return std::fabs(a - b) < 0.000001; }

// The product's stock row on instance 2: a plain read, or with lock; a
// missing row ends the run.
stock_rec bundle_despatch_component_stock(const opdet_rec& line, const bundle_despatch_args& args) {
  char key[121] = {};
  set_stock_key(key, line.warehouse, line.product);
  stock_rec stock{};
  const int handle = FileHandle(stock_file, stock_instance);
  if (!args.lock_stock || DeferStockUpdates()) {
    if (ARead(handle, readmode::exact, key, 1, lockflag::none, &stock, sizeof stock) < 0) stock_error_exit(-2);
  } else if (!oi_lock_stock(handle, &stock, key, 0)) {
    stock_error_exit(-2);
  }
  return stock;
}

// The cost per stock unit of what left: the weighted average cost
// ("OPWTCOST") or the cost of the elements of "OPCOSBRK" per unit issued.
double issue_unit_cost(const stock_rec& stock, double issued) {
  if (SysKeyYes("OPWTCOST", "10")) return stock.average_cost;
  const std::string elements = SysKeyValue("OPCOSBRK", "10");
  return issued != 0 ? cost_by_elements(elements.c_str()) / issued : 0;
}

// The warehouse's cost rate and the stock history's cost of sales, as the
// transfer costing wants them (DA0398).
struct transfer_costing {
  exchange_rate_block rate{};
  currency_conversion record{};
  opwhlup_rec lookup{};
};

void transfer_costing_start(transfer_costing& t, const opdet_rec& line, const stock_rec& stock,
                            const bundle_despatch_args& args) {
  const std::string base = SysKeyValue("BASECURR", "10"), type = SysKeyValue("SLCURRTYPE", "10"),
                    year = SysKeyValue("SLYEAR", "10"), period = SysKeyValue("SLPERIOD", "10");
  const int local = SysKeyInt("LOCALDEC", "10");
  t.rate.rate = 1;
  t.rate.currency_operator[0] = '*';
  t.rate.decimals = local;
  t.record.exchange_rate1 = 1;
  std::strcpy(t.record.operator1, "*");
  t.record.source_decimals = t.record.target_decimals = local;
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string warehouse = field_text(line.warehouse, 2), product(line.product, strnlen(line.product, 20));
  warehouse_cost_rate(warehouse.c_str(), base.c_str(), args.currency_code, &t.rate, year.c_str(), type.c_str(),
                      period.c_str(), Getsysdate(), &t.lookup, nullptr, nullptr, 0, nullptr, &t.record);
  OPStockHistoryCOS(product.c_str(), warehouse.c_str(), nullptr, &t.lookup, &stock, order_cost_date(args.header),
                    args.currency_code, 0, 0);
}

double transfer_unit_cost(transfer_costing& t, double unit, const bundle_despatch_args& args) {
  const int value_decimals = SysKeyInt("STVALDEC", "10");
  double cost = unit;
  if (SysKeyYes("OPTRCOST", "10")) {
    cost = stock_history_cos.transfer_price;
    if (cost == 0) {
      const int decimals = UsingDA0659() ? currency_decimals(args.currency_code) : value_decimals;
      cost = apply_percentage(&t.rate, unit, stock_history_cos.fallback_value, 1, 0, 1, decimals);
    }
  }
  return cost_currency_convert(&t.rate, cost, 0, 0, 1, value_decimals, &t.record);
}

// The cost in the customer's currency, without transfer costing.
double customer_unit_cost(double unit, const bundle_despatch_args& args) {
  const int value_decimals = SysKeyInt("STVALDEC", "10");
  unit = vemoround(unit, value_decimals, 0);
  if (!args.currency_code[0] || args.currency_code[0] == ' ') return unit;
  if (UsingDA0659()) return currency_unconvert(unit, &current_conversion, -2);
  const double rate = args.rate.rate != 0 ? args.rate.rate : 1;
  return vemoround(args.rate.currency_operator[0] == '/' ? unit * rate : unit / rate, value_decimals, 0);
}

// Issues the component's despatched stock-unit quantity from the queues;
// false when it fell short and nobody can be asked for the rest (the open
// document then fails), or when the issue lost the document's transaction
// (args.transaction_lost), or when the document's transaction failed; false
// too, with nothing told, when the issue put a question off (its caller
// runs the document again with the answer).
bool issue_stock(opdet_rec& line, stock_rec& stock, bundle_despatch_args& args, double* unit_cost) {
  const int handle = FileHandle(stock_file, stock_instance);
  transfer_costing transfer;
  if (UsingDA0398()) transfer_costing_start(transfer, line, stock, args);
  const std::string key(line.order_no, opdet_key_length);
  char date_entered[sizeof args.header->date_entered];  // on the memo rows
  std::snprintf(date_entered, sizeof date_entered, "%.9s", args.header->date_entered);
  const DespatchIssueTexts texts{
      key,
      args.history_type,
      args.description ? *args.description : field_text(args.header->address[0], sizeof args.header->address[0]),
      args.memo_text,
      date_entered,
      args.time_text,
      oi_line_project(key.c_str())};
  const bool in_document = dbi_in_transaction();
  const int put_off_before = StockQuestionsPutOff();
  const auto put_off = [&] { return StockQuestionsPutOff() != put_off_before; };
  int abort_flag = 0;
  bool short_fails = false;
  const double issued_total = line.qty_despatched <= 0 ? 0 : DespatchQueueIssue(
      handle, &stock, line.qty_despatched, args.header->date_despatched, args.header->customer, texts,
      SysKeyInt("STQTYDEC", "10"), &abort_flag, [&](double issued, double) {
        if (put_off()) return false;
        if (!args.with_operator) {
          // Nobody can be asked for the rest: the bundle's despatch fails,
          // and with it the document, so that what this component and those
          // before it issued does not stand without the bundle.
          if (in_document) document_failed(fmsg("must_fully_despatch", 0));
          short_fails = true;
          return false;
        }
        if (args.tell)
          args.tell(fmsg("must_fully_despatch", 0));
        else
          fpopmsg("must_fully_despatch", 0);
        short_fails = issued <= 0;
        return !short_fails;
      });
  if (put_off()) return false;
  if (MasterOrDA0651() && abort_flag) {
    // The issue met a row it could not have and rolled the document's
    // transaction back: a failed one takes its place, so that nothing
    // written after it stands and the document ends rolled back.
    args.transaction_lost = true;
    if (in_document) {
      if (!dbi_in_transaction() && dbi_beginx() < 0)
        aborterr(fmsg("transaction_not_begun", dbi_error_text(), nullptr));
      const std::string name = field_text(line.warehouse, 2) + field_text(line.product, 20);
      document_failed(fmsg("stock_in_use", name.c_str(), nullptr));
    }
    return false;
  }
  if (short_fails || (in_document && dbi_failedx())) return false;
  const double unit = issue_unit_cost(stock, issued_total);
  *unit_cost = UsingDA0398() ? transfer_unit_cost(transfer, unit, args) : customer_unit_cost(unit, args);
  return true;
}

}  // namespace

void bundle_despatch_rate(bundle_despatch_args* args) {
  std::memset(args->currency_code, 0, sizeof args->currency_code);
  slcust_rec customer{};
  if (!args->header || !customer_read(args->header->customer, &customer)) return;
  const std::string currency = field_text(customer.currency, sizeof customer.currency);
  if (currency.empty()) return;
  const std::string period = SysKeyValue("SLPERIOD", "11"), type = SysKeyValue("SLCURRTYPE", "10"),
                    year = SysKeyValue("SLYEAR", "10"), base = SysKeyValue("BASECURR", "10");
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  if (UsingDA0659()) {
    // Base as target: unconvert takes a base cost to the customer's currency.
    if (currency_convert_dated(base.c_str(), currency.c_str(), type.c_str(), year.c_str(), period.c_str(),
                               Getsysdate(), "", 1, 0) != 0)
      return;
  } else if (exchange_rate_read(base.c_str(), year.c_str(), currency.c_str(), type.c_str(), period.c_str(),
                                Getsysdate(), "") == -1) {
    if (args->tell)
      args->tell(fmsg("rate_missing", year.c_str(), currency.c_str(), type.c_str(), 0));
    else
      fpopmsg("rate_missing", year.c_str(), currency.c_str(), type.c_str(), 0);
    return;
  } else {
    args->rate = current_rate;
  }
  std::snprintf(args->currency_code, sizeof args->currency_code, "%s", currency.c_str());
}

double bundle_component_despatch(opdet_rec* component, int handle, bundle_despatch_args* args, double per_bundle,
                                 double change, bool short_fall, int* result) {
  opdet_rec line = *component;
  bundle_line_quantity_add(line, &line.unit_qty_despatched, &line.qty_despatched, per_bundle * change);
  line.order_line_status[0] = short_fall || same_amount(line.unit_qty_despatched, line.unit_qty_ordered) ? 'D' : 'P';
  const int value_decimals = SysKeyInt("STVALDEC", "10");
  if (line.line_type[0] == 'P') {
    stock_rec stock = bundle_despatch_component_stock(line, *args);
    double unit_cost = 0;
    const bool issued = issue_stock(line, stock, *args, &unit_cost);
    if (args->lock_stock && !DeferStockUpdates()) dbi_unlock(FileHandle(stock_file, stock_instance), 0);
    if (!issued) {
      *result = 0;
      dbi_unlock(handle, 0);
      return 0;
    }
    line.cost = unit_cost;
  }
  std::memcpy(line.dt_vehicle_ref, args->header->vehicle_ref, 10);
  const char op[2] = {line.conv_operator[0] ? line.conv_operator[0] : '*', '\0'};
  line.unit_cost = factor_convert_b(line.cost, value_decimals, line.conv_factor == 0 ? 1 : line.conv_factor, op);
  line_discount_pct(&line);
  const bool rewritten = row_changed(ARewrite(handle, &line, sizeof line, 0), "component line");
  dbi_unlock(handle, 0);
  if (!rewritten) {
    *result = 0;
    return 0;
  }
  *component = line;
  last_price_update(*args->header, line);
  if (args->lp_header) args->lp_header->lp_flags = lp_basis_4(args->lp_header->lp_flags);
  double value = 0;
  line_value_tax(&value, line.unit_qty_despatched, line.unit_net_price, component, value_decimals, nullptr,
                 args->lp_header, nullptr);
  return value;
}
