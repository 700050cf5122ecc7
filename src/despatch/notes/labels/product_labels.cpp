// Product labels of despatch and ship notes.
#include "src/despatch/notes/labels/product_labels.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/language.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/labels/label_quantity.h"
#include "src/despatch/notes/fields/note_fields.h"
#include "src/common/screens/spool_tickover.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/pricing/units/unit_definitions.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Handed to spoolopn when the labels open a spool of their own; labels sent to the caller's spool
// do not use it.
constexpr int product_labels_label_spool_class = 21;
// The document kind that reopens the progress window as "printing_despatch" once the operator has
// answered; other kinds reopen it as "printing_shipnote".
constexpr int despatch_note_kind = 4;

// Takes the field as an array reference, so its length N reaches row_text with it; a plain char
// pointer does not match. The result owns its text and does not depend on the row afterwards.
template <std::size_t N>
std::string product_labels_text(const char (&field)[N]) {
  return std::string(row_text(field));
}

std::string product_labels_formatted(const char* format, int decimals, double value) {
  char out[64];
  std::snprintf(out, sizeof out, format, decimals, value);
  return out;
}

// "STWEIGHTDP", read on the first label of the run.
int product_labels_weight_decimals() {
  // The static keeps the first value for the life of the process, so a later change of the setting
  // is not seen here. The value decimals, by contrast, are asked for again on each call of
  // product_fields and trace_fields.
  static const int decimals = SysKeyInt("STWEIGHTDP", "10");
  return decimals;
}

// The order of the tests decides: the serial flag is looked at before batch tracing, so a
// serial-numbered product with batch flag 'B' or 'N' gets "sno_label_batch". The results are
// string literals, so product_labels can hold the pointer until endprint.
const char* label_layout(const stock_rec& stock, const stque_rec* queue) {
  if (!queue) return "no_trace_label";
  const char tracing = stock.batch_flag[0];
  if (stock.serial_flag[0] == 'S') return tracing == 'F' ? "sno_label_full" : "sno_label_batch";
  if (tracing == 'B') return "batch_trace_label";
  if (tracing == 'F') return "full_trace_label";
  return "no_trace_label";
}

// A flag other than N, B or F gives an empty text, so the field is still set, but blank.
const char* traceability_text(char tracing) {
  switch (tracing) {
    case 'N': return fmsg("no_tracking", 0);
    case 'B': return fmsg("batch_tracking", 0);
    case 'F': return fmsg("full_tracking", 0);
    default: return "";
  }
}

void product_fields(note_fields& fields, const stock_rec& stock, const opdet_rec* line) {
  const int value_decimals = SysKeyInt("STVALDEC", "10");
  fields.add("product", product_labels_text(stock.product));
  fields.add("alpha_code", product_labels_text(stock.alpha_code));
  fields.add("short_desc", product_labels_text(stock.description));
  // The trailing 1 is the element number: the text goes to the first element of an array field,
  // unlike the fields around it.
  fields.add("long_desc", product_labels_text(stock.long_description), 1);
  // Without an order line the three groups are added as blanks rather than left out.
  fields.add("pgroup_a", line ? product_labels_text(line->analysis_a) : "");
  fields.add("pgroup_b", line ? product_labels_text(line->analysis_b) : "");
  fields.add("pgroup_c", line ? product_labels_text(line->analysis_c) : "");
  fields.add("unit_code", product_labels_text(stock.unit));
  fields.add("units", product_labels_text(stock.unit));
  fields.add("unit_desc", unit_description_text(1, product_labels_text(stock.unit).c_str()));
  const char digit = stock.qty_decimals[0];
  // A digit in the stock row wins: '3' gives "3". A blank or other character falls back to the
  // general quantity setting.
  fields.add("unit_dps", digit >= '0' && digit <= '9' ? std::string(1, digit) : SysKeyValue("STQTYDEC", "10"));
  fields.add("weight", product_labels_formatted("%-20.*f", product_labels_weight_decimals(), stock.weight));
  fields.add("low_weight", product_labels_formatted("%-20.*f", product_labels_weight_decimals(), stock.low_weight));
  // Dimensions are right-aligned where weights and money are left-aligned: 12.5 prints as 15
  // spaces and "12.50".
  fields.add("length", product_labels_formatted("%20.*f", 2, stock.dimensions[0]));
  fields.add("width", product_labels_formatted("%20.*f", 2, stock.dimensions[1]));
  fields.add("height", product_labels_formatted("%20.*f", 2, stock.dimensions[2]));
  fields.add("serial_numbered", fmsg(stock.serial_flag[0] == 'S' ? "serial_numbers" : "no_serial_numbers", 0));
  fields.add("traceability", traceability_text(stock.batch_flag[0]));
  fields.add("shelf_life", product_labels_formatted("%20.*f", 0, stock.shelf_life));
  fields.add("standard_cost", product_labels_formatted("%-20.*f", value_decimals, stock.average_cost));
  fields.add("standard_labour", product_labels_formatted("%-20.*f", value_decimals, stock.average_labour));
  fields.add("standard_ohead", product_labels_formatted("%-20.*f", value_decimals, stock.average_overhead));
  fields.add("standard_subcon", product_labels_formatted("%-20.*f", value_decimals, stock.average_subcontract));
  fields.add("standard_bin", product_labels_text(stock.stock_bin));
  fields.add("prefered_supplier", product_labels_text(stock.supplier_code));
  fields.add("price", product_labels_formatted("%-20.*f", value_decimals, stock.selling_price));
  fields.add("wholesale_price", product_labels_formatted("%-20.*f", value_decimals, stock.wholesale_value));
}

// The line fields order documents share, those the label form has, and the
// line's further product groups (DA0512).
void product_labels_line_fields(note_fields& fields, const opdet_rec* line, const opdet_xstruct* line_ext,
                 doc_stock_print_rec* line_stock) {
  // A zeroed row that stands in for a missing extension, so doc_line_print_fields is given a row
  // either way.
  static const opdet_xstruct no_extension{};
  // The shared line fields need both the line and its stock print record; with one of them null
  // they are skipped.
  if (line && line_stock)
    doc_line_print_fields(line, line_stock, fields.counter(), line_ext ? line_ext : &no_extension);
  // Here the groups are not added at all when the extension or the setting is missing, unlike
  // groups a to c, which are then blank or filled from the line.
  if (!line_ext || !UsingDA0512()) return;
  fields.add("pgroup_d", product_labels_text(line_ext->dtanald));
  fields.add("pgroup_e", product_labels_text(line_ext->dtanale));
  fields.add("pgroup_f", product_labels_text(line_ext->dtanalf));
}

void trace_fields(note_fields& fields, const stque_rec& queue) {
  const int value_decimals = SysKeyInt("STVALDEC", "10");
  const char inspected = queue.inspected[0];
  fields.add("serial_number", product_labels_text(queue.serial_no));
  fields.add("batch_number", product_labels_text(queue.batch));
  fields.add("received_date", product_labels_text(queue.date_received));
  fields.add("bin", product_labels_text(queue.bin));
  fields.add("lot_number", product_labels_text(queue.lot_no));
  fields.add("expiry_date", product_labels_text(queue.expiry_date));
  // Anything but 'y' or 'Y', a blank included, counts as uninspected.
  fields.add("inspected", fmsg(inspected == 'y' || inspected == 'Y' ? "inspected" : "uninspected", 0));
  fields.add("inspector", product_labels_text(queue.inspector));
  fields.add("inspection_date", product_labels_text(queue.inspection_date));
  fields.add("supplier", product_labels_text(queue.source));
  fields.add("coc_reference", product_labels_text(queue.certificate));
  fields.add("cost", product_labels_formatted("%-20.*f", value_decimals, queue.unit_cost));
  fields.add("labour_cost", product_labels_formatted("%-20.*f", value_decimals, queue.unit_labour));
  fields.add("overhead_cost", product_labels_formatted("%-20.*f", value_decimals, queue.unit_overhead));
  fields.add("subcontract_cost", product_labels_formatted("%-20.*f", value_decimals, queue.unit_outwork));
  // Material is what remains of the unit cost after its other parts: 10.00 less labour 2.00,
  // overhead 1.00 and outwork 0.50 leaves 6.50. Nothing holds it at zero, so parts adding up to
  // more than the cost give a negative figure.
  const double material = queue.unit_cost - queue.unit_labour - queue.unit_overhead - queue.unit_outwork;
  fields.add("material_cost", product_labels_formatted("%-20.*f", value_decimals, material));
}

void order_fields(note_fields& fields, const ophead_rec& header) {
  fields.add("sales_order", product_labels_text(header.order_no));
  fields.add("delivery_method", product_labels_text(header.delmeth_code));
  fields.add("carrier_code", product_labels_text(header.carrier_code));
  fields.add("picking_list", product_labels_text(header.picking_status));
}

// Asks the number of labels in the operator's language with the progress
// window out of the way, then puts both back.
int asked_count(const stock_rec& stock, const stque_rec* queue, const ophead_rec* header, int doc_kind,
                int language_switch, const char* language_override, const char* quantity, const char* unit) {
  // An empty override counts as none, the same as a null one.
  const bool override_given = language_override && *language_override;
  if (override_given || language_switch) restlang();
  close_spool_tickover();
  int count = 0;
  {
    // ask_label_quantity names its own application and leaves it set, so the state is saved before
    // the call and put back straight after it.
    char saved[APPSTATE_SIZE] = {};
    saveapp(saved);
    count = ask_label_quantity(&stock, header, queue, quantity, unit);
    restapp(saved);
  }
  open_spool_tickover(doc_kind == despatch_note_kind ? "printing_despatch" : "printing_shipnote");
  // The override goes before the order's language. With the flag alone, a missing header or a
  // blank language code leaves the language as restlang set it.
  if (override_given)
    chgelang(language_override);
  else if (language_switch && header && !product_labels_text(header->language_code).empty())
    chgelang(product_labels_text(header->language_code).c_str());
  return count;
}

}  // namespace

// The stock row is dereferenced without a test and must be given; the other row and print record
// pointers may be null, and their fields are then left out or blank.
void product_labels(const stock_rec* stock, const stque_rec* queue, const ophead_rec* header, const opdet_rec* line,
                    const opdet_xstruct* line_ext, doc_print_rec* document, doc_stock_print_rec* line_stock,
                    int doc_kind, int language_switch, const char* language_override, const char* quantity,
                    const char* unit, int spool_no, int spool_mode, int count) {
  // Exactly 0 asks the operator; a negative count is not asked about and ends the call at the next
  // test.
  if (count == 0)
    count = asked_count(*stock, queue, header, doc_kind, language_switch, language_override, quantity, unit);
  // Leaves before the application name or a spool is touched, so there is nothing to undo.
  if (count <= 0) return;
  // Restores the application on each way out from here, the return on a failed spool included.
  ScopedApp application("op", "product_labels");
  FILE* spool = spool_mode == product_label_own_spool ? nullptr : spool_stream(spool_no);
  int own_number = 0;
  // Fixed before spoolopn fills in the stream, so the end of the function still knows whether the
  // spool is its own to close.
  const bool own_spool = !spool;
  if (own_spool && spoolopn(product_labels_label_spool_class, getprog(), &spool, &own_number, "") != 0) return;
  const char* form = label_layout(*stock, queue);
  useprint(form, spool);
  // The shared fields that a form may or may not have are looked up on it.
  use_print_field(nullptr, form, 0, nullptr, nullptr);
  // Filled once before the loop, as these fields are the same on all copies; the loop adds just
  // the copy number and the total.
  note_fields fields;
  product_fields(fields, *stock, line);
  product_labels_line_fields(fields, line, line_ext, line_stock);
  if (queue) trace_fields(fields, *queue);
  if (header) order_fields(fields, *header);
  if (header && document) doc_header_print_fields(header, document, fields.counter(), nullptr, 0);
  fields.add("quantity", quantity ? quantity : "");
  fields.add("quantity_units", unit ? unit : "");
  for (long copy = 1; copy <= count; ++copy) {
    char number[24], total[24];
    // The precision pads with zeros: copy 3 prints as "0000000003". The format reads a long, which
    // is why the counter is one and the total is cast.
    std::snprintf(number, sizeof number, "%-10.10ld", copy);
    std::snprintf(total, sizeof total, "%-10.10ld", static_cast<long>(count));
    fields.add("label_number", number);
    fields.add("total_labels", total);
    fields.print("main");
  }
  endprint(form);
  // Comes after endprint, which ends the form on this stream. A spool passed in by number stays
  // open for the caller.
  if (own_spool) spoolcl(spool, own_number);
}
