// The lead time of a bill-of-materials line, from its four-character text:
// a number of days ("10D") or weeks ("2W").
#pragma once

// The days of the text when line lead times are on; the default when they
// are off or the text is no number followed by "D" or "W" within its first
// four characters.
int lead_time_offset_days(bool line_lead_times, const char* text, int default_days);
