// The shared frame of the order document runs.
#include "src/invoicing/order_docs/doc_frame.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/salestax/salestax.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/printing/charge_print.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/pricing/postcode_address.h"
#include "src/common/general_text.h"
#include "src/common/range_filter.h"
#include "src/common/units/unit_table_handles.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/order_docs/print_form_flags.h"
#include "src/invoicing/run/run_log.h"

namespace {

// Supplies the steps the order document runs share, with doc_frame carrying the state between
// them. doc_frame_settings comes first, because later routines return early or change their work
// on the switches it stores. For each document the header, the customer row and then the lines are
// loaded into the frame, and the field routines bind print fields from those rows. A block that
// does not fit goes through doc_print_fitted, which prints the foot and runs the page header
// through the call stack. In the customer and line reads, an error other than a missing row ends
// the run in doc_fatal.
std::string doc_frame_key(const char* name) {
  const char* value = SysKeyValue(name, "10");
  return value ? trimmed_right(value) : std::string();
}

bool doc_frame_key_is(const char* name, const char* wanted) { return doc_frame_key(name) == wanted; }

}  // namespace

// The doubled percent sign leaves a single one in the result: 2 decimals give "%20.2f", under
// which 3.5 prints as 16 blanks and "3.50".
std::string doc_number_format(int decimals) {
  char format[16];
  std::snprintf(format, sizeof format, "%%20.%df", decimals);
  return format;
}

// The 20 in the format is a minimum width, so a longer number widens the text instead of losing
// digits, up to the 63 characters the buffer holds.
std::string doc_number(const std::string& format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format.c_str(), value);
  return text;
}

void doc_frame_settings(doc_frame& frame) {
  frame.qty_decimals = SysKeyInt("STQTYDEC", "10");
  frame.price_decimals = SysKeyInt("STVALDEC", "10");
  frame.local_decimals = SysKeyInt("LOCALDEC", "10");
  frame.qty_format = doc_number_format(frame.qty_decimals);
  frame.price_format = doc_number_format(frame.price_decimals);
  frame.local_format = doc_number_format(frame.local_decimals);
  // This is a copy, so changing value_format for one document leaves local_format as it was read.
  frame.value_format = frame.local_format;
  frame.company_print = doc_frame_key_is("OPPRINT", "YES");
  for (int n = 0; n < 6; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "COMPADDR%1d", n + 1);
    // Without company printing a line is 30 blanks rather than empty, so the header still binds a
    // value of that width.
    frame.company[n] = frame.company_print ? doc_frame_key(key).substr(0, 32) : std::string(30, ' ');
  }
  frame.multi_company = doc_frame_key_is("SLMULTCOMP", "YES");
  frame.stock_installed = doc_frame_key("ST_INSTAL").substr(0, 1) == "Y";
  frame.multi_unit = 0;
  // The mode counts only with stock installed and the key on file; a value other than the three
  // tested leaves 0, the same as no key.
  if (frame.stock_installed && SysKeyExists("OPMULTUNIT")) {
    const std::string mode = doc_frame_key("OPMULTUNIT");
    frame.multi_unit = mode == "SELL" ? -1 : (mode == "MULTIPLE" || mode == "YES") ? 1 : 0;
  }
  // Blank-padded to the full 30 characters, so a missing key gives 30 blanks and not an empty
  // string.
  std::snprintf(frame.page_list, sizeof frame.page_list, "%-30.30s", doc_frame_key("OPTECHPAGE").c_str());
  frame.customer_language = doc_frame_key_is("OPCUSTLANG", "YES");
  frame.company_language = doc_frame_key("COMPLANG").substr(0, 5);
  frame.no_unit_conversion = SysKeyYes("OPNOUNCONV", "10") != 0;
  frame.charges = UsingDA0514() || UsingDA0263();
  frame.header_texts = UsingDA0720() != 0;
  doc_distribution_settings(frame);
  frame.sections = UsingDA0277() != 0;
  // The list exists only when one of the two switches is on, and holds one class or both;
  // otherwise the pointer stays null, which the exit routines test before freeing it.
  if (frame.charges) {
    frame.classes = CGCreateClassList();
    if (UsingDA0514()) CGAddClass(frame.classes, "DISC");
    if (UsingDA0263()) CGAddClass(frame.classes, "SAUT");
  }
}

namespace {

// The lines of one address (name and four lines, 34 bytes each) as fields
// prefix1 to prefix4 of the four address lines.
void doc_address_lines(print_fields& fields, const char* prefix, const char (*lines)[34], int indicator) {
  char name[32];
  // Index 0 of lines is the name, so the count starts at 1 and address line n lands in field n.
  for (int n = 1; n <= 2; ++n) {
    std::snprintf(name, sizeof name, "%s%d", prefix, n);
    fields.add(name, column(lines[n]));
  }
  std::snprintf(name, sizeof name, "%s3", prefix);
  if (indicator != 0) {
    char formatted[tax_address_size] = "";
    TaxFormatAddress(formatted, indicator, lines);
    fields.add(name, formatted);
    return;
  }
  fields.add(name, column(lines[3]));
  std::snprintf(name, sizeof name, "%s4", prefix);
  fields.add(name, column(lines[4]));
}

}  // namespace

void doc_address_fields(doc_frame& frame, print_fields& fields) {
  const ophead_rec& h = frame.head;
  const bool tax_form = UsingDA0263() != 0;
  // An indicator of 0 selects the plain four-line form in doc_address_lines, so without DA0263
  // both addresses print unformatted.
  const int order_indicator = tax_form ? GetCountryInd(column(h.customer).c_str()) : 0;
  doc_address_lines(fields, "ord_address_", h.address, order_indicator);
  // A blank invoice account falls back to the indicator of the order's customer, so both addresses
  // then follow the same country.
  const int invoice_indicator =
      tax_form && !blank_text(h.customer_inv, 8) ? GetCountryInd(column(h.customer_inv).c_str()) : order_indicator;
  // The customer row's name and four address lines stand together.
  doc_address_lines(fields, "cust_address_", reinterpret_cast<const char(*)[34]>(frame.customer.name),
                    invoice_indicator);
}

void doc_line_section(doc_frame& frame) {
  if (!frame.sections) return;
  char link[32] = "";
  // The 14 bytes run from order_no past its ten characters into what follows it in the row, so
  // this key depends on the layout of opdet_rec.
  const std::string line_key(frame.line.order_no, 14);
  // A line without a link clears both the link and the row; otherwise it would print the section
  // of the line before it.
  if (!orig_link_of_line(FileHandle(oporigx_file, 1), line_key.c_str(), link)) {
    frame.section_link.clear();
    frame.section = opsect_rec{};
    return;
  }
  // Consecutive lines of one section share the row already read, so the table is read only when
  // the link changes.
  if (frame.section_link == link) return;
  frame.section_link = link;
  frame.section = opsect_rec{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", link);
  // A failed read leaves a blank row but keeps the link, so the section number still prints and
  // further lines with this link do not read again.
  if (!opsect_read(1, 1, FileHandle(opsect_file, 1), key, &frame.section)) frame.section = opsect_rec{};
}

void doc_section_fields(doc_frame& frame, print_fields& fields) {
  if (!frame.sections) return;
  const opsect_rec& s = frame.section;
  // The first ten characters of the link are dropped: a link of "0000012345" followed by "02"
  // prints "02", and a link of ten characters or fewer prints nothing.
  fields.add("section", frame.section_link.size() > 10 ? frame.section_link.substr(10) : std::string());
  for (int n = 0; n < 4; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "sect_desc%d", n + 1);
    fields.add(name, column(s.description[n]));
  }
  fields.add("sect_status", column(s.status));
  fields.add("sect_prom", column(s.promise_date));
  fields.add("sect_due", column(s.due_date));
  fields.add("sect_ship", column(s.shipped_date));
}

void doc_distribution_settings(doc_frame& frame) {
  frame.distribution = UsingDA0743() != 0;
  if (!frame.distribution) return;
  for (int n = 0; n < 5; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "OPCOMUNIT%d", n + 1);
    // Each unit is padded to six characters, so a missing key becomes six blanks, which
    // doc_distribution_fields treats as an unused unit.
    std::snprintf(frame.units.units[n], sizeof frame.units.units[n], "%-6.6s", doc_frame_key(key).c_str());
  }
  check_distribution_units(&frame.units, "");
}

void doc_statement_block(doc_frame& frame) {
  // Cleared before any return, so an order without a statement customer does not show the block of
  // the order before it.
  for (std::string& text : frame.statement) text.clear();
  if (!frame.distribution) return;
  // Read into a local row, because frame.customer must keep the invoice customer for the address
  // fields.
  slcust_rec statement{};
  const slcust_rec* from = nullptr;
  if (doc_customer_read(frame, frame.head.customer_stat, statement)) from = &statement;
  // The customer row holds an earlier order's customer when this order's
  // has none: the block then stays blank.
  if (!from && frame.customer_found) from = &frame.customer;
  if (!from) return;
  frame.statement[0] = column(from->customer);
  frame.statement[1] = column(from->name);
  // The four address lines fill slots 2 to 5, between the name in slot 1 and the postcode in slot
  // 6; doc_statement_fields reads them by the same positions.
  for (int i = 0; i < 4; ++i) frame.statement[2 + i] = column(from->address[i]);
  frame.statement[6] = column(from->postcode);
}

void doc_statement_fields(doc_frame& frame, print_fields& fields) {
  if (!frame.distribution) return;
  fields.add("statement_reference", frame.statement[0]);
  fields.add("statement_cust_name", frame.statement[1]);
  for (int i = 0; i < 4; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "statement_address%d", i + 1);
    fields.add(name, frame.statement[2 + i]);
  }
  fields.add("statement_postcode", frame.statement[6]);
}

void doc_distribution_line(doc_frame& frame) {
  if (!frame.distribution) return;
  std::memset(&frame.units.quantities, 0, sizeof frame.units.quantities);  // packed: no reference to it
  const opdet_rec& l = frame.line;
  const double ordered = l.unit_qty_ordered;  // a packed field, read before it is passed
  qty_in_alt_units(column(l.unit).substr(0, 6).c_str(), ordered, frame.qty_decimals,
                   column(l.product).c_str(), &frame.units, column(frame.head.order_no).c_str(), 0);
  // The quantities are zeroed for each line but the totals only grow here, so they must be zeroed
  // between documents.
  for (int n = 0; n < 5; ++n) frame.unit_totals[n] += frame.units.quantities[n];
}

void doc_distribution_fields(doc_frame& frame, print_fields& fields) {
  if (!frame.distribution) return;
  for (int n = 0; n < 5; ++n) {
    char name[32], text[48] = "";
    // An unused unit still binds an empty name and an empty quantity, so both fields of all five
    // slots are given a value for each document.
    const bool named = !blank_text(frame.units.units[n], 6);
    if (named)
      std::snprintf(text, sizeof text, "%-20.*f", frame.units.decimals[n],
                    vemoround(frame.unit_totals[n], frame.units.decimals[n], 0));
    std::snprintf(name, sizeof name, "distribution_unit_%d", n + 1);
    fields.add(name, named ? column(frame.units.units[n]) : std::string());
    std::snprintf(name, sizeof name, "distribtn_unit_qty_%d", n + 1);
    fields.add(name, text);
  }
  char weight[48];
  std::snprintf(weight, sizeof weight, "%-20.5f", frame.total_weight);
  fields.add("total_weight", weight);
}

// Replaces a company line only where the prefix has its own key, so the others keep their text:
// prefix "A" looks for "ACOMPADDR1" to "ACOMPADDR6".
void doc_company_lines_of_prefix(doc_frame& frame) {
  if (!frame.multi_company) return;
  for (int n = 0; n < 6; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "%1sCOMPADDR%1d", frame.prefix, n + 1);
    if (SysKeyExists(key)) frame.company[n] = doc_frame_key(key).substr(0, 31);
  }
}

// The read stops at width even when the field has no terminator, then the text is padded with
// blanks: "AB" at width 8 becomes "AB" and six blanks. The buffer limits width to 120.
std::string doc_key(const char* field, int width) {
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s", width, width, std::string(field, strnlen(field, width)).c_str());
  return key;
}

// A missing row is an ordinary false, while another table error does not return, since doc_fatal
// ends the run. Callers therefore need to handle only found and not found.
bool doc_customer_read(doc_frame& frame, const char* account, slcust_rec& row) {
  if (blank_text(account, 8)) return false;
  std::string key = doc_key(account, 8);
  if (FileRead(slcust_file_no, 0, "D", 1, key.data(), 0, &row, 0)) return true;
  if (!dbstatus::no_row(*Geterrcode())) doc_fatal(frame, *Geterrcode());
  return false;
}

void doc_invoice_customer(doc_frame& frame) {
  // customer_found stays false when the name and address below are filled from the order, so test
  // it before relying on other fields of the row.
  frame.customer_found = doc_customer_read(frame, frame.head.customer_inv, frame.customer);
  if (frame.customer_found) {
    if (!UsingDA0820()) postcode_address(&frame.customer, "OP");
    return;
  }
  std::memcpy(frame.customer.name, frame.head.address[0], sizeof frame.customer.name);
  // Index 0 of the header's address is the delivery name, copied above, so customer line i takes
  // header line i + 1.
  for (int i = 0; i < 4; ++i) std::memcpy(frame.customer.address[i], frame.head.address[i + 1], 34);
  if (UsingDA0820())
    std::memcpy(frame.customer.postcode, frame.head_ext.postcode, sizeof frame.customer.postcode);
}

// Compares as text, not as numbers, and allows equal bounds. A blank "to" means no upper limit, so
// "B" to blank passes while "B" to "A" is refused.
bool doc_range_invalid(const char* from, const char* to, int width) {
  if (blank_text(to, width)) return false;
  return fit_text(from, width) > fit_text(to, width);
}

// Stops at the first bad range, so the operator sees one message at a time; 0 means all passed,
// which is why field numbers must start at 1.
int doc_check_ranges(std::initializer_list<doc_range_check> ranges) {
  for (const doc_range_check& check : ranges) {
    if (!doc_range_invalid(check.from, check.to, check.width)) continue;
    fpopmsg(check.message, 0);
    return check.field;
  }
  return 0;
}

std::string doc_range_to(const char* to, int width) {
  return blank_text(to, width) ? std::string(HighChar(width)) : fit_text(to, width);
}

// Both ends are included. The upper bound must come from doc_range_to: a blank "to" passed as
// typed would act as a very low limit instead of none.
bool doc_in_range(const char* value, int width, const char* from, const std::string& to) {
  const std::string text = fit_text(std::string(value, strnlen(value, width)).c_str(), width);
  return text >= fit_text(from, width) && text <= to;
}

print_fields& doc_page_header_start(doc_frame& frame) {
  // Enters the same "L800" that doc_new_page calls, so the two names must stay equal.
  frame.calls.enter("L800");
  ++frame.page;
  // The header binds into its own list, restarted for each page, so a block being built in
  // frame.fields is not disturbed when the page turns.
  print_fields& f = header_field_list();
  f.restart();
  for (int n = 0; n < 6; ++n) f.add("company_name", frame.company[n], n + 1);
  frame.addresses = doc_print_rec{};
  doc_addresses_load(&frame.head, &frame.addresses);
  // The header fields continue the numbering of the company lines through the list's counter, and
  // need the addresses loaded just above.
  doc_header_print_fields(&frame.head, &frame.addresses, f.counter(), nullptr, 0);
  return f;
}

int doc_bind_header_ranges(doc_header_ranges& r, int count) {
  auto bind = [&](const char* field, char* buffer, const char* format) {
    // The count rises before it is used, so starting from 0 the customer range gets fields 1 and 2
    // and the region range 9 and 10. doc_check_header_ranges returns these numbers, so the order
    // of the binds must match it.
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, field, 0, buffer, format, 0, 0);
  };
  bind("customer_number_from", r.customer_from, "S8");
  bind("customer_number_to", r.customer_to, "S8");
  bind("order_number_from", r.order_from, "S10");
  bind("order_number_to", r.order_to, "S10");
  bind("territory_from", r.territory_from, "S6");
  bind("territory_to", r.territory_to, "S6");
  bind("ind_class_from", r.class_from, "S6");
  bind("ind_class_to", r.class_to, "S6");
  bind("region_from", r.region_from, "S6");
  bind("region_to", r.region_to, "S6");
  return count;
}

int doc_check_header_ranges(const doc_header_ranges& r, const char* order_message) {
  // The odd numbers are the "from" fields, so input resumes at the start of the refused range.
  return doc_check_ranges({
      {r.customer_from, r.customer_to, 8, "cnum_range_invalid", 1},
      {r.order_from, r.order_to, 10, order_message, 3},
      {r.territory_from, r.territory_to, 6, "terr_range_invalid", 5},
      {r.class_from, r.class_to, 6, "indc_range_invalid", 7},
      {r.region_from, r.region_to, 6, "region_range_invalid", 9},
  });
}

// Must run after input and before the row tests or the condition: with the upper bounds still
// empty, doc_in_range would refuse every header.
void doc_prepare_header_ranges(doc_header_ranges& r) {
  r.customer_high = doc_range_to(r.customer_to, 8);
  r.order_high = doc_range_to(r.order_to, 10);
  r.territory_high = doc_range_to(r.territory_to, 6);
  r.class_high = doc_range_to(r.class_to, 6);
  r.region_high = doc_range_to(r.region_to, 6);
}

bool doc_header_in_ranges(const ophead_rec& h, const doc_header_ranges& r, bool order_from) {
  return doc_in_range(h.customer, 8, r.customer_from, r.customer_high) &&
         doc_in_range(h.order_no, 10, order_from ? r.order_from : "", r.order_high) &&
         doc_in_range(h.territory, 6, r.territory_from, r.territory_high) &&
         doc_in_range(h.class_, 6, r.class_from, r.class_high) &&
         doc_in_range(h.region, 6, r.region_from, r.region_high);
}

// Keep these ranges in step with doc_header_in_ranges: a narrower condition here would drop
// headers before that test could see them.
std::string doc_header_ranges_condition(const doc_header_ranges& r, bool order_from) {
  return range_condition("customer", 8, r.customer_from, r.customer_high) + " AND " +
         range_condition("order_no", 10, order_from ? r.order_from : "", r.order_high) + " AND " +
         range_condition("territory", 6, r.territory_from, r.territory_high) + " AND " +
         range_condition("class", 6, r.class_from, r.class_high) + " AND " +
         range_condition("region", 6, r.region_from, r.region_high);
}

void doc_forms_select(doc_frame& frame) {
  for (int slot = 1; slot <= 3; ++slot) {
    // The forms go to frame.spool, so it must already be the current document's spool; slot 1 uses
    // forms[0].
    useprint(frame.forms[slot - 1], frame.spool);
    print_form_flag_set(slot);
  }
}

void doc_page_foot(doc_frame& frame) {
  // Refreshes the global date and time buffers that the foot prints below, so each foot shows the
  // time at which its page closed.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  char page[16];
  std::snprintf(page, sizeof page, "%d", frame.page);
  printfld("total_line", "page_count", page, "spool_date", Getsysdate(), "spool_time", Getsystime(), 0);
}

void doc_new_page(doc_frame& frame) { frame.calls.call("L800", frame.page_header); }

void doc_pending_overflow(doc_frame& frame) {
  if (!frame.pending_overflow) return;
  // Cleared before the header runs, so printing that comes back here from the new page does not
  // start another one.
  frame.pending_overflow = false;
  doc_page_foot(frame);
  doc_new_page(frame);
}

// A printer error of -1 means the page is full. The whole block is run again after the header, so
// print must bind its fields each time and the block has to fit on a page that holds only the
// header.
void doc_print_fitted(doc_frame& frame, const std::function<void()>& print) {
  print();
  while (*Getprinterr() == -1) {
    doc_page_foot(frame);
    doc_new_page(frame);
    print();
  }
}

void doc_charge_section_print(doc_frame& frame, const char* name, const char* form, const char* section,
                              const std::string& entity_key) {
  // Kept across the pages: the lines printed before the page filled are
  // not printed again on the next.
  cg_print_continuation state{};
  doc_print_fitted(frame, [&] {
    int count = 0;
    CGPrintChargeLines(name, form, section, frame.classes, entity_key.c_str(), "OPORD", &state, &count);
  });
}

namespace {

bool doc_line_read(doc_frame& frame, int extension_file, const char* mode, char* key) {
  // The extension file is selected before the read that fills line_ext; with 0 no selection is
  // made.
  if (extension_file) FXSelect(opdet_file, extension_file);
  if (FileReadx(opdet_file, 1, -1, mode, 1, key, 0, &frame.line, &frame.line_ext, 0, sizeof frame.line,
                sizeof frame.line_ext))
    return true;
  if (!dbstatus::no_row(*Geterrcode())) doc_fatal(frame, *Geterrcode());
  return false;
}

}  // namespace

void doc_for_each_line(doc_frame& frame, int extension_file, const std::function<void()>& each) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", frame.head.order_no);
  // The order number is kept apart from key, which the reads take as their own buffer, so the end
  // of the order can still be recognised.
  const std::string order(key, 10);
  const bool by_history = UsingDA0514() || UsingDA0619();
  const int table = by_history ? FileHandle(opdeth_file, 1) : FileHandle(opdet_file, 1);
  const int placed = ARead(table, readmode::exact, key, by_history ? 2 : 1, lockflag::none, nullptr, 0);
  // A missing row is accepted here: the key is only the order number, and the read serves to place
  // the walk before the order's first line.
  if (placed < 0 && !dbstatus::no_row(placed)) doc_fatal(frame, placed);
  if (!by_history) {
    // The row that ends this loop may belong to the next order and is by then in frame.line, so do
    // not use frame.line as the last line after the walk.
    while (doc_line_read(frame, extension_file, "N", key) && order.compare(0, 10, frame.line.order_no, 10) == 0)
      each();
    return;
  }
  for (;;) {
    opdeth_rec row{};
    const int status = ARead(table, readmode::next, key, 2, lockflag::none, &row, sizeof row);
    if (status < 0) {
      if (!dbstatus::no_row(status)) doc_fatal(frame, status);
      return;
    }
    if (order.compare(0, 10, row.line_key, 10) != 0) return;
    char line_key[121];
    std::snprintf(line_key, sizeof line_key, "%s", row.line_key);
    // The line is read directly through a separate key, so the history walk keeps its place; a row
    // whose line is missing is skipped and the walk goes on.
    if (doc_line_read(frame, extension_file, "D", line_key)) each();
  }
}

void doc_log_header() {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  run_log_block("sys_form", "sys_header", {{"date", 0, Getsysdate()}, {"time", 0, Getsystime()}});
}

void doc_fatal(doc_frame& frame, int status) {
  char code[16];
  std::snprintf(code, sizeof code, "%d", status);
  // The run's transaction is rolled back before the operator is told: its
  // rows are not held while the message waits.
  dbi_abortx();
  fpopmsg("system_error", code, 0);
  ustuff_exit_hook1();
  ustuff_exit_hook2();
  if (frame.classes) CGFreeClassList(frame.classes);
  // Set to null so that a later pass through an exit routine does not free the list again.
  frame.classes = nullptr;
  finish(exit_status::failed);
}

// Unlike doc_fatal this leaves the transaction alone, so work to be kept must be committed before
// the call.
void doc_leave(doc_frame& frame, int status) {
  ustuff_exit_hook1();
  ustuff_exit_hook2();
  if (frame.classes) CGFreeClassList(frame.classes);
  frame.classes = nullptr;
  finish(status);
}
