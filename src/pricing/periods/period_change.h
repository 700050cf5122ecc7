// Changing an item's effective date: the dialog, the checks of the posting
// period behind it, and the note of the change in the system log.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct period_change_rec {
  char change[2];        // "Y" or "N" (either case)
  char period[4];        // 2 characters
  char year[4];          // 2 characters
  char new_date[9];      // dd/mm/yy
  char new_period[4];    // of the new date
  char new_year[4];
  std::int32_t period_no;
  std::int32_t year_no;
  std::int32_t full_year;
};
#pragma pack(pop)
static_assert(offsetof(period_change_rec, period) == 2);
static_assert(offsetof(period_change_rec, year) == 6);
static_assert(offsetof(period_change_rec, new_date) == 10);
static_assert(offsetof(period_change_rec, new_period) == 19);
static_assert(offsetof(period_change_rec, new_year) == 23);
static_assert(offsetof(period_change_rec, period_no) == 27);
static_assert(offsetof(period_change_rec, year_no) == 31);
static_assert(offsetof(period_change_rec, full_year) == 35);

// Asks on form "dates" whether and to which date the effective date
// changes: -1 accepted with F9, else 0.
int period_change_dialog(period_change_rec* change, const char* old_period, const char* old_year,
                         const char* period_start, const char* period_end, const char* ledger);
// Replaces the period (3 bytes), year (5 bytes, "%4d") and date (9 bytes)
// by those of the new effective date when the entered year and period are
// not after the record's: -1 replaced, else 0.
int period_before(char* date, char* period, char* year, const period_change_rec* change);
// -1 when the new date's period may be posted to from the period after the
// old one (the ledger's allowed-period setting of the user's group), else 0.
int next_period_allowed(const period_change_rec* change, const char* ledger, const char* old_year,
                        const char* old_period);
// The change of an item's effective date in the system log (items whose
// key holds "001" at characters 26 to 28 only).
void log_effective_date(const char* item_key, const char* date);
