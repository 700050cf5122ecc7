// Line lead-time texts.
#include "src/mrp/works_orders/lead_time_offset.h"

// Reads up to four characters as digits closed by "D" or "W": "10D" gives 10 and "2W" gives 14,
// while "D", "10" and "1234D" give the default.
int lead_time_offset_days(bool line_lead_times, const char* text, int default_days) {
  if (!line_lead_times) return default_days;
  int number = 0;
  bool digits = false;
  for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      number = number * 10 + (c - '0');
      digits = true;
    } else if (c == 'D' && digits) {
      return number;
    } else if (c == 'W' && digits) {
      return number * 7;
    } else {
      return default_days;
    }
  }
  return default_days;
}
