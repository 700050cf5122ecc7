// Financial periods: the calendar table cecaldr.m (one row per period with
// its start date), period start and end dates with roll-over, the period of a
// date, next periods, a ledger's current period, the posting-range check, and
// the year, period and date routines the ledgers share.
#pragma once

#include <cstddef>

#include "platform/core/storage/table_handle.h"

constexpr int kCecaldrFile = 296;

#pragma pack(push, 1)
struct cecaldr_rec {
  char calendar[10];
  char year[4];
  char period[2];
  char key_end;
  char calendar2[10];
  char start_date[8];  // YYYYMMDD
  char rest[28];
};
#pragma pack(pop)
static_assert(sizeof(cecaldr_rec) == 63);
static_assert(offsetof(cecaldr_rec, calendar2) == 17);
static_assert(offsetof(cecaldr_rec, start_date) == 27);

// The calendar table of the common-entities directory opened for one call,
// closed on every way out; handle -1 when it cannot be opened.
class CalendarTable : public TableHandle {
 public:
  CalendarTable();
};

// Calendar routines: -1 success, 0 a row or setting missing. Dates are
// "dd/mm/yy" texts (9 bytes); periods and years two characters (3 bytes).
// A blank calendar code is the default calendar (system key "FINPERCAL").
int calendar_period_lookup(const char* period, const char* year, char* date, const char* calendar);
int calendar_period_of_date(const char* period, const char* year, char* date);
int finpercal_period_date(const char* yypp, char* date);
// The start date of a period of the ledger's current year (system key of
// the ledger code and "YEAR", such as "SLYEAR"), in the default calendar or
// in the one given; 0 when that key, the period or the calendar is missing.
int ledger_period_of_date(const char* period, char* date, const char* ledger);
int ledger_period_start_in_calendar(const char* period, char* date, const char* calendar, const char* ledger);
int periods_in_year(const char* year, char* count);
int periods_in_year_of_calendar(const char* year, char* count, const char* calendar);
int last_period_of_year(const char* year, char* count, const char* calendar, int handle);
int period_start_date(const char* period, const char* year, char* date, const char* calendar, int handle);
int period_of_date(const char* date, char* period, char* year);
int period_of_date_in_calendar(const char* date, char* period, char* year, const char* calendar);
int period_lookup(const char* date, char* period, char* year, const char* calendar, int handle);
int period_end_date(const char* period, const char* year, char* date, const char* calendar, int handle);
int next_period(const char* period, const char* year, char* year_out, char* period_out);
int next_period_in_calendar(const char* period, const char* year, char* year_out, char* period_out,
                            const char* calendar);
int next_period_lookup(const char* period, const char* year, char* year_out, char* period_out,
                       const char* calendar, int handle);
// "CEFILESDD" and "FINPERCAL" without trailing blanks; -1 / 0.
int calendar_settings_read(char* directory, char* calendar);

// A ledger's current period ("SL", "PL", "NL" ...) and its dates; a missing
// setting or row ends the run. 0.
int ledger_period_dates(int sysdir_handle, const char* ledger, char* period, char* start_date,
                        char* end_date, long* start_day, long* end_day);

// -1 allowed, 0 refused (with its pop-up).
int posting_period_check(int nominal_flag, const char* allowed_range, const char* current_period,
                         const char* current_year, const char* posting_period, const char* posting_year);

int full_year(int year);
int add_mod_100(int a, int b);
const char* year_period_key(const char* yypp);
int year_period_compare(const char* a, const char* b);
int date_compare(const char* a, const char* b);
long date_difference(const char* a, const char* b);
int day_of_week(const char* date);
const char* later_period(const char* a, const char* b);
void date_to_calendar_text(const char* date, char* text);
void calendar_text_to_date(char* date, const char* text);
void current_user_group(char* text);
void earliest_day_holder(int action, long* day, char* text);

// Browse of the periods of a calendar (blank: the default) from the period
// in and out (YYPP); 1 chosen with F9 (period written back), 0 not.
int calendar_period_browse(const char* calendar, char* period);
