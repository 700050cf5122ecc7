// Day-number steps of the due-date rules.
#pragma once

#include <string>

// The last day of the month of a day number.
long month_end(long day);
// The date moved to the payment days (three four-character entries: a day
// of the month, "F " the month's end, blank none): the first entry on or
// after the date's day, else the first entry's day in the next month. A
// day beyond the month's end falls on its last day.
long apply_payment_days(long day, const char* const (&entries)[3]);
// "dd/mm/yy", or "yymmdd" with compact set, into a static buffer.
const char* due_date_result(long day, int compact);
