// Due dates of letters by the payment category's kind and the payment days,
// the forbidden dates of cmforbid.m, and the texts of letter statuses.
#include "src/cheques/terms/due_dates.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/terms/date_steps.h"
#include "src/cheques/held_table.h"
#include "src/cheques/letters/letter_dates.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/details/payment_categories.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

// The from and to ranges are not among the fields listed; forbidden_date_skip reaches them through
// forbid_rec. Offsets and row length come from the struct, so a change of its layout carries
// through to here.
const dictionary::Registration cmforbid_definition(
    {forbid_file, "cm_forbidden_dates", "cmforbid.m", "CMFILESDD", "Forbidden Dates", 'S', sizeof(forbid_rec),
     {{"code", 1, offsetof(forbid_rec, code), 2},
      {"year", 1, offsetof(forbid_rec, year), 2},
      {"description", 1, offsetof(forbid_rec, description), 30}},
     {{"cmforbid_key", {"code", "year"}, true}},
     {}});

// How the kind of a payment category moves the date.
enum class due_kind { days_only, days_then_month_end, month_end_then_days, month_and_day };

// The letter 'E' means different things in the two sources: in a category row it adds the days and
// then goes to the month's end, in the SLCREDCAT system key it goes to the month's end first.
// Without a category row or a system key the days are simply added.
due_kind kind_of(const char* paycat_code) {
  if (UsingDA0417()) {
    held_table<paycat_handle, 0> categories;
    paycat_rec category{};
    char kind = ' ';
    if (read_paycat_short(paycat_code, 0, &category))
      kind = category.due_date_kind[0];
    else if (!dbstatus::no_row(*Geterrcode()))
      // A letter due on a date of the wrong kind must not be kept.
      dbi_failx("the payment category of a due date could not be read (cmpaycat.m)");
    switch (kind) {
      case 'E': case 'A': case 'B': return due_kind::days_then_month_end;
      case 'C': return due_kind::month_end_then_days;
      case 'D': return due_kind::month_and_day;
      default: return due_kind::days_only;
    }
  }
  const std::string name = std::string("SLCREDCAT") + paycat_code;
  const char* value = SysKeyExists(name.c_str()) ? SysKeyValue(name.c_str(), "10") : "";
  return value[0] == 'E' ? due_kind::month_end_then_days : due_kind::days_only;
}

}  // namespace

const char* letter_due_date(const char (&payment_days)[3][4], const char* base_date, int days,
                            const char* paycat_code, int compact, const char* forbid_code_1,
                            const char* forbid_code_2) {
  long day = datchk(base_date);
  if (day <= 0) return due_date_result(0, compact);
  // For a base date of 20/01/25 and 30 days, days_only gives 19/02/25, days_then_month_end
  // 28/02/25, and month_end_then_days 31/01/25 plus 30, which is 02/03/25.
  switch (kind_of(paycat_code)) {
    case due_kind::days_only: day += days; break;
    case due_kind::days_then_month_end: day = month_end(day + days); break;
    case due_kind::month_end_then_days: day = month_end(day) + days; break;
    // Here days is not added as a count of days but handed to add_month_day, which works on date
    // texts, hence the way through text and back.
    case due_kind::month_and_day: day = datchk(add_month_day(date_text(day).c_str(), days).c_str()); break;
  }
  // The first entry alone decides whether payment days apply. It must not be blank, because
  // apply_payment_days falls back on it for the next month.
  if (!blank(payment_days[0])) {
    const char* const entries[3] = {payment_days[0], payment_days[1], payment_days[2]};
    day = apply_payment_days(day, entries);
  }
  // This step comes last because a payment day may itself be forbidden. The moved date is not
  // matched to the payment days again.
  if (UsingDA0417() && (!blank(forbid_code_1) || !blank(forbid_code_2))) {
    std::string date = date_text(day);
    char moved[9];
    // One pass is not enough: leaving a range of the second code can land in a range of the first,
    // or in a new year with another row. The passes end because each move goes forward and a pass
    // without a move stops the loop.
    do {
      std::snprintf(moved, sizeof moved, "%s", date.c_str());
      if (!forbidden_date_skip(moved, forbid_code_1, forbid_code_2)) break;
      date = moved;
    } while (true);
    day = datchk(date.c_str());
  }
  return due_date_result(day, compact);
}

// The date's buffer must hold nine characters, as the text is written back even when nothing
// moved.
int forbidden_date_skip(char* date, const char* code_1, const char* code_2) {
  char path[512];
  evalpath(path, SysKeyValue("CMFILESDD", "10"), "cmforbid.m");
  const int handle = dbi_open(path, 0, 0, 0);
  // Met while a document's transaction is open (a letter or an invoice
  // being posted), the operator is told once it is over.
  if (handle < 0) {
    tell_after_transaction("forbid_file_not_found", 0);
    return 0;
  }
  long day = datchk(date);
  int moved = 0;
  for (const char* code : {code_1, code_2}) {
    if (blank(code)) continue;
    char key[121];
    // The year is taken from the date as it came in, so code "UK" with 24/12/25 reads "UK25" even
    // if the first code has already moved the day into January. The caller's repeated call then
    // looks at the new year.
    std::snprintf(key, sizeof key, "%-2.2s%-2.2s", code, std::strlen(date) >= 8 ? date + 6 : "");
    forbid_rec row{};
    // A code without a row for the year moves nothing; the other code
    // still counts.
    const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
    if (status == dbstatus::missing) continue;
    if (status != dbstatus::ok) {
      // The due date stands, but the operator must know its forbidden
      // dates were not looked at.
      tell_after_transaction("rows_not_read", "cmforbid.m", 0);
      break;
    }
    for (int i = 0; i < 10; ++i) {
      const long from = datchk(row.from[i]);
      const long to = datchk(row.to[i]);
      // Both ends are included, and later ranges are tested against the day already moved. With
      // 24/12 to 26/12 followed by 27/12 to 28/12, a date of 25/12 goes to 27/12 and then to
      // 29/12. A slot without two valid dates is ignored.
      if (from > 0 && to > 0 && from <= day && day <= to) {
        day = to + 1;
        moved = -1;
      }
    }
  }
  // Reached after a failed read too, so a move made by the first code is kept and the handle is
  // closed.
  std::snprintf(date, 9, "%s", date_text(day).c_str());
  dbi_close(handle, 0);
  return moved;
}

// Upper and lower case are different statuses: 'D' and 'd' have different messages. An unlisted
// status gets the not-yet-posted text. The next call overwrites the buffer returned.
const char* letter_status_text(char status) {
  const char* key = "not_yet_posted";
  switch (status) {
    case 'A': key = "accept_stat"; break;
    case 'U': key = "unaccept_stat"; break;
    case 'P': key = "presented_stat"; break;
    case 'd': key = "discounted_stat"; break;
    case 'L': key = "loan_stat"; break;
    case 'H': key = "honoured_stat"; break;
    case 'D': key = "dishon_stat"; break;
    case 'I': key = "dishonhon_stat"; break;
    case 'C': key = "closed_stat"; break;
    default: break;
  }
  static char text[21];
  std::snprintf(text, sizeof text, "%.20s", fmsg(key, 0));
  return text;
}

int letter_status_class(char status, const char* reference) {
  char key[16];
  // Seven characters are taken and padded with blanks to ten. A reference of ten characters or
  // fewer gives a blank key.
  std::snprintf(key, sizeof key, "%-10.7s", std::strlen(reference) > 10 ? reference + 10 : "");
  letters_session letters;
  letter_rec letter{};
  letter_ext extension{};
  if (!read_letter(key, 1, lockflag::none, &letter, &extension)) return dbstatus::no_row(*Geterrcode()) ? 1 : 0;
  // strchr also matches the terminating zero, so an empty status is excluded first; otherwise it
  // would count as outstanding instead of falling to class 3.
  if (status != '\0' && std::strchr("ALPUd", status)) return 4;
  return status == 'D' ? 2 : 3;
}
