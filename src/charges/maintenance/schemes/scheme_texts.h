// The pieces of rule and formula text that scheme maintenance writes: number
// texts, the base formulas of each calculation code, the measured quantities
// and values of bands, and the check that a value may stand in a rule text.
#pragma once

#include <cctype>
#include <string>

#include "platform/core/values/strings.h"
#include "src/charges/scheme_rows.h"

// True when the flag field holds the letter, in either case.
template <std::size_t N>
bool flag_is(const char (&field)[N], char letter) {
  return std::toupper(static_cast<unsigned char>(field[0])) == letter && (N == 1 || field[1] == 0 || field[1] == ' ');
}

// "%-9.2f" right-trimmed ("10.00"): quantities, breaks and band widths.
std::string cg_number_text(double value);
// "%-10.2f" right-trimmed: band bounds in criteria.
std::string cg_bound_text(double value);

// "_9001" when the header includes services ("Y"/"y"), else "_9002".
std::string cg_services_suffix(const cgchgsch_rec& header);
// The order-level discounts taken off the base: "+ALLLINEDISC" for codes "K"
// and "G", then the order-level AFTERDISC of the after-discount scheme
// (codes "N", "G" with a scheme named) or of none (codes "C", "K" without).
std::string cg_order_discounts(const cgchgsch_rec& header);
// The order's line value: LINEVALUE_SUM, or LINEVALUE_TRANCURR_{c}_SUM in a
// currency, over the lines of the services suffix, less the discounts.
std::string cg_order_value(const cgchgsch_rec& header, const std::string& currency = "");
// A line's price after the discounts of its calculation code.
std::string cg_line_price(const cgchgsch_rec& header);
// A line's value in the currency, after the discounts of its calculation code.
std::string cg_line_value(const cgchgsch_rec& header, const std::string& currency);
// A line's quantity in the unit.
std::string cg_quantity_in(const std::string& unit);
// The quantity in the unit, and the order value, over the product hierarchy.
std::string cg_hierarchy_quantity(const std::string& unit, const std::string& hierarchy);
std::string cg_hierarchy_value(const std::string& unit, const std::string& hierarchy);

// True when the value can go between the quotes of a rule text: no double
// quote, which would end the quoted value early.
bool cg_quoted_value_safe(const std::string& value);
// True when the code can be a part of a token name (units and currencies in
// SALESQTY_SALESUNIT_{u}_STOCKCODE and the like): letters and digits only,
// since "_", quotes, blanks or operators would change the token.
bool cg_token_part_safe(const std::string& code);
