// The period calendar table cecaldr.m: its dictionary definition and its
// opening for one call.
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/sysrec.h"
#include "src/pricing/periods/periods.h"

namespace {

const dictionary::Registration cecaldr_table({kCecaldrFile, "cecaldr", "cecaldr.m", "CEFILESDD",
                                              "Financial period calendars", 'S', 63,
                                              {{"calendar", 1, 0, 10},
                                               {"year", 1, 10, 4},
                                               {"period", 1, 14, 2},
                                               {"key_end", 1, 16, 1},
                                               {"calendar2", 1, 17, 10},
                                               {"start_date", 1, 27, 8},
                                               {"rest", 1, 35, 28}},
                                              {{"cecaldr_key", {"calendar", "year", "period"}, true},
                                               {"cecaldr_start", {"calendar2", "start_date"}, false}},
                                              {}});

}  // namespace

namespace {

int calendar_table_opened() {
  const std::string dir = system_directory("CEFILESDD");
  return dir.empty() ? -1 : dbi_open((dir + "/cecaldr.m").c_str(), 0, 0, 0);
}

}  // namespace

CalendarTable::CalendarTable() : TableHandle(calendar_table_opened()) {}
