// The pieces of rule and formula text that scheme maintenance writes.
#include "src/charges/maintenance/schemes/scheme_texts.h"

#include <cctype>
#include <cstdio>

#include "platform/core/fields.h"

namespace {

// Builds the text fragments from which rules and formulas are put together. Numbers are printed
// left-aligned and trimmed on the right, so they join on to operators without blanks. The order
// value is a sum name, the services suffix and the order discounts in that sequence, while line
// prices and values choose their discount by the calculation code alone. The two checks at the end
// do not alter a value; callers must apply them before placing it in a text.
std::string formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return trimmed_right(text);
}

}  // namespace

std::string cg_number_text(double value) { return formatted("%-9.2f", value); }
std::string cg_bound_text(double value) { return formatted("%-10.2f", value); }

std::string cg_services_suffix(const cgchgsch_rec& header) {
  return flag_is(header.include_services, 'Y') ? "_9001" : "_9002";
}

// Code "G" with after-discount scheme X1 gives +ALLLINEDISC-AFTERDISC_"O"_"X1"; code "K" without
// one gives +ALLLINEDISC-AFTERDISC_"O"_"". Code "N" without a scheme, or "C" with one, adds
// nothing.
std::string cg_order_discounts(const cgchgsch_rec& header) {
  const std::string code = field_text(header.calculation_code);
  const std::string after = field_text(header.after_discount_scheme);
  std::string text;
  if (code == "K" || code == "G") text += "+ALLLINEDISC";
  if (!after.empty() && (code == "N" || code == "G")) text += "-AFTERDISC_\"O\"_\"" + after + "\"";
  else if (after.empty() && (code == "C" || code == "K")) text += "-AFTERDISC_\"O\"_\"\"";
  return text;
}

// For currency EUR, services not included and code "N" with no scheme the result is
// LINEVALUE_TRANCURR_EUR_SUM_9002.
std::string cg_order_value(const cgchgsch_rec& header, const std::string& currency) {
  const std::string sum = currency.empty() ? "LINEVALUE_SUM" : "LINEVALUE_TRANCURR_" + currency + "_SUM";
  return sum + cg_services_suffix(header) + cg_order_discounts(header);
}

std::string cg_line_price(const cgchgsch_rec& header) {
  const std::string code = field_text(header.calculation_code);
  if (code == "C") return "LISTPRICE-ALLDISC";
  if (code == "D") return "LISTPRICE-AFTERDISC_\"L\"_\"" + field_text(header.after_discount_scheme) + "\"";
  return "LISTPRICE";
}

std::string cg_line_value(const cgchgsch_rec& header, const std::string& currency) {
  const std::string code = field_text(header.calculation_code);
  std::string text = "LISTPRICE_TRANCURR_" + currency + "*SALESQTY";
  if (code == "C") text += "-ALLDISC";
  else if (code == "D")
    text += "-AFTERDISC_\"L\"_\"" + field_text(header.after_discount_scheme) + "\"";
  return text;
}

std::string cg_quantity_in(const std::string& unit) { return "SALESQTY_SALESUNIT_" + unit + "_STOCKCODE"; }

std::string cg_hierarchy_quantity(const std::string& unit, const std::string& hierarchy) {
  return "CGHIERSUMQTY_ENTITYKEY_\"" + unit + "\"_\"" + hierarchy + "\"";
}

std::string cg_hierarchy_value(const std::string& unit, const std::string& hierarchy) {
  return "CGHIERSUMORDVAL_ENTITYKEY_\"" + unit + "\"_\"" + hierarchy + "\"";
}

bool cg_quoted_value_safe(const std::string& value) { return value.find('"') == std::string::npos; }

// An empty code passes, so a caller that needs a code must test for that separately.
bool cg_token_part_safe(const std::string& code) {
  for (const char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}
