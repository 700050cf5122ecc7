// The prints of the scheme maintenance screens.
#include "src/charges/maintenance/schemes/scheme_printing.h"

#include <cstdio>
#include <functional>

#include "platform/core/run/appstate.h"
#include "platform/core/fields.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"

namespace {

// Opens a spool of the class, prints the form's blocks through the routine
// and closes it again.
int spooled(int spool_class, const char* form, const std::function<void()>& blocks) {
  FILE* spool = nullptr;
  int number = 0;
  // An opening that fails returns -1 at once; there is then no form to end and no spool to close.
  if (spoolopn(spool_class, getprog(), &spool, &number, "") != 0) return -1;
  // The print calls in blocks carry only block and field names, so the form and its spool have to
  // be set before it runs.
  useprint(form, spool);
  blocks();
  endprint(form);
  // Closing comes last, after endprint, and a close that fails turns the result into -1 although
  // the blocks have already run.
  return spoolcl(spool, number) == 0 ? number : -1;
}

// The result is a string of its own, so callers can use it after the local buffer is gone. The
// caller's format sets width and alignment, and must suit a double.
std::string number_text(const char* format, double value) {
  char text[40];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

int scheme_header_print(const cgchgsch_rec& header, const char* gl_code) {
  return spooled(2, "print_header", [&] {
    // The argument list is read as name and text in turn up to the closing 0, so a pair left
    // incomplete would shift all that follow. gl_code is printed as passed in, without field_text.
    printfld("header", "charge_scheme_code", field_text(header.scheme_code).c_str(), "order_line",
             field_text(header.level).c_str(), "FOC", field_text(header.free_of_charge).c_str(), "header_description",
             field_text(header.description).c_str(), "printing_group", field_text(header.printing_group).c_str(),
             "priority", field_text(header.priority).c_str(), "calculation",
             field_text(header.calculation_code).c_str(), "include_services",
             field_text(header.include_services).c_str(), "after_discount",
             field_text(header.after_discount_scheme).c_str(), "alpha_code", field_text(header.alpha_code).c_str(),
             "gl_code", gl_code, 0);
  });
}

int scheme_rules_print(LinkedList* rule_lines) {
  // This print asks for spool class 4, while the others in the file use class 2.
  return spooled(4, "print_rules", [&] {
    printhdx("header", 0);
    rule_line_rec line{};
    // The list is walked from its first entry to its end in list order, one details block for each
    // line, so a rule with several lines repeats its number.
    for (const char* mode = "F"; list_read(rule_lines, mode, 0, nullptr, &line); mode = "N") {
      // Only a minimum above zero is shown: 3 prints as "   3.00", and 0 leaves the field empty.
      const std::string quantity = line.minimum_quantity > 0 ? number_text("%7.2f", line.minimum_quantity) : "";
      printfld("details", "rule_no", field_text(line.rule_number).c_str(), "description",
               field_text(line.description).c_str(), "warehouse", field_text(line.warehouse).c_str(), "customer",
               field_text(line.customer).c_str(), "cust_hier", field_text(line.customer_hierarchy).c_str(), "product",
               field_text(line.product).c_str(), "prod_hier", field_text(line.product_hierarchy).c_str(), "start_date",
               field_text(line.start_date).c_str(), "end_date", field_text(line.end_date).c_str(), "price_list",
               field_text(line.price_list).c_str(), "qty_greaterequal", quantity.c_str(), "unit_code",
               field_text(line.unit).c_str(), "expressed", field_text(line.in_sales_unit).c_str(), "cat_type",
               field_text(line.link).c_str(), 0);
    }
  });
}

int simple_charge_print(const char* rate_qualifier, const char* split_discount, const char* amount) {
  return spooled(2, "print_simple", [&] {
    // The three values arrive as finished texts and are printed without any formatting.
    printfld("simple", "rate_qualifier", rate_qualifier, "split_discount", split_discount, "amount_perc", amount, 0);
  });
}

int part_full_charge_print(const char* unit_type, double full, double part) {
  return spooled(2, "print_part_full", [&] {
    // Both amounts are rounded to two decimals and padded on the right to 11 characters, so 120
    // prints as "120.00" and five blanks.
    printfld("part_full", "unit_type", unit_type, "full", number_text("%-11.2f", full).c_str(), "part",
             number_text("%-11.2f", part).c_str(), 0);
  });
}

int threshold_charge_print(const std::vector<charge_line_rec>& lines) {
  return spooled(2, "print_threshold", [&] {
    // With no lines there is no first line to take the heading from. The return ends only the
    // blocks, and the spool is still closed and its number returned.
    if (lines.empty()) return;
    const charge_line_rec& first = lines.front();
    // The heading describes the whole table from its first line, so the lines passed in should
    // agree in kind, rate qualifier, split discount and unit.
    printhdx("header", "cum_thresh", field_text(first.kind).c_str(), "rate_qualifier",
             field_text(first.rate_qualifier).c_str(), "split_discount", field_text(first.split_discount).c_str(),
             "unit_type", field_text(first.unit).c_str(), 0);
    // Band limits are set to the right in 11 places, so 100 prints as five blanks and "100.00".
    // The value is already text and goes out as stored.
    for (const charge_line_rec& line : lines)
      printfld("detail", "from_value", number_text("%11.2f", line.band_low).c_str(), "to_value",
               number_text("%11.2f", line.band_high).c_str(), "value_perc", field_text(line.value).c_str(), 0);
  });
}

int foc_charge_print(const std::vector<charge_line_rec>& lines) {
  return spooled(2, "print_foc", [&] {
    // As with the threshold print, an empty set of lines still produces a closed spool, but with
    // no heading or detail.
    if (lines.empty()) return;
    printhdx("header", "multiple", field_text(lines.front().kind).c_str(), 0);
    // The quantity is taken from the value field as text, and each line brings its own unit and
    // product.
    for (const charge_line_rec& line : lines)
      printfld("detail", "quantity", field_text(line.value).c_str(), "unit_type", field_text(line.unit).c_str(),
               "product_code", field_text(line.product).c_str(), 0);
  });
}
