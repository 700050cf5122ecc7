// Document number ranges: the next number of a range for a document date.
#pragma once

struct ceirang_rec;
struct ceirand_rec;

// The next number of the range (series and sub-code) for a document dated
// on the date: taken from the first sub-range effective that day, whose next
// number advances (a sub-range whose end number was given passes on to the
// next one with status 3, stops the range with 4 or 5, and goes on giving
// numbers otherwise). The number (prefix and counting part) into number and
// the sub-range's text into detail (22 bytes each at least); the user,
// application and time of the taking are kept on the sub-range and, unless
// DA0838 or DA0789 is installed, in an audit row of cerefa.m written in the
// same transaction. A date before the sub-range's last date gives -1 after
// "eff_out_of_order" under DA0838 or DA0789; otherwise, when the range asks
// for it, the operator confirms with F9 (nothing held meanwhile: the
// sub-range is then read again and checked again as it stands, and asked
// about again only if its last date moved). 1 when a number was given, 0 when
// none could be (the reason on the system log's form "sys_form").
int next_range_number(const char* series, const char* sub_code, char* detail, const char* application,
                      char* number, const char* date, const char* first_reference, const char* second_reference);

// 1 when the range can give count numbers for a document dated on the date,
// counting on through the later sub-ranges in force that day (a sub-range
// of status 4 that runs out stops the count); 0 otherwise, after the pop-up
// "not_enough_refnos" with the numbers found and needed and the reason on
// the system log. Changes no row.
int check_range_numbers(const char* series, const char* sub_code, const char* date, int count);

// The work number (22 bytes) after its alphanumeric step: its counting part
// (the number-length characters after the prefix length) advanced under the
// range's mask with the markers of system key "STSNCHAR", after the
// sub-range's prefix.
void increment_range_number(char* work_number, const ceirang_rec& header, const ceirand_rec& detail);
