// Fixture text of the default period calendar "FIN": twelve monthly periods
// in each year from the first to the last, and period 01 of the year after.
#pragma once

#include <cstdio>
#include <string>

inline std::string monthly_calendar_fixture(int first_year, int last_year) {
  std::string text = "system FINPERCAL \"FIN\"\ntable cecaldr.m\n";
  for (int year = first_year; year <= last_year + 1; ++year)
    for (int period = 1; period <= (year > last_year ? 1 : 12); ++period) {
      char row[160];
      std::snprintf(row, sizeof row,
                    "row\n calendar \"FIN\"\n year \"%04d\"\n period \"%02d\"\n calendar2 \"FIN\"\n"
                    " start_date \"%04d%02d01\"\n",
                    year, period, year, period);
      text += row;
    }
  return text;
}
