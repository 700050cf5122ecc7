// The vote-ledger period of a date.
#include "src/nominal/vote/vote_period.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "src/nominal/vote/vote_settings.h"
#include "src/pricing/periods/periods.h"
#include "src/tax/intphase.h"

namespace {

constexpr int period_row_size = 403;

// The start date in the date's year (its two year digits replaced).
std::string vote_period_moved(const std::string& start, long day) {
  // Day and month stay and only the year digits change: "01/04/23" with a day in 2024 becomes
  // "01/04/24". A text too short to hold a year is returned as it is.
  char date[12];
  datconv(date, day);
  if (start.size() < 8) return start;
  return start.substr(0, 6) + std::string(date).substr(6, 2);
}

// last_start is the latest start date that could be read, and stopped_at the index that ended the
// scan, 0 when it ran through all of them.
struct vote_period_pass {
  vl_vote_period found;
  long last_start = 0;
  int stopped_at = 0;
};

vote_period_pass vote_period_scan(long day, const std::vector<std::string>& starts, bool moved) {
  vote_period_pass pass;
  // Entry 0 is unused, so 12 periods give 14 entries and the next year starts at index 13.
  const int next_year = static_cast<int>(starts.size()) - 1;  // L + 1
  for (int n = 1; n <= next_year; ++n) {
    if (starts[n].empty()) continue;
    const long start = datchk((moved ? vote_period_moved(starts[n], day) : starts[n]).c_str());
    if (start <= 0) continue;
    pass.last_start = start;
    if (start > day && n == 1 && !moved) {
      pass.found.year = "LY";
      pass.stopped_at = n;
      return pass;
    }
    // A date before the start of the next year lies in the last period.
    if (start > day) {
      // Starts are taken to rise with n, so the first one after the day closes the period before
      // it. With moved dates n can be 1 here, which gives 0 for none found.
      pass.found.period = n - 1;
      pass.stopped_at = n;
      return pass;
    }
    // A day equal to the next year's start is no period of this year; it leaves the loop and is
    // marked "NY" below.
    if (start == day && n != next_year) {
      pass.found.period = n;
      pass.stopped_at = n;
      return pass;
    }
  }
  if (day >= pass.last_start) pass.found.year = "NY";
  return pass;
}

}  // namespace

vl_vote_period vl_period_of(long day, const std::vector<std::string>& starts) {
  if (starts.size() < 2 || day <= 0) return {};
  vote_period_pass first = vote_period_scan(day, starts, false);
  if (first.found.period > 0) return first.found;
  const long b = first.last_start;
  // A day outside the calendar, but within about a year of it, is scanned again with the starts
  // moved into its own year. With monthly starts from 01/04/23 and the next year at 01/04/24,
  // 15/05/24 first gives "NY" without a period; the moved starts 01/05/24 and 01/06/24 then give
  // period 2. Only the period is taken over, so the year mark of the first scan stays.
  if (b > 0 && (day < b + 366 || (first.stopped_at == 1 && day > b - 366))) {
    const vote_period_pass moved = vote_period_scan(day, starts, true);
    first.found.period = moved.found.period;
  }
  return first.found;
}

std::vector<std::string> vl_period_starts(int vote_sysdir) {
  const int last = std::atoi(vl_key_of(vote_sysdir, "LASTPERIOD").c_str());
  // Without a usable LASTPERIOD the list has just its unused entry, which vl_period_of answers
  // with no period. Unknown dates stay empty and are skipped by the scan.
  std::vector<std::string> starts(static_cast<std::size_t>(last > 0 ? last + 2 : 1));
  const bool calendar = intphase_check() != 0;
  for (int n = 1; n <= last + 1 && last > 0; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", n);
    if (calendar) {
      char date[12] = "";
      if (ledger_period_of_date(number, date, "NL")) starts[n] = date;
    } else {
      char key[24];
      std::snprintf(key, sizeof key, "PERDATE%02d", n);
      starts[n] = vl_key_of(vote_sysdir, key);
    }
  }
  return starts;
}

bool vl_period_table_ensure(const std::string& vote_directory) {
  const std::string path = vote_directory + "nlprAt";
  int handle = dbi_open(path.c_str(), 0, 0, 0);
  if (handle >= 0) {
    dbi_close(handle, 0);
    return true;
  }
  return dbi_create_keys(path.c_str(), 0, period_row_size, 0, 1,
                         {{0, 20, false}, {22, 16, false}, {40, 14, false}, {56, 12, false}, {70, 10, false},
                          {82, 8, false}}) >= 0;
}
