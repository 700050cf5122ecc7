// The depreciation codes of fixed assets and the first depreciation period.
#include "src/assets/fixed_assets/fa_depreciation_codes.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Registers the depreciation code table with the dictionary and reads single codes from it.
// fa_first_dep_period builds on that read, adding the code's count of periods to the current
// period of the context.
const dictionary::Registration fadep_definition({
    fadep_file, "fadep", "fadep.m", "FAFILESDD", "Depreciation codes", 'S', sizeof(fadep_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, fadep_rec, code),
     {"code_end", 1, offsetof(fadep_rec, code) + 3, 1},
     DICTIONARY_FIELD("description", 1, fadep_rec, description),
     DICTIONARY_FIELD("method", 1, fadep_rec, method),
     DICTIONARY_FIELD("life", 5, fadep_rec, life, 2),
     DICTIONARY_FIELD("periods_to_first", 3, fadep_rec, periods_to_first),
     DICTIONARY_FIELD("indicator", 1, fadep_rec, indicator)},
    {{"fadep_key", {"code"}, true}},
    {}});

}  // namespace

int fa_depcode_read(const char* code, fadep_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  *row = fadep_rec{};
  return FileGetRow(fadep_file, 1, key, row, nullptr, 0, 0) != 0;
}

void fa_first_dep_period(const char* code, char* period, const fa_context& context) {
  fadep_rec row{};
  if (!fa_depcode_read(code, &row)) return;
  int p = row.periods_to_first + static_cast<int>(context.current_period);
  int year = static_cast<int>(context.current_year);
  // Three periods after period 11 of 2024, with 12 to the year, make 14, which becomes period 2 of
  // 2025: "02/25". A sum of exactly 12 stays in its year. The test for periods per year above 0
  // keeps the loop from running for ever when none are set.
  while (context.periods_per_year > 0 && p > context.periods_per_year) {
    p -= context.periods_per_year;
    ++year;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%02d/%02d", p, year % 100);
  std::snprintf(period, 6, "%.5s", text);
}
