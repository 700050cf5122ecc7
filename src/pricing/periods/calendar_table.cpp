// The period calendar table cecaldr.m: its dictionary definition and its
// opening for one call.
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/sysrec.h"
#include "src/pricing/periods/periods.h"

namespace {

// Registers the layout of the period calendar table with the dictionary and opens the table for
// CalendarTable objects. It defines two keys: calendar, year and period serve the look-ups of a
// known period, while calendar and start date serve the search for the period that holds a date.
const dictionary::Registration cecaldr_table({kCecaldrFile, "cecaldr", "cecaldr.m", "CEFILESDD",
                                              "Financial period calendars", 'S', 63,
                                              {DICTIONARY_FIELD("calendar", 1, cecaldr_rec, calendar),
                                               DICTIONARY_FIELD("year", 1, cecaldr_rec, year),
                                               DICTIONARY_FIELD("period", 1, cecaldr_rec, period),
                                               DICTIONARY_FIELD("key_end", 1, cecaldr_rec, key_end),
                                               DICTIONARY_FIELD("calendar2", 1, cecaldr_rec, calendar2),
                                               DICTIONARY_FIELD("start_date", 1, cecaldr_rec, start_date),
                                               DICTIONARY_FIELD("rest", 1, cecaldr_rec, rest)},
                                              {{"cecaldr_key", {"calendar", "year", "period"}, true},
                                               {"cecaldr_start", {"calendar2", "start_date"}, false}},
                                              {}});

}  // namespace

namespace {

int calendar_table_opened() {
  // An unset directory gives -1 without trying an open, so callers have one test for both cases: a
  // handle below 0.
  const std::string dir = system_directory("CEFILESDD");
  return dir.empty() ? -1 : dbi_open((dir + "/cecaldr.m").c_str(), 0, 0, 0);
}

}  // namespace

// The open happens during construction and a failure is not reported here, so test handle() before
// the first read.
CalendarTable::CalendarTable() : TableHandle(calendar_table_opened()) {}
