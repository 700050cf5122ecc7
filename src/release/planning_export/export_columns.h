// The values of the export file's columns that need more than a copy: the
// order reference, times, the closed weekdays, the postcode and the
// customer-information columns named by "OPTPLCINF1" to "OPTPLCINF5".
#pragma once

#include <string>

struct ophead_rec;
struct ophead_xstruct;
struct slcust_rec;
struct slcust_xstruct;

// Longest reference the planner takes.
inline constexpr int max_export_reference = 12;

// "OPMAXORDLN" when it is 1 to 10, else 10.
int max_order_reference_length();

// The first max_order characters of the order number followed by the line
// number without its leading blanks (nothing for an order-level row).
std::string order_reference(const char* order_number, const char* line_number, int max_order);

// "hhmm" of a 24-hour time ("hh:mm" or "hhmm"); empty for a blank or
// invalid time.
std::string export_time(const char* text);

// "P" and the customer's working days, where each weekday on which a closed
// period of the customer's calendar falls between the first and the last
// day of the window reads "3".
std::string closed_weekdays(const slcust_xstruct& customer, long first_day, long last_day);

// The delivery postcode of the order, else by "POSTCODE" from its fifth
// address line or the customer's postcode; trimmed, at most 10 characters.
std::string export_postcode(const ophead_rec& header, const ophead_xstruct& header_ext, const slcust_rec& customer);

// The customer's column named by "OPTPLCINF<number>" (1 to 5), found through
// the dictionary's description of "sales_customer"; empty for a blank key,
// an unknown table or column, or a column type without a text form.
std::string customer_info_value(int number, const slcust_rec& customer);
