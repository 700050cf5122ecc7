// The fields of a batch or serial-number line of an invoice, and the
// quantity texts of a batch.
#include <cstdio>
#include <cstring>
#include <string>

#include "src/pricing/units/quantity_rounding.h"
#include "src/common/screens/form_field_checks.h"
#include "src/invoicing/print/print_field_sets.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Builds the fields of one batch or serial line in a single static list that all the builders here
// share. A caller starts with batch_line_fields or batch_line_fields_serials, both of which
// restart the list through common_fields, and may then append with batch_line_field_add. Each
// returns the list's current count, which the print call needs, so a count taken before an append
// is out of date.
print_fields& batch_list() {
  static print_fields list;
  return list;
}

// Fields 1 to 9 of a batch line.
void common_fields(invoice_run& run, print_fields& f, const stque_rec& queue, const char* qty_text,
                   const char* unit_text) {
  f.restart();
  f.add("batch_wh", column(run.line.warehouse));
  f.add("batch_prod", column(run.line.product));
  f.add("batch_qty", qty_text);
  f.add("batch_bin", column(queue.bin));
  f.add("batch_no", column(queue.batch));
  f.add("batch_lot", column(queue.lot_no));
  f.add("batch_serind", column(run.line.serial_ind));
  f.add("batch_coc", column(queue.certificate));
  f.add("batch_unit", unit_text);
}

}  // namespace

int batch_line_fields(invoice_run& run, const stque_rec& queue, const char* qty_text, const char* unit_text) {
  print_fields& f = batch_list();
  common_fields(run, f, queue, qty_text, unit_text);
  f.add("batch_serial", column(queue.serial_no));
  // With da0467_on the expiry is left to bind_batch, which adds it only for products with a shelf
  // life; adding it here too would bind the field twice.
  if (!run.da0467_on && print_field_exists("print_form3", "batch_expiry") == -1)
    f.add("batch_expiry", column(queue.expiry_date));
  return f.count();
}

int batch_line_fields_serials(invoice_run& run, const stque_rec& queue, const char* qty_text, const char* unit_text,
                              const char (*serials)[22], int count) {
  print_fields& f = batch_list();
  common_fields(run, f, queue, qty_text, unit_text);
  // Elements count from 1, so serials[0] becomes element 1 of the array field.
  for (int i = 0; i < count; ++i) f.add("batch_serial_c", column(serials[i], 22), i + 1);
  return f.count();
}

int batch_line_field_add(const char* field, const std::string& text) {
  print_fields& f = batch_list();
  f.add(field, text);
  return f.count();
}

void batch_qty_texts(const stock_rec& stock, const stmem_rec& memo, char* qty_text, int qty_size, char* unit_text,
                     int unit_size, const char* qty_format, int multi_unit, int decimals) {
  const std::string alt_unit = trim_right(column(stock.selling_unit));
  // The selling unit needs a negative multi_unit, a non-blank unit and a non-zero factor, which
  // also guards the division. A quantity of 25 with factor 10 goes into the rounding as 2.5;
  // otherwise 25 prints unrounded in the stock unit.
  if (multi_unit < 0 && !alt_unit.empty() && stock.selling_factor != 0) {
    std::snprintf(qty_text, qty_size, qty_format, round_up_to_decimals(memo.quantity / stock.selling_factor, decimals));
    std::snprintf(unit_text, unit_size, "%-6.6s", column(stock.selling_unit).c_str());
    return;
  }
  std::snprintf(qty_text, qty_size, qty_format, memo.quantity);
  std::snprintf(unit_text, unit_size, "%-6.6s", column(stock.unit).c_str());
}
