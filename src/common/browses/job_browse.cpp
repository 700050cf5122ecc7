// The look-ups of job-costing jobs and codes.
#include "src/common/browses/job_browse.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/tables/job_tables.h"

namespace {

// Two look-ups that share their key captions and differ in what they remember. The job window
// loops while the operator switches between code and alpha order, and keeps the last order for
// later calls. The expense and revenue window has one order and narrows its rows through a filter
// routine, which reads the wanted type from a file-level variable set before the window opens.
constexpr int job_browse_by_code = 1;
constexpr int job_browse_by_alpha = 2;

int job_sequence = job_browse_by_code;  // stays from one call to the next
char type_shown = '\0';      // of the expense and revenue look-up; none: all

// Nonzero keeps the row in the window; without a wanted type that holds for all rows.
int shown_type(char* row) {
  return type_shown == '\0' || reinterpret_cast<const jcexps_rec*>(row)->type[0] == type_shown;
}

void captions(const char* first) {
  brmsg(1, fmsg(first, 0));
  brmsg(2, fmsg("f3_f6_f7", 0));
  brmsg(3, fmsg("f9_f10", 0));
}

}  // namespace

int job_browse(int handle, char* code) {
  jcmast_rec row{};
  // "a/SMITH" starts at alpha "SMITH" and switches the remembered order, so the next call without
  // a prefix is by alpha too.
  if ((code[0] == 'a' || code[0] == 'A') && code[1] == '/') {
    std::snprintf(row.alpha, sizeof row.alpha, "%-8.8s", code + 2);
    job_sequence = job_browse_by_alpha;
  } else if (job_sequence == job_browse_by_code) {
    // In alpha order a code without the prefix is not used: the row stays empty and the window
    // starts at the beginning.
    std::snprintf(row.code, sizeof row.code, "%-10.10s", code);
  }
  for (;;) {
    int at = 1;
    if (job_sequence == job_browse_by_code) {
      at = browse_column(at, "code", 11, row.code);
      at = browse_column(at, "alpha", 9, row.alpha);
    } else {
      at = browse_column(at, "alpha", 9, row.alpha);
      at = browse_column(at, "code", 11, row.code);
    }
    at = browse_column(at, "description", 31, row.description);
    captions("jcbrowse_1_2_4");
    brfunc(4, brhold);
    BrTitle(fmsg("jobs", 0));
    // Taken before the window opens, so start field, key length and the switch after F4 all go by
    // the same order.
    const bool by_codes = job_sequence == job_browse_by_code;
    browse(at - 1, handle, by_codes ? row.code : row.alpha, by_codes ? 12 : 10, job_sequence,
           reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
    const int key = *Getfnkey();
    if (key == fkey::f4) {
      job_sequence = by_codes ? job_browse_by_alpha : job_browse_by_code;
      // The row is kept, so the next round starts from its other key field.
      continue;
    }
    if (key == fkey::accept) {
      std::snprintf(code, sizeof row.code, "%s", row.code);
      return 1;
    }
    return 0;
  }
}

int job_exprev_browse(int handle, char* code, const char* type) {
  // The window starts at the first code.
  jcexps_rec row{};
  browse_column(1, "code", 11, row.code);
  browse_column(2, "description", 21, row.description);
  captions("f1_f2");
  const char letter = type ? type[0] : '\0';
  BrTitle(fmsg(letter == 'E' ? "expenses" : letter == 'R' ? "revenues" : "expenses_revenues", 0));
  // Set on each call, also to none, or the filter would still go by the type of an earlier call.
  type_shown = letter;
  BrSelrec(shown_type, 0);
  browse(2, handle, row.code, 12, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  if (*Getfnkey() != fkey::accept) return 0;
  // Reached only after the accept key; code needs room for the whole code field of the row.
  std::snprintf(code, sizeof row.code, "%s", row.code);
  return 1;
}
