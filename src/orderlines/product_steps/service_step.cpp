// The first step of a service line.
#include "src/orderlines/product_steps/service_step.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/lines/oi_line_units.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/contracts/line_contract_fields.h"
#include "src/orderlines/product_steps/line_defaults.h"
#include "src/orderlines/product_steps/line_item_taxes.h"
#include "src/orderlines/product_steps/line_tax_operation.h"
#include "src/orderlines/stock/stock_error.h"

namespace {

// The service row of the line's product with its extension; false after
// the read error was shown.
bool read_service(const order_ctx* order, const opdet_rec& line, opserv_rec* service, opserv_xstruct* extension) {
  char key[121];
  // The key is the product blank-filled and cut to 20 characters, so "ABC" is read as "ABC" and 17
  // blanks; the precision also keeps the copy from reading past the product's 20 characters.
  std::snprintf(key, sizeof key, "%-20.20s", line.product);
  service_tax_extensions_select();
  if (readx(opserv_file, order->files->opserv, "D", 1, key, 0, service, extension, 0, sizeof *service,
            sizeof *extension))
    return true;
  // The status is copied out of the global before the message is shown, so the message reports
  // this read and not a later one.
  const int status = *Geterrcode();
  stock_read_error(status);
  return false;
}

// Gathers the extension's tax fields in the form the fiscal code, tax value and regional text
// defaults share, so the three calls in take_service work from the same values.
line_item_tax_source service_tax_source(const opserv_xstruct& ext) {
  return {ext.excise_type, ext.use_type, {ext.svanald, ext.svanale, ext.svanalf}, ext.assess_value};
}

// Overwrites the line's texts, codes, unit and prices from the service, so it may run only when
// line_takes_defaults says so. The VAT defaults come first and the currency step last.
void take_service(order_ctx* order, line_ctx* line, const opserv_rec& service, const opserv_xstruct& extension) {
  opdet_rec& l = line->line;
  line_vat_defaults(order, line, service.tax_class, service.vat_ind[0], true);
  line_fiscal_codes_default(order, line, service_tax_source(extension));
  line_tax_value_default(order, line, service_tax_source(extension));
  // The decimals of an earlier product are dropped; if they are still blank at the end of
  // service_line_checks, the currency's value_decimals take their place.
  l.qty_dec[0] = ' ';
  l.qty_dec[1] = '\0';
  line_item_defaults(order, line,
                     {service.description, service.description2, service.unit,
                      {service.analysis_a, service.analysis_b, service.analysis_c}});
  line_regional_texts_default(line, service_tax_source(extension));
  set_row_text(l.unit, fit_text(service.unit, 6));
  set_row_text(l.disc_code, fit_text(service.disc_code, 4));
  set_row_text(l.nl_cat, fit_text(service.nl_cat, 3));
  if (RBInstalled()) contracted_default(line, l.product, order->mode);
  // List and net price both start from the service's price. Prices and cost must be in the line
  // before line_prices_to_order_currency runs, as storing them afterwards would undo its work.
  l.net_price = l.list_price = service.price;
  l.cost = service.cost;
  line_prices_to_order_currency(order, line, true);
}

// The row's secondary display fields: the long text, and the serial
// indicator of a product line that became a service line.
void clear_row_indicators(const line_ctx& line) {
  putarray(oi_line_form(), "description2", line.row, "", 0);
  if (line.reading == -1 && line.summary.line_type[0] == opdet_line_type::stock)
    putarray(oi_line_form(), "serial_ind", line.row, "", 0);
}

}  // namespace

// Each failed check returns 0 at once, and what was stored before it stays in the line and the
// work area. The service row is read first because the unit, the defaults and the weight come from
// it.
int service_line_checks(order_ctx* order, line_ctx* line, stock_context* work) {
  line->unit_details = 0;
  opserv_rec service{};
  opserv_xstruct extension{};
  if (!read_service(order, line->line, &service, &extension)) return 0;
  item_tax_operations tax_operations{};
  if (!service_item_tax_operations(line->line.product, &tax_operations)) return 0;
  // Seven bytes are written: the unit filled to six characters and its terminator. The unit goes
  // to the item text and the work area even when the line keeps its own values.
  char* item_unit = line->item_text + item_unit_offset;
  std::snprintf(item_unit, 7, "%-6.6s", service.unit);
  std::snprintf(work->row.unit, sizeof work->row.unit, "%-6.6s", service.unit);

  if (!line_price_list_ok(order, line)) return 0;
  opdet_rec& l = line->line;
  // A line that does not take defaults keeps its texts, unit and prices; only its decimals are
  // worked out again.
  if (line_takes_defaults(line)) {
    take_service(order, line, service, extension);
    line_tax_codes_default(line, tax_operations);
    if (!oi_line_units(order, line, work)) return 0;
    l.weight = service.weight;
    // Bin and serial indicator are blanked so that values of a former stock product do not stay on
    // a service line.
    set_row_text(l.bin, std::string(10, ' '));
    set_row_text(l.serial_ind, " ");
    set_row_text(l.load_mark, "L");
  } else {
    oi_line_decimals(order, line);
  }
  if (!line_short_check(order, line, work)) return 0;
  clear_row_indicators(*line);
  if (!line_tax_operation_step(order, line)) return 0;

  currency_ctx& currency = *order->currency;
  // Blank decimals fall back to the currency's: with value_decimals 2 the text becomes "2", which
  // is turned back into the number 2 below.
  if (blank_text(l.qty_dec, 1)) std::snprintf(l.qty_dec, sizeof l.qty_dec, "%1d", currency.value_decimals);
  if (blank_text(l.unit_qty_dec, 1))
    std::snprintf(l.unit_qty_dec, sizeof l.unit_qty_dec, "%1d", currency.value_decimals);
  // This must follow the blank tests, since a blank would give ' ' - '0' = -16. Only the first
  // character counts, so decimals are a single digit.
  currency.qty_decimals = l.qty_dec[0] - '0';
  currency.qty2_decimals = l.unit_qty_dec[0] - '0';
  // The formats are built last, when both quantity decimals of this line are in the currency
  // context.
  oi_value_formats(&currency);
  return 1;
}

// Turns the 0 of a failed check into the -1 a column step answers with.
int linestep_service(order_ctx* order, line_ctx* line, stock_context* work) {
  return service_line_checks(order, line, work) ? 1 : -1;
}
