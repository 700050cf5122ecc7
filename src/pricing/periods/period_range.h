// The check of a range of years and periods typed on a form.
#pragma once

// Each pair (period and year, 3 bytes each, rewritten as two digits) is
// either blank or whole and names a period of the default calendar; the
// keys (7 bytes) receive "%4d%-2.2s" of the four-digit year and the period.
// 0 when the range is valid, else the field to go back to (1 from year,
// 2 from period, 3 to year, 4 to period) after the pop-up of the fault.
int year_period_range_check(char* from_period, char* from_year, char* from_key, char* to_period, char* to_year,
                            char* to_key);
