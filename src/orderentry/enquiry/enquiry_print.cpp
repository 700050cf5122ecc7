// The order enquiry's print of one order.
#include "src/orderentry/enquiry/enquiry_print.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/lines/line_texts.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/common/xtext/xtext_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/enquiry/enquiry_currency_view.h"
#include "src/orderentry/enquiry/enquiry_header.h"
#include "src/orderentry/enquiry/enquiry_line_page.h"
#include "src/orderentry/enquiry/enquiry_totals.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/queues/line_lots.h"

namespace {

// Prints one order to a spool file in two forms: the header blocks and line headings on
// "print_form", then the texts and lines on "print_details". enquiry_print_order drives it, and
// every block is filled through enquiry_print_fields, which gathers named values and hands them to
// print_block together. Feature switches decide which fields are filled and which extra rows
// follow a line. The order header and totals come from the enquiry_run, which must be loaded
// beforehand; the lines, texts and lots are read while printing.
constexpr int original_header_instance = 2;

// The text types of an order's header texts, invoice texts and line texts.
constexpr int order_header_texts = 5;
constexpr int order_invoice_texts = 6;
constexpr int order_line_texts = 7;

std::string enquiry_print_formatted(const char* format, double value) {
  char text[48];
  // A result longer than 47 characters is cut, not written past the buffer.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The code as its two-character field holds it, trailing blanks and all.
bool printed_code(const char* code) {
  // Trimming lets "d " match "d". The comparison is case-sensitive, so "D" is not printed, while a
  // blank code is.
  const std::string kind = trimmed_right(code);
  return kind.empty() || kind == "d" || kind == "di" || kind == "ds";
}

// The stored text lines of an owner (an order, a line) of the text type;
// with codes_tested only those with a printed code. Each line that is not
// blank prints the block with the field.
void print_texts(int type, const char* owner, bool codes_tested, const char* block, const char* field) {
  // The list is created before loading and freed after the loop, which has no early return, so its
  // rows are released on every path. Numbering starts at 1, and a failed list read ends the loop
  // early.
  LinkedList list;
  xtext_list_create(&list);
  xtext_load(type, &list, owner, nullptr);
  xtext_line line{};
  for (int number = 1; number <= list.record_count && list_read_nth_seq(&list, number, &line); ++number)
    if ((!codes_tested || printed_code(line.print_code)) && !blank_field(line.text))
      enquiry_print_fields().add(field, line.text).print(block);
  list_free(&list);
}

std::string transaction_code_text(int number, const char* code) {
  // With the switch off the field is still added, but empty. Otherwise the narrative type is "01"
  // plus the number, so code 2 is looked up under "012".
  if (!UsingDA0431()) return "";
  char type[16];
  std::snprintf(type, sizeof type, "01%d", number);
  return narrative_description(type, code);
}

void print_header_blocks(const enquiry_run& run) {
  const ophead_rec& h = run.header;
  const enquiry_totals& t = run.totals;
  const char status = h.status[0];
  // This is a plain character comparison: blank and '0' to '6' give the required date, '7' up to
  // 'P' the despatched date, and 'Q' onwards the required date again.
  const bool required = status < '7' || status >= 'Q';
  enquiry_print_fields()
      .add("date", Getsyspdate())
      .add("time", Getsystime())
      .add("order_number", field_text(h.order_no))
      .add("address_1", field_text(h.address[0]))
      .add("date_received", field_text(h.date_received))
      .add("address_2", field_text(h.address[1]))
      .add("tranco1", field_text(h.tran_code1))
      .add("tranco2", field_text(h.tran_code2))
      .add("hr_tran_code_1_desc", transaction_code_text(1, h.tran_code1))
      .add("hr_tran_code_2_desc", transaction_code_text(2, h.tran_code2))
      .print("header_1");
  // One flag picks both the prompt and the date, so the caption cannot disagree with the value
  // beside it.
  enquiry_print_fields()
      .add("date_prompt", fmsg(required ? "date_required" : "date_despatched", 0))
      .add("date_req_desp", field_text(required ? h.date_required : h.date_despatched))
      .add("address_3", field_text(h.address[2]))
      .add("date_promised", field_text(h.date_promised))
      .add("tranco3", field_text(h.tran_code3))
      .add("hr_tran_code_3_desc", transaction_code_text(3, h.tran_code3))
      .print("header_2");
  // Only this block's variant of the payment-type switch prints the
  // amounts in the currency on screen.
  auto header_money = [&run](const std::string& text) {
    return UsingDA0417() ? enquiry_print_money(run, text) : text;
  };
  // Kept as a named object because the settlement terms and the payment or credit category are
  // added after the chain. The block is printed once, when all of them are in.
  enquiry_print_fields header_3;
  header_3.add("customer_order", field_text(h.customer_order))
      .add("address_4", field_text(h.address[3]))
      .add("customer_number", field_text(h.customer))
      .add("address_5", field_text(h.address[4]))
      .add("postcode", UsingDA0820() ? field_text(run.header_ext.postcode) : "")
      .add("order_discount", header_money(money_text(run, t.order_discount)))
      .add("date_entered", field_text(h.date_entered))
      .add("territory", field_text(h.territory))
      .add("smt_discount", enquiry_print_formatted("%.5f", h.smt_disc))
      .add("order_value", header_money(money_text(run, t.value)))
      .add("order_cost", header_money(money_text(run, t.cost)))
      .add("gross_value", header_money(money_text(run, t.gross)))
      .add("consol_ord", field_text(h.consol_ord))
      .add("hold_message", h.hold_indicator[0] == 'H' ? fmsg("order_held", 0) : "")
      .add("ind_class", field_text(h.class_))
      .add("smt_days", std::to_string(h.smt_days))
      .add("weight", decimals_text(t.weight, 5))
      .add("status", fmsg(enquiry_status_message(h), 0))
      .add("region", field_text(h.region))
      .add("vat_amount", header_money(money_text(run, t.vat)))
      .add("hd_vehicle_ref", field_text(h.vehicle_ref))
      .add("supvat_amount", header_money(money_text(run, t.supvat)))
      .add("invoice_ref", field_text(h.customer_inv))
      .add("system_ref", field_text(h.customer_stat))
      .add("group_ref", field_text(h.customer_grp))
      .add("required", field_text(h.date_required))
      .add("discount", field_text(h.discount_code))
      .add("invoice_date", field_text(h.invoice_date))
      .add("invoice_no", field_text(h.invoice_no))
      .add("credit_limit", header_money(money_text(run, h.customer_amount)))
      .add("labels", field_text(h.labels))
      .add("warehouse", field_text(h.warehouse))
      .add("hd_make_wo", field_text(h.hwo_make))
      .add("picking_list", field_text(h.picking_status))
      .add("back_to_back", field_text(h.back_to_back))
      .add("quote", field_text(h.quote))
      .add("price_date", field_text(h.price_date))
      .add("picking_status", picked_flag_text(h.picking_status, false))
      .add("price_list", field_text(h.price_list))
      .add("hd_partial_release", OPPartRelease() ? field_text(run.header_ext.partial_release) : "")
      .add("calc_date", UsingDA0740() ? field_text(run.header_ext.calc_date) : "");
  // The first settlement rate and days come from smt_disc and smt_days above; the arrays hold the
  // further ones, so element 0 fills smt_discount2 and smt_days2.
  const char* rate_fields[] = {"smt_discount2", "smt_discount3", "smt_discount4"};
  const char* day_fields[] = {"smt_days2", "smt_days3", "smt_days4"};
  for (int i = 0; i < 3; ++i)
    header_3.add(rate_fields[i], enquiry_print_formatted("%.5f", h.sett_pct[i])).add(day_fields[i], std::to_string(h.sett_days[i]));
  // One of two fields is filled, depending on the switch: the payment category from the header
  // extension, or the credit category from the header itself.
  if (UsingDA0417())
    header_3.add("payment_cat_t", fmsg("payment_cat_t", 0))
        .add("payment_cat", field_text(run.header_ext.payment_category));
  else
    header_3.add("credit_cat", field_text(h.credit_cat));
  header_3.print("header_3");
  // Hidden margin and consolidation values are sent as empty text together with their prompts, so
  // no caption stands alone. An order without a currency code prints the local currency wording.
  enquiry_print_fields()
      .add("margin_prompt", run.show_margin ? fmsg("order_margin", 0) : "")
      .add("order_margin", run.show_margin ? decimals_text(enquiry_margin(run), 5) : "")
      .add("due_date", field_text(h.due_date))
      .add("currency_code", run.currency_code)
      .add("currency_desc", run.currency_code[0] ? run.currency_desc : fmsg("local_currency", 0))
      .add("consol_flag_msg", run.show_consolidation ? fmsg("consolidate_fld", 0) : "")
      .add("consol_flag", run.show_consolidation ? field_text(h.consol_flag) : "")
      .print("header_4");
}

void print_comment_line(const opdet_rec& line, const opdet_xstruct& extension) {
  // A comment line uses ordinary line fields for other things: its type stands in warehouse and
  // its text in description2.
  enquiry_print_fields()
      .add("type", field_text(line.warehouse))
      .add("comment", field_text(line.description2))
      .add("attach_comment_p", UsingDA0431() ? fmsg("attach_comment_p", 0) : "")
      .add("attach_comment_to", UsingDA0431() ? field_text(extension.attach_comment_to) : "")
      .print("comment_line");
}

// The despatched or allocated quantity column: 0 for forward orders and
// templates, allocated for open and back-ordered lines, else despatched.
double allocated_or_despatched(const ophead_rec& header, const opdet_rec& line) {
  // The order's status is tested first, so a forward order or template prints 0 even if its line
  // carries an allocation.
  if (status_forward_or_template(header.status[0])) return 0;
  const char status = line.order_line_status[0];
  // A null byte counts as blank, so a line with an unset status is treated as open. An open line
  // with 4 allocated and 0 despatched prints 4.
  if (status == ' ' || status == '\0' || status == 'B') return line.unit_qty_allocated;
  return line.unit_qty_despatched;
}

void print_line(const enquiry_run& run, const opdet_rec& line, const opdet_xstruct& extension) {
  const enquiry_line_texts texts = enquiry_line_texts_of(run, line, line.unit_qty_ordered);
  // The number of decimals depends on the product and unit as well as the run's settings, so it is
  // worked out afresh for each line.
  const int decimals = line_qty_decimals(line.warehouse, line.product, line.unit, line.qty_dec, run.qty_decimals,
                                         run.stock_installed, run.multi_unit);
  double net_price = enquiry_net_price(run, line);
  const bool excise_included = extension.excise_included[0] == 'Y' || extension.excise_included[0] == 'y';
  // Takes the excise back out of a price that includes it: a net price of 110 with 10 excise
  // prints as 100. Only this local price changes; the line value is printed as stored.
  if (LegalPaperIndia() && excise_included) net_price -= extension.excise_amount;
  char line_key[16];
  // Fourteen characters are taken from order_no onwards, four more than the order number itself,
  // because the key of a line is longer than that of its order.
  std::snprintf(line_key, sizeof line_key, "%.14s", line.order_no);
  enquiry_print_fields fields;
  // Amounts of money on a line go through enquiry_print_money whatever the switches, unlike those
  // of header_3. Quantities, rates, weights and the margin do not.
  fields.add("warehouse", field_text(line.warehouse))
      .add("product", field_text(line.product))
      .add("order_quantity", texts.quantity)
      .add("all_desp_qty", decimals_text(allocated_or_despatched(run.header, line), decimals))
      .add("unit", field_text(line.unit))
      .add("description2", field_text(line.description2))
      .add("description", field_text(line.description))
      .add("price", enquiry_print_money(run, run.money_prices ? money_text(run, net_price) : stock_value_text(run, net_price)))
      .add("value", enquiry_print_money(run, money_text(run, line.value)))
      .add("line_cost", enquiry_print_money(run, texts.line_cost))
      .add("serial_ind", field_text(line.serial_ind))
      .add("back_ind", field_text(line.order_line_status))
      .add("margin", run.show_margin ? decimals_text(line.margin, 5) : "")
      .add("price_changed", line_price_changed(line_key, enquiry_price_audit_handle()) ? "C" : " ")
      .add("orig_ordno", field_text(line.orig_ordno))
      .add("orig_quantity", texts.orig_quantity)
      .add("vat", enquiry_print_money(run, texts.vat))
      .add("tran_price", enquiry_print_money(run, texts.tran_price))
      .add("tran_lprice", enquiry_print_money(run, texts.tran_lprice))
      .add("pricing_unit", texts.pricing_unit)
      .add("dt_vehicle_ref", field_text(line.dt_vehicle_ref))
      .add("supvat", enquiry_print_money(run, texts.supvat))
      .add("totvat", enquiry_print_money(run, texts.totvat))
      .add("supp_vat_code", field_text(line.supp_vat_code))
      .add("supp_vat_rate", texts.supp_vat_rate)
      .add("bin", field_text(line.bin))
      .add("vat_code", field_text(line.vat_code))
      .add("disc_code", field_text(line.disc_code))
      .add("nl_cat", field_text(line.nl_cat))
      .add("analysis_a", field_text(line.analysis_a))
      .add("analysis_b", field_text(line.analysis_b))
      .add("analysis_c", field_text(line.analysis_c))
      .add("list_price", enquiry_print_money(run, texts.list_price))
      .add("discount_pct", texts.discount)
      .add("cost", enquiry_print_money(run, texts.cost))
      .add("weight", texts.weight)
      .add("dt_make_wo", field_text(line.dt_make_wo))
      .add("nl_sales_ac", field_text(line.nl_sales_ac))
      .add("nl_stock_ac", field_text(line.nl_stock_ac))
      .add("nl_cost_ac", field_text(line.nl_cost_ac))
      .add("nl_disc_ac", field_text(line.nl_disc_ac))
      .add("vat_ind", field_text(line.vat_ind))
      .add("unit_group", field_text(line.unit_group))
      .add("unit_op", field_text(line.conv_operator))
      .add("vat_rate", texts.vat_rate)
      .add("unit_factor", texts.unit_factor)
      .add("tran_cost", enquiry_print_money(run, texts.tran_cost))
      .add("crsd", run.ship_dates ? field_text(line.crsd) : "")
      .add("excise_code", field_text(extension.excise_code))
      .add("excise_included", field_text(extension.excise_included))
      .add("excise_amount", enquiry_print_money(run, money_text(run, extension.excise_amount)))
      .add("excise_rate", enquiry_print_formatted("%.6f", extension.excise_rate))
      .add("excise_exempt", field_text(extension.excise_exempt))
      .add("partial_release", OPPartRelease() ? field_text(extension.partial_release) : "");
  if (UsingDA0431()) {
    const char* codes[] = {line.analysis_code_1, line.analysis_code_2, line.analysis_code_3};
    const char* code_fields[] = {"analysis_code_1", "analysis_code_2", "analysis_code_3"};
    const char* desc_fields[] = {"analysis_1_desc", "analysis_2_desc", "analysis_3_desc"};
    // The narrative types run from "011" to "013", the same ones transaction_code_text uses for
    // the header's codes. Each code is printed next to its description.
    for (int i = 0; i < 3; ++i) {
      char type[16];
      std::snprintf(type, sizeof type, "01%d", i + 1);
      fields.add(code_fields[i], std::string(codes[i])).add(desc_fields[i], narrative_description(type, codes[i]));
    }
  }
  // Printed only after the optional analysis fields are in, so the line comes out as a single
  // block.
  fields.print("detail_line");
}

// The header of the line's original order, for a consolidated order.
void print_original_header(const opdet_rec& line) {
  char key[121];
  // Pads or cuts the number to the ten characters of the order key, as the exact read needs the
  // full width.
  std::snprintf(key, sizeof key, "%-10.10s", line.orig_ordno);
  ophead_rec original{};
  // The original goes into a record of its own, so run.header stays that of the order being
  // printed for the lines that follow. When it can't be read, the block is left out and printing
  // goes on.
  if (!FileRead(ophead_file, original_header_instance, "D", 1, key, lockflag::none, &original, 0)) return;
  enquiry_print_fields fields;
  // Elements on the form count from 1 while the array counts from 0, so address[0] goes to
  // o_address 1.
  for (int i = 0; i < 5; ++i) fields.add("o_address", i + 1, field_text(original.address[i]));
  fields.add("o_trancode", 1, field_text(original.tran_code1))
      .add("o_trancode", 2, field_text(original.tran_code2))
      .add("o_trancode", 3, field_text(original.tran_code3))
      .add("o_alpha", field_text(original.cust_alpha))
      .add("o_custordno", field_text(original.customer_order))
      .add("o_picklist", field_text(original.picking_status))
      .add("o_ent_date", field_text(original.date_entered))
      .add("o_received_date", field_text(original.date_received))
      .add("o_desp_date", field_text(original.date_despatched))
      .add("o_terr", field_text(original.territory))
      .add("o_class", field_text(original.class_))
      .add("o_grid", field_text(original.region))
      .print("o_header");
}

void print_lines(const enquiry_run& run) {
  each_enquiry_line(run.header.order_no, [&](const opdet_rec& line, const opdet_xstruct& extension) {
    // A comment line has no lots, extra texts or original order printed. The return leaves only
    // this call of the lambda, not print_lines.
    if (opdet_comment(line)) {
      print_comment_line(line, extension);
      return;
    }
    char line_key[16];
    std::snprintf(line_key, sizeof line_key, "%.14s", line.order_no);
    // The line comes first so that its lots, its extra texts and the original header appear
    // beneath it, in that order.
    print_line(run, line, extension);
    if (UsingDA0740()) print_line_lots(line_key);
    if (UsingDA0720()) print_line_extra_texts(line_key);
    // Lines of a consolidated order name the order they came from in orig_ordno, so each is
    // followed by that order's details.
    if (run.header.status[0] == ophead_status::consolidated) print_original_header(line);
  });
}

}  // namespace

enquiry_print_fields& enquiry_print_fields::add(const char* field, std::string value) {
  // Element 0 stands for a field without elements; numbered ones, such as o_address, start at 1.
  return add(field, 0, std::move(value));
}

enquiry_print_fields& enquiry_print_fields::add(const char* field, int element, std::string value) {
  // The value is stored as a string of its own, so callers may pass temporaries. Returning the
  // object allows the calls to be chained.
  entries_.push_back({field, element, std::move(value)});
  return *this;
}

int enquiry_print_fields::print(const char* block) const {
  std::vector<PrintValue> values;
  values.reserve(entries_.size());
  // Each PrintValue points into the text held by entries_, so the loop must take the entry by
  // reference: a copy would die at the end of its pass and leave the pointer dangling. The entries
  // are not cleared, so printing again would repeat the same fields.
  for (const entry& e : entries_) values.push_back({e.field, e.element, e.value.c_str()});
  return print_block(block, values);
}

void print_header_texts(const char* order_no) {
  print_texts(order_header_texts, order_no, true, "header_text", "header_text");
}

void print_invoice_header_texts(const char* order_no) {
  // Invoice texts share the block and field of the order's header texts, so on paper the two kinds
  // look alike.
  print_texts(order_invoice_texts, order_no, true, "header_text", "header_text");
}

void print_line_extra_texts(const char* line_key) {
  // No print code is tested here: every line of text that is not blank is printed, in a
  // detail_line block with only extra_text filled.
  print_texts(order_line_texts, line_key, false, "detail_line", "extra_text");
}

void print_line_lots(const char* line_key) {
  char key[121];
  // The key is blank-padded to the full 14 characters of a line key before the lots are positioned
  // on it.
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  oplott_rec row{};
  bool read = FileReadFrom(oplott_file, 1, 1, key, &row);
  // The key is compared before anything is printed, since even the first row read may belong to
  // another line. The first lot with a different key ends the loop, which relies on the lots of a
  // line standing together in key order.
  while (read && std::strncmp(row.lot_key, line_key, 14) == 0) {
    enquiry_print_fields()
        .add("lot_num", field_text(row.lot_number))
        .add("lot_unit", enquiry_print_formatted("%10.0f", row.lot_quantity))
        .add("cal_date", field_text(row.calc_date))
        .add("exp_date", field_text(row.expiry_date))
        .print("detail_line");
    read = FileRead(oplott_file, 1, "N", 1, key, lockflag::none, &row, 0);
  }
}

void enquiry_print_order(enquiry_run* run) {
  FILE* spool = nullptr;
  int number = 0;
  // Without a spool file nothing has been opened or shown yet, so returning here leaves no pop-up
  // or form behind.
  if (spoolopn(2, getprog(), &spool, &number, "") < 0) return;
  popup(fmsg("print_in_progress", 0), 0);
  useprint("print_form", spool);
  // Refreshes the global date and time that header_1 prints, so it must come before the header
  // blocks.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  print_header_blocks(*run);
  const char status = run->header.status[0];
  // The headings go out while print_form is still in use; endprint closes it before print_details
  // is opened on the same spool file.
  enquiry_line_headings(*run);
  endprint("print_form");
  useprint("print_details", spool);
  if (UsingDA0720()) {
    // Orders at status 7 or 8 print their invoice texts, with the header texts in front only when
    // header_texts_on_delivery is set. At any other status the header texts are printed alone.
    if (status == '7' || status == '8') {
      if (run->header_texts_on_delivery) print_header_texts(run->header.order_no);
      print_invoice_header_texts(run->header.order_no);
    } else {
      print_header_texts(run->header.order_no);
    }
  }
  print_lines(*run);
  endprint("print_details");
  // Takes down the progress pop-up raised above; the spool file is closed last, after both forms
  // have ended.
  popdown();
  spoolcl(spool, number);
}
