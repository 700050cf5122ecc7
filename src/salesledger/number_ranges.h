// Document number ranges: the next number of a range for a document date.
#pragma once

// The next number of the range (series and sub-code) for a document dated
// on the date: taken from the first sub-range effective that day, whose next
// number advances (a sub-range whose end number was given passes on to the
// next one with status 3, stops the range with 4 or 5, and goes on giving
// numbers otherwise). The number (prefix and counting part) into number and
// the sub-range's text into detail (22 bytes each at least); the user,
// application and time of the taking are kept on the sub-range. 1 when a
// number was given, 0 when none could be. Numeric ranges only: a range
// whose mask counts in letters gives none.
int next_range_number(const char* series, const char* sub_code, char* detail, const char* application,
                      char* number, const char* date, const char* first_reference, const char* second_reference);

// 1 when the range can give count numbers for a document dated on the date,
// counting on through the later sub-ranges in force that day (a sub-range
// of status 4 that runs out stops the count); 0 otherwise, after the pop-up
// "not_enough_refnos" with the numbers found and needed. Changes no row.
// Numeric ranges only.
int check_range_numbers(const char* series, const char* sub_code, const char* date, int count);
