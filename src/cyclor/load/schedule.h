// Schedules of standard orders: the unit and count a template repeats by, and
// the advance of its two schedule dates (dd/mm/yy texts) to the next run.
#pragma once

#include <string>
#include <string_view>

// Lowers the day of a dd/mm/yy text (9 bytes) one at a time while the text is
// no valid date (a day of 0 or less becomes 31), at most 31 times, so a day
// beyond its month's end falls back to the month's last day. Returns the last
// datchk result.
long date_step_back(char* date);

// Advances the first and second schedule dates by the unit ("QDAY", "WEEK",
// "ANNUAL", "EOM", anything else months) and the count text (its leading
// integer). A second date that is blank or no valid date stays as it is
// (except with "QDAY", which builds it from the first date).
void schedule_advance(std::string_view unit, std::string_view count_text, std::string& first,
                      std::string& second);
