// The prints of the scheme maintenance screens.
#include "src/charges/maintenance/scheme_printing.h"

#include <cstdio>
#include <functional>

#include "platform/core/appstate.h"
#include "platform/core/print.h"
#include "platform/core/spool.h"
#include "src/charges/maintenance/scheme_texts.h"

namespace {

// Opens a spool of the class, prints the form's blocks through the routine
// and closes it again.
int spooled(int spool_class, const char* form, const std::function<void()>& blocks) {
  // Both locals are passed by address to spoolopn; number later becomes the result of every print
  // in the file.
  FILE* spool = nullptr;
  int number = 0;
  // When the spool does not open, the print ends here with -1, before a form is selected and
  // without running blocks.
  if (spoolopn(spool_class, getprog(), &spool, &number, "") != 0) return -1;
  // The form is tied to the spool before blocks runs, because the printfld and printhdx calls
  // inside it name neither the form nor the spool.
  useprint(form, spool);
  blocks();
  endprint(form);
  // The spool is closed after endprint has finished the form. The number goes back to the caller
  // only when the close gives 0; blocks returns nothing, so its course does not affect the result.
  return spoolcl(spool, number) == 0 ? number : -1;
}

// The format must take exactly one double. With "%7.2f" the value 12.5 becomes "  12.50"; a longer
// result is cut at 39 characters.
std::string number_text(const char* format, double value) {
  char text[40];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

int scheme_header_print(const cgchgsch_rec& header, const char* gl_code) {
  return spooled(2, "print_header", [&] {
    // Names and texts alternate and the 0 ends the list, so a new field needs both parts before
    // it. The temporary texts last until the call returns.
    printfld("header", "charge_scheme_code", text_of(header.scheme_code).c_str(), "order_line",
             text_of(header.level).c_str(), "FOC", text_of(header.free_of_charge).c_str(), "header_description",
             text_of(header.description).c_str(), "printing_group", text_of(header.printing_group).c_str(),
             "priority", text_of(header.priority).c_str(), "calculation", text_of(header.calculation_code).c_str(),
             "include_services", text_of(header.include_services).c_str(), "after_discount",
             text_of(header.after_discount_scheme).c_str(), "alpha_code", text_of(header.alpha_code).c_str(),
             "gl_code", gl_code, 0);
  });
}

int scheme_rules_print(LinkedList* rule_lines) {
  return spooled(4, "print_rules", [&] {
    // The heading is printed before the list is read, so an empty list still gives a print with
    // its heading.
    printhdx("header", 0);
    rule_line_rec line{};
    // Mode "F" starts at the first entry and "N" moves on, with line refilled on each pass until
    // list_read gives 0.
    for (const char* mode = "F"; list_read(rule_lines, mode, 0, nullptr, &line); mode = "N") {
      // A minimum of zero or less prints as an empty text instead of "   0.00".
      const std::string quantity = line.minimum_quantity > 0 ? number_text("%7.2f", line.minimum_quantity) : "";
      printfld("details", "rule_no", text_of(line.rule_number).c_str(), "description", text_of(line.description).c_str(),
               "warehouse", text_of(line.warehouse).c_str(), "customer", text_of(line.customer).c_str(), "cust_hier",
               text_of(line.customer_hierarchy).c_str(), "product", text_of(line.product).c_str(), "prod_hier",
               text_of(line.product_hierarchy).c_str(), "start_date", text_of(line.start_date).c_str(), "end_date",
               text_of(line.end_date).c_str(), "price_list", text_of(line.price_list).c_str(), "qty_greaterequal",
               quantity.c_str(), "unit_code", text_of(line.unit).c_str(), "expressed",
               text_of(line.in_sales_unit).c_str(), "cat_type", text_of(line.link).c_str(), 0);
    }
  });
}

int simple_charge_print(const char* rate_qualifier, const char* split_discount, const char* amount) {
  return spooled(2, "print_simple", [&] {
    printfld("simple", "rate_qualifier", rate_qualifier, "split_discount", split_discount, "amount_perc", amount, 0);
  });
}

int part_full_charge_print(const char* unit_type, double full, double part) {
  return spooled(2, "print_part_full", [&] {
    // The minus sign sets the amounts to the left: 5.5 prints as "5.50" followed by seven blanks.
    printfld("part_full", "unit_type", unit_type, "full", number_text("%-11.2f", full).c_str(), "part",
             number_text("%-11.2f", part).c_str(), 0);
  });
}

int threshold_charge_print(const std::vector<charge_line_rec>& lines) {
  return spooled(2, "print_threshold", [&] {
    // This leaves only the lambda: spooled still ends the form and closes the spool, so no lines
    // give a spool number and not -1. The test must come before front(), which needs a line.
    if (lines.empty()) return;
    const charge_line_rec& first = lines.front();
    printhdx("header", "cum_thresh", text_of(first.kind).c_str(), "rate_qualifier", text_of(first.rate_qualifier).c_str(),
             "split_discount", text_of(first.split_discount).c_str(), "unit_type", text_of(first.unit).c_str(), 0);
    // Only the band limits and the value change from row to row; the heading took the unit and the
    // other shared fields from the first line.
    for (const charge_line_rec& line : lines)
      printfld("detail", "from_value", number_text("%11.2f", line.band_low).c_str(), "to_value",
               number_text("%11.2f", line.band_high).c_str(), "value_perc", text_of(line.value).c_str(), 0);
  });
}

int foc_charge_print(const std::vector<charge_line_rec>& lines) {
  return spooled(2, "print_foc", [&] {
    if (lines.empty()) return;
    // Just the kind comes from the first line here. The unit is printed on each detail row, so
    // lines may differ in it.
    printhdx("header", "multiple", text_of(lines.front().kind).c_str(), 0);
    for (const charge_line_rec& line : lines)
      printfld("detail", "quantity", text_of(line.value).c_str(), "unit_type", text_of(line.unit).c_str(),
               "product_code", text_of(line.product).c_str(), 0);
  });
}
