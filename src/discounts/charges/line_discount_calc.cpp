// The discount step of an order line: its "DISC" charges from the charge
// engine, summed and taken off the line's net prices.
#include "src/discounts/charges/line_discount_calc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/charges/calculation/charge_calculation.h"
#include "src/charges/engine_memory.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "platform/core/values/strings.h"
#include "src/cyclor/oi/order_context.h"
#include "src/charges/charge_table_reads.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"
#include "src/discounts/charges/manual_disc_schemes.h"
#include "src/discounts/charges/manual_discount_window.h"
#include "src/discounts/charges/disc_recalc.h"
#include "src/orderlines/line_keys.h"
#include "src/pricing/periods/periods.h"
#include "src/orderlines/upper_calls.h"

namespace {

// The line list kept between calls for the same line, and whether the next
// call must create it afresh.
LinkedList* line_list = nullptr;
bool create_list = true;

// The discounts of the line in entry, accepted with F9 while its row had
// no transaction open: they wait for the line's store, so that they are
// written in the row's transaction with the line, or not at all.
struct entry_discounts {
  int entries = 0;  // the line entries open, one inside another
  bool kept = false;
  std::string line_key;
  std::vector<cgrepos_rec> rows;
};

entry_discounts& in_entry() {
  static entry_discounts discounts;
  return discounts;
}

void forget_kept() {
  entry_discounts& entry = in_entry();
  entry.kept = false;
  entry.line_key.clear();
  entry.rows.clear();
}

bool kept_for(const char* entity_key) {
  const entry_discounts& entry = in_entry();
  return entry.kept && trimmed_right(entry.line_key) == trimmed_right(entity_key ? entity_key : "");
}

void keep_for_store(LinkedList* list, const std::string& line_key) {
  entry_discounts& entry = in_entry();
  forget_kept();
  entry.kept = true;
  entry.line_key = line_key;
  CGRepListEach(list, 0, "", [&](const cgrepos_rec& row) {
    entry.rows.push_back(row);
    return true;
  });
}

// F9: the discounts replace the line's stored ones - at once inside a
// transaction already open or outside a line entry, otherwise kept for the
// line's store. False when they could not be stored (reported, the open
// document failed).
bool accept_discounts(LinkedList* list, LinkedList* classes, const std::string& line_key) {
  if (in_entry().entries > 0 && !dbi_in_transaction()) {
    keep_for_store(list, line_key);
    return true;
  }
  return CGRepCopyToMaster(list, 'Y', classes, "OPORD", line_key.c_str(), 0) >= 0 ||
         document_failed("the discounts of line " + trimmed_right(line_key) + " could not be stored");
}

bool same(double a, double b, int decimals) { return vemoround(a, decimals, 0) == vemoround(b, decimals, 0); }

// The entity list of a line: the line and its order header, each with a copy
// of its row.
void add_entity(LinkedList* entities, const char* table, const char* key, const void* row, std::size_t size) {
  cg_entity_rec entry{};
  CGEntityEntry(&entry, table, key);
  entry.row = static_cast<char*>(CGAlloc(static_cast<int>(size), 1));
  std::memcpy(entry.row, row, size);
  CGAddEntity(entities, &entry);
}

// Pricing-unit quantity: with "OPPLPRICE" the selling quantity by the line's
// price-unit factor ("/" multiplies, anything else divides).
double pricing_quantity(const order_ctx* order, const opdet_rec& line, double selling) {
  if (order->list_unit_price != 1) return selling;
  const double factor = line.alt_conv_factor;
  if (line.alt_conv_operator[0] == '/') return selling * factor;
  return factor != 0 ? selling / factor : 0;
}

// The lists of one call freed; the line list too unless F8 keeps it for
// the next call.
void release_lists(LinkedList* classes, LinkedList* entities, LinkedList* schemes) {
  if (*Getfnkey() != fkey::f8) {
    CGFreeRepList(line_list);
    line_list = nullptr;
    create_list = true;
  }
  CGFreeClassList(classes);
  CGFreeEntityList(entities);
  CGFreeSchemeList(schemes);
}

}  // namespace

void discount_year_text(char (&year)[5], const char* year_text) {
  const int full = full_year(std::atoi(year_text ? year_text : "")) % 10000;
  std::snprintf(year, sizeof year, "%4d", full < 0 ? 0 : full);
}

bool keep_stored_discounts(LinkedList* repository, LinkedList* classes, const char* entity_key) {
  CGClearRepList(repository);
  if (kept_for(entity_key)) {
    for (const cgrepos_rec& row : in_entry().rows) (void)list_try_write(repository, &row);  // a list of unique keys
    return true;
  }
  const int failed_before = cg_failed_read_count();
  (void)CGRepLoadList(repository, 'Y', classes, "OPORD", entity_key);  // failed reads are counted
  return cg_failed_read_count() == failed_before ||
         document_failed(std::string("the stored discounts of ") + trimmed_right(entity_key) + " could not be read");
}

double discount_list_total(LinkedList* repository, int decimals) {
  double total = 0;
  CGRepListEach(repository, 0, "", [&](const cgrepos_rec& row) {
    total += vemoround(row.trancurrval, decimals, 0);
    return true;
  });
  return total;
}

int line_unchanged(const opdet_rec* line, int price_decimals, int quantity_decimals) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%.14s", line->order_no);
  opdet_rec stored{};
  if (!FileRead(opdet_file, 2, "D", 1, key, 0, &stored, 0)) return -1;
  const bool unchanged = std::memcmp(stored.product, line->product, 20) == 0 &&
                         std::memcmp(stored.warehouse, line->warehouse, 2) == 0 &&
                         std::strncmp(stored.unit, line->unit, sizeof stored.unit) == 0 &&
                         same(stored.qty_ordered, line->qty_ordered, quantity_decimals) &&
                         same(stored.qty_despatched, line->qty_despatched, quantity_decimals) &&
                         same(stored.list_price, line->list_price, price_decimals);
  return unchanged ? 0 : -1;
}

bool line_discount_calc(order_ctx* order, line_ctx* context) {
  opdet_rec& line = context->line;
  const currency_ctx& currency = *order->currency;
  const int price_decimals = currency.stock_value_decimals;
  LinkedList* classes = CGCreateClassList();
  CGAddClass(classes, "DISC");
  char year[5];
  discount_year_text(year, currency.sl_year);

  const bool new_line = opdet_lineno(line) == 0;
  bool changed = true;
  if (new_line) {
    disc_recalc_switch(0);
    const int number = std::atoi(next_line_key(order->header->order_no) + 10);
    opdet_set_key(line, row_text(order->header->order_no), number);
    context->last_line = number - 1;
  } else {
    changed = line_unchanged(&line, price_decimals, currency.stock_qty_decimals) != 0;
    disc_recalc_switch(changed ? 0 : 1);
  }
  const std::string line_key(line.order_no, 14);
  if (create_list) {
    line_list = CGCreateRepList();
    create_list = false;
    // Stored discounts read in part would price the line, and could be
    // stored back, without the rest.
    if (!new_line && !keep_stored_discounts(line_list, classes, line_key.c_str())) {
      CGFreeRepList(line_list);
      line_list = nullptr;
      create_list = true;
      CGFreeClassList(classes);
      return false;  // the prices stay
    }
  }

  LinkedList* schemes = CGCreateSchemeList();
  LinkedList* entities = CGCreateEntityList();
  line.abs_discount[0] = ' ';
  add_entity(entities, "sop_order_detail", line_key.c_str(), &line, sizeof line);
  add_entity(entities, "sop_order_header", order->header->order_no, order->header, sizeof *order->header);

  const bool f8 = *Getgotkey() == fkey::f8;
  int held = 0;
  CGRepListEach(line_list, 0, "", [&](const cgrepos_rec&) { return ++held, false; });
  const bool manual = *Getfnkey() == fkey::f4;
  if (manual) {
    const double goods = order->totals ? order->totals->net_value - order->header->order_discount : 0;
    manual_discount_window(order->header, &line, line_list, order->mode, goods, "L", 1);
  } else if ((!changed || held) && !f8) {
    manual_disc_schemes(line_list, schemes);
  } else {
    CGFreeSchemeList(schemes);
    schemes = CGBuildSchemeList("op_order_entry", classes);
    if (!schemes) schemes = CGCreateSchemeList();
    disc_recalc_switch(0);
  }
  const bool switch_off = disc_recalc_switch(-1) == 0;
  if (!manual && (switch_off || f8) && (new_line || changed || switch_off || f8)) {
    CGClearRepList(line_list);
    const std::string date = trimmed_right(row_text(order->header->price_date));
    const std::string customer = trimmed_right(row_text(order->header->customer));
    const std::string order_no = trimmed_right(row_text(order->header->order_no));
    const std::string transaction_currency =
        order->customer ? trimmed_right(row_text(order->customer->currency)) : std::string();
    if (CGChargeCalculation((order->mode & order_mode::direct_invoice) ? "op_invoice_entry" : "op_order_entry",
                            "sop_order_detail", "OPORD", entities, classes, schemes, line_list, date.c_str(), year,
                            currency.sl_period, currency.sl_curr_type, 0, customer.c_str(), order_no.c_str(),
                            line_key.c_str(), "L", currency.base_currency,
                            transaction_currency.c_str()) == cg_calculation_failed &&
        !keep_stored_discounts(line_list, classes, line_key.c_str())) {
      disc_recalc_switch(1);
      release_lists(classes, entities, schemes);
      return false;  // the prices stay; nothing is stored over the rows not read
    }
    disc_recalc_switch(1);
  }

  // F9 takes them before the prices change, so that a line whose
  // discounts could not be stored keeps the prices it had.
  if (*Getfnkey() == fkey::accept && !accept_discounts(line_list, classes, line_key)) {
    release_lists(classes, entities, schemes);
    return false;
  }

  const double discount = discount_list_total(line_list, price_decimals);
  const bool invoicing = (order->mode & order_mode::direct_invoice) != 0;
  const double selling = invoicing ? line.unit_qty_despatched : line.unit_qty_ordered;
  const double stock_qty = invoicing ? line.qty_despatched : line.qty_ordered;
  const double pricing = pricing_quantity(order, line, selling);
  // A quantity of 0 takes no share of the discount: the prices stay.
  auto per_unit = [&](double quantity) { return quantity != 0 ? discount / quantity : 0; };
  line.net_price = vemoround(vemoround(line.net_price - per_unit(stock_qty), price_decimals, 0),
                             currency.value_decimals, 0);
  price_text_block& texts = line_price_texts(*context);
  if (line.net_price != 0) {
    line.unit_net_price = vemoround(line.unit_net_price - per_unit(selling), price_decimals, 0);
    const double pricing_net = pricing != 0 ? line.unit_net_price * selling / pricing : line.unit_net_price;
    std::snprintf(texts.list_group[1], sizeof texts.list_group[1], "%.*f", price_decimals,
                  vemoround(pricing_net, price_decimals, 0));
    std::snprintf(texts.list_group[0], sizeof texts.list_group[0], "%.*f", price_decimals, per_unit(pricing));
  } else {
    line.unit_net_price = 0;
    std::snprintf(texts.list_group[1], sizeof texts.list_group[1], "%.*f", price_decimals, 0.0);
    std::snprintf(texts.list_group[0], sizeof texts.list_group[0], "%.*f", price_decimals, line.list_price);
  }

  line.abs_discount[0] = 'Y';
  release_lists(classes, entities, schemes);
  return true;
}

void line_discounts_entry_begin() {
  forget_kept();
  ++in_entry().entries;
}

void line_discounts_entry_end() {
  --in_entry().entries;
  forget_kept();
}

bool line_discounts_store() {
  if (!in_entry().kept) return true;
  const std::string key = in_entry().line_key;
  LinkedList* classes = CGCreateClassList();
  CGAddClass(classes, "DISC");
  LinkedList* list = CGCreateRepList();
  for (const cgrepos_rec& row : in_entry().rows) (void)list_try_write(list, &row);  // a list of unique keys
  const bool stored = CGRepCopyToMaster(list, 'Y', classes, "OPORD", key.c_str(), 0) >= 0 ||
                      document_failed("the discounts of line " + trimmed_right(key) + " could not be stored");
  CGFreeRepList(list);
  CGFreeClassList(classes);
  return stored;
}

namespace {
// Provided to the order lines: the discounts of a line's entry begun; the discounts
// of a line's entry ended; the discounts of a line stored; the discounts of a
// line.
[[maybe_unused]] const bool line_discounts_entry_begin_provided_to_orderlines =
    orderlines_upper_calls().line_discounts_entry_begin.provide(line_discounts_entry_begin) &&
    orderlines_upper_calls().line_discounts_entry_end.provide(line_discounts_entry_end) &&
    orderlines_upper_calls().line_discounts_store.provide(line_discounts_store) &&
    orderlines_upper_calls().line_discount_calc.provide(line_discount_calc);
}  // namespace
