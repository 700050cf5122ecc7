// A company database in a temporary directory for the currency and period
// tests: the pricing company with the common-entities tables in "ce".
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "src/pricing/currency/currency_tables.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/vat/rounding_rules.h"
#include "tools/pricing_fixture.h"
#include "tools/test_rows.h"

namespace currency_fixture {

// The pricing test company with the currency, rate, calendar and rounding
// tables of "ce" instead of the pricing tables, and writers of their rows.
class Company : public pricing_fixture::Company {
 public:
  explicit Company(const char* test) : pricing_fixture::Company(test) {
    // Just these four tables are created in "ce". A test that needs another one, such as cencure,
    // cecucod or cecutyp, creates it with dictionary::create_table before writing its rows.
    build({{"LOCALDEC", "2"}, {"STVALDEC", "2"}, {"FINPERCAL", "FIN"}, {"WORKDD", "ce"}}, {},
          {"cencur", "cerate", "cecaldr", "cerrule"});
  }

  // The ASSERT ends this function alone: the failure is recorded, but the calling test runs on
  // without the row. The length must be the size of the record that belongs to the table.
  void write(const char* table, const void* row, int length) {
    ASSERT_TRUE(fixture::write_row(dir() + "/ce/" + table + ".m", row, length)) << table;
  }

  void currency(const char* code, const char* name, int decimals) {
    cencur_rec row{};
    // Currencies, types and rate rows share cencur and are told apart by which parts of the
    // ten-character key are blank. A currency leaves the from currency, year and type blank: "
    // GBP  ".
    std::snprintf(row.key, sizeof row.key, "     %-3.3s  ", code);
    std::snprintf(row.description, sizeof row.description, "%s", name);
    row.decimals = decimals;
    write("cencur", &row, sizeof row);
  }
  void type(const char* code, const char* frequency) {
    cencur_rec row{};
    // A type fills just the last two places of the key, after eight blanks.
    std::snprintf(row.key, sizeof row.key, "        %-2.2s", code);
    std::snprintf(row.type_description, sizeof row.type_description, "Type %s", code);
    std::snprintf(row.frequency, sizeof row.frequency, "%s", frequency);
    write("cencur", &row, sizeof row);
  }
  void rate_row(const char* from, int year, const char* to, const char* type, const char* op, const char* frequency,
                int decimals = 2) {
    cencur_rec row{};
    // The year must have two digits: 20 gives "EUR20GBP01", while 2020 would push the to currency
    // and the type out of their places.
    std::snprintf(row.key, sizeof row.key, "%-3.3s%02d%-3.3s%-2.2s", from, year, to, type);
    std::snprintf(row.currency_operator, sizeof row.currency_operator, "%s", op);
    std::snprintf(row.frequency, sizeof row.frequency, "%s", frequency);
    row.decimals = decimals;
    write("cencur", &row, sizeof row);
  }
  // A rate by date ("dd/mm/yy"), by period ("03") or for the year (both empty).
  void rate(const char* from, int year, const char* to, const char* type, const char* date, const char* period,
            double value) {
    cerate_rec row{};
    char date_part[16] = "";
    // The day number is right-aligned in eight places, so dates sort in order as text. Without a
    // date the part stays empty and the key format pads it with blanks, which is how period and
    // yearly rates are keyed.
    if (*date) std::snprintf(date_part, sizeof date_part, "%8ld", datchk(date));
    std::snprintf(row.key, sizeof row.key, "%-3.3s%02d%-3.3s%-2.2s%-8.8s%-2.2s", from, year, to, type, date_part,
                  period);
    row.rate = value;
    write("cerate", &row, sizeof row);
  }
  void period(const char* calendar, int year, int period, const char* start_yyyymmdd) {
    cecaldr_rec row{};
    char text[64];
    // Calendar in ten places, four-digit year and two-digit period make 16 characters, as in "FIN
    // 202003". They are copied without a terminator, and the start date must supply at least eight
    // characters.
    std::snprintf(text, sizeof text, "%-10.10s%04d%02d", calendar, year, period);
    std::memcpy(row.calendar, text, 16);
    std::memcpy(row.calendar2, text, 10);
    std::memcpy(row.start_date, start_yyyymmdd, 8);
    write("cecaldr", &row, sizeof row);
  }
  // Monthly periods 01-12 of the years, and period 01 of the year after.
  void monthly_calendar(const char* calendar, int first_year, int last_year) {
    char start[16];
    for (int y = first_year; y <= last_year; ++y)
      for (int m = 1; m <= 12; ++m) {
        std::snprintf(start, sizeof start, "%04d%02d01", y, m);
        period(calendar, y, m, start);
      }
    // Rows carry a start date and no end, so this extra row marks where the last December stops.
    // For 2020 to 2020 that makes 13 rows, the last starting on 20210101.
    std::snprintf(start, sizeof start, "%04d0101", last_year + 1);
    period(calendar, last_year + 1, 1, start);
  }
  void rule(const char* code, const char* method, const char* unit_indicator, double unit) {
    cerrule_rec row{};
    // The code is padded to three places, so "R1" is stored as "R1 ".
    std::snprintf(row.round_rule, sizeof row.round_rule, "%-3.3s", code);
    std::snprintf(row.round_method, sizeof row.round_method, "%s", method);
    std::snprintf(row.unit_indicator, sizeof row.unit_indicator, "%s", unit_indicator);
    row.smallest_unit = unit;
    write("cerrule", &row, sizeof row);
  }
};

}  // namespace currency_fixture
