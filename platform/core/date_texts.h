// The "dd/mm/yy" text of a day number as a string, for callers that build
// texts rather than fill buffers (datconv of dates.h fills a buffer).
#pragma once

#include <string>

// "dd/mm/yy" of the day number: empty for 0 or a day outside 1..73049.
std::string date_text(long day);
