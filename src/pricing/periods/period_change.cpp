// Changing an item's effective date and the checks of its period.
#include "src/pricing/periods/period_change.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/periods/periods.h"

namespace {

// The field (1 change, 2 period, 3 year, 4 new date) a check refuses, 0
// when the entries pass.
int refused_field(period_change_rec* change, const char* ledger, const char* old_year, const char* old_period) {
  // The numbers are set before the first check because they stay in the record: period_before
  // later compares against period_no and full_year. Text that is no number becomes 0.
  change->period_no = std::atoi(change->period);
  change->year_no = std::atoi(change->year);
  change->full_year = full_year(change->year_no);
  if (blank_text(change->change, 1)) return fpopmsg("invalid_yesno", 0), 1;
  const bool changing = std::toupper(static_cast<unsigned char>(change->change[0])) == 'Y';
  // The upper limit holds even when nothing changes, the lower one only for a change: with "N" a
  // blank period counts as 0 and passes, while period 19 is refused either way.
  if ((changing && change->period_no < 1) || change->period_no > 18) return fpopmsg("invalid_period", 0), 2;
  // atoi gives 0 for year "00" and for text that is no number; the comparison lets only the real
  // "00" through.
  if (changing && change->year_no == 0 && std::strncmp(change->year, "00", 2) != 0)
    return fpopmsg("invalid_year", 0), 3;
  if (!changing) return 0;
  // The order matters: period_of_date runs only on a date datchk accepts, and it fills new_period
  // and new_year, which next_period_allowed then tests.
  if (blank_text(change->new_date, 8) || datchk(change->new_date) < 1 ||
      !period_of_date(change->new_date, change->new_period, change->new_year) ||
      !next_period_allowed(change, ledger, old_year, old_period))
    return fpopmsg("invalid_eff_date", 0), 4;
  return 0;
}

}  // namespace

int period_change_dialog(period_change_rec* change, const char* old_period, const char* old_year,
                         const char* period_start, const char* period_end, const char* ledger) {
  openform("dates");
  putfield("dates", "oldper", old_period, "oldyr", old_year, "per_start", period_start, "per_end", period_end, 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  // The field where input resumes: the first at the start, later the one refused_field returned.
  int start = 1;
  for (;;) {
    WRecordSourceLocation("GETFIELD", "period_change", 1);
    getfield("dates", start, 1, "change", change->change, "Y1", "period", change->period, "S2", "year", change->year,
             "S2", "newdate", change->new_date, "D8", 0);
    if (*Getfnkey() != fkey::accept) break;
    start = refused_field(change, ledger, old_year, old_period);
    if (start) continue;
    // Without a change there is nothing to confirm, so the question is skipped.
    if (std::toupper(static_cast<unsigned char>(change->change[0])) != 'Y') break;
    const std::string question = fmsg("change_dates", change->new_period, change->new_year, 0);
    const std::string keys = fmsg("continue_abort", 0);
    allowkey(fkey::abandon, fkey::accept, 0);
    if (poplist(question.c_str(), keys.c_str(), nullptr) == fkey::accept) break;
    // A refused question leads back to the first field with the entries kept.
    start = 1;
  }
  closform("dates");
  // An accepted "N" gives -1 as well, so the caller has to look at change[0] to learn whether the
  // date changes.
  return *Getfnkey() == fkey::accept ? -1 : 0;
}

int period_before(char* date, char* period, char* year, const period_change_rec* change) {
  const int entered_year = full_year(std::atoi(year));
  // Year and period are compared as a pair, year first. With full_year 2024 and period_no 5, an
  // item in period 05 of that year is replaced and one in period 06 is left alone.
  if (entered_year > change->full_year || (entered_year == change->full_year && change->period_no < std::atoi(period)))
    return 0;
  std::snprintf(period, 3, "%.2s", change->new_period);
  std::snprintf(year, 5, "%4d", full_year(std::atoi(change->new_year)));
  std::snprintf(date, 9, "%.8s", change->new_date);
  return -1;
}

int next_period_allowed(const period_change_rec* change, const char* ledger, const char* old_year,
                        const char* old_period) {
  const int last_period = std::atoi(SysKeyValue("LASTPERIOD", "10"));
  const int nominal = SysKeyYes("NL_INSTAL", "10") ? 1 : 0;
  char group[32] = "";
  current_user_group(group);
  const bool purchase_orders = ledger && std::strncmp(ledger, "PO", 2) == 0;
  char setting_key[16];
  // The setting belongs to a ledger and a user group: ledger "SL" and group "ABCD" read
  // "SLPERSABCD". Purchase orders share the setting of "PL".
  if (purchase_orders)
    std::snprintf(setting_key, sizeof setting_key, "PLPERS%-4.4s", group);
  else
    std::snprintf(setting_key, sizeof setting_key, "%-2.2sPERS%-4.4s", ledger ? ledger : "", group);
  const std::string setting = SysKeyValue(setting_key, "10");

  std::string year = old_year ? old_year : "", period = old_period ? old_period : "";
  // Unless "POPLPER" is "YES", purchase orders ignore the old period passed in and start from
  // "PLYEAR" and "PLPERIOD".
  if (purchase_orders && !SysKeyYes("POPLPER", "10")) {
    year = SysKeyValue("PLYEAR", "10");
    period = SysKeyValue("PLPERIOD", "10");
  }
  char next_period[16], next_year[16];
  int p = std::atoi(period.c_str()), y = std::atoi(year.c_str());
  // With "LASTPERIOD" 12, period 12 of year 99 is followed by 01 of year 00, and period 11 by 12
  // of the same year. A last period of 0 turns the roll-over off, so the period just counts up.
  if (last_period > 0 && p >= last_period) {
    y = (y + 1) % 100;
    p = 1;
  } else {
    ++p;
  }
  std::snprintf(next_period, sizeof next_period, "%02d", p);
  std::snprintf(next_year, sizeof next_year, "%02d", y);
  return posting_period_check(nominal, setting.c_str(), next_period, next_year, change->new_period, change->new_year);
}

void log_effective_date(const char* item_key, const char* date) {
  // The length test comes first so that the comparison at offset 25, and the copies from offsets 0
  // and 14 below, stay inside the key.
  if (!item_key || std::strlen(item_key) < 28 || std::strncmp(item_key + 25, "001", 3) != 0) return;
  FILE* log = sysopen();
  // When the log cannot be opened the note is dropped without a message.
  if (!log) return;
  useprint("sys_form", log);
  char item[11], batch[7];
  std::snprintf(item, sizeof item, "%.10s", item_key + 14);
  std::snprintf(batch, sizeof batch, "%.6s", item_key);
  printfld("effdate", "eff_date", date, "item", item, "batch", batch, 0);
  sysclose(log);
  endprint("sys_form");
}
