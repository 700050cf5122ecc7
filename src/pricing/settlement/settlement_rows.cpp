// Settlement terms moved between the working record and the document rows
// that keep them: the order header and four other document layouts, each
// keeping either percentages and days or amounts and dates.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/settlement/settlement.h"

namespace {

// The pair a row stores. The other pair is not in the row and has to be derived by the terms
// functions after loading.
enum class Kept { rates, amounts };
// What load wipes first. With less than whole_record, fields that the row does not supply keep
// what the caller's record held before.
enum class Clearing { whole_record, category_only, nothing };

// Where a document row keeps its terms. Steps 2 to 4 follow each other from
// their first offsets; a second document date (-1 none) stands in for a
// blank first one, and a row with no date of its own takes the system date.
struct TermsLayout {
  // The numbers below are byte offsets from the start of the row, so they must follow any change
  // in the row's layout.
  Kept kept;
  int category, document_date, second_date, limit_date;
  bool system_date_fallback;
  // Step 1 lies apart from the others, hence its own pair of offsets.
  int first_value, first_other;    // step 1: rate and days, or amount and date
  int values, others, other_step;  // steps 2-4: rates or amounts (8 apart), days (4) or dates
  Clearing clearing;
};

// Rates at 390, 945, 953 and 961, days at 422, 933, 937 and 941. The document date is read at 344,
// then at 262, and then falls back to the system date.
constexpr TermsLayout kOrderLayout{Kept::rates, 930, 344, 262, 272, true, 390, 422, 945, 933, 4, Clearing::whole_record};
// The dates of steps 2 to 4 are 9 apart, 8 characters and the ending null: 1305, 1314 and 1323.
constexpr TermsLayout kRowA{Kept::amounts, 1278, 42, -1, 52, false, 1062, 1070, 1281, 1305, 9, Clearing::whole_record};
// Same as row A for step 1 and the dates; the category and steps 2 to 4 lie 17 bytes earlier.
constexpr TermsLayout kRowB{Kept::amounts, 1261, 42, -1, 52, false, 1062, 1070, 1264, 1288, 9, Clearing::whole_record};
// Dates are 10 apart here. Nothing is cleared, so rates and days already in the record survive the
// load.
constexpr TermsLayout kRowC{Kept::amounts, 266, 32, -1, 42, false, 130, 208, 269, 293, 10, Clearing::nothing};
// Keeps rates and days, so the step dates and amounts already in the record stay until the terms
// are recalculated.
constexpr TermsLayout kRowD{Kept::rates, 630, 70, -1, 106, true, 318, 314, 633, 657, 4, Clearing::category_only};

constexpr int kDateWidth = 8;

std::string settlement_rows_text_at(const char* row, int offset, int width) { return field_text(row + offset, width); }

// A date of spaces becomes an empty string, one form of "no date" in the record.
void copy_date(char* field, std::size_t size, const std::string& text) {
  std::snprintf(field, size, "%s", blank(text.c_str()) ? "" : text.c_str());
}

// Step counts from 0. In the order header, step 0 gives 390 and step 2 gives 945 + 8 = 953.
int value_offset(const TermsLayout& l, int step) { return step == 0 ? l.first_value : l.values + 8 * (step - 1); }
int other_offset(const TermsLayout& l, int step) {
  return step == 0 ? l.first_other : l.others + l.other_step * (step - 1);
}

// Fills the record from a row by its layout; account, handles, decimals and value come from the
// caller. The account must not point into the record, which may be wiped first.
void load(const TermsLayout& l, const void* document, sett_disc_work* w, const char* account, int account_handle,
          int category_handle, int decimals, double value) {
  const char* row = static_cast<const char*>(document);
  if (l.clearing == Clearing::whole_record) std::memset(w, 0, sizeof *w);
  if (l.clearing == Clearing::category_only) w->category[0] = '\0';
  std::snprintf(w->category, sizeof w->category, "%s", settlement_rows_text_at(row, l.category, 2).c_str());
  std::string date = settlement_rows_text_at(row, l.document_date, kDateWidth);
  // The fallbacks run in this order, so the system date is used only when the row's own dates are
  // blank.
  if (blank(date.c_str()) && l.second_date >= 0) date = settlement_rows_text_at(row, l.second_date, kDateWidth);
  if (blank(date.c_str()) && l.system_date_fallback) date = Getsysdate();
  copy_date(w->document_date, sizeof w->document_date, date);
  copy_date(w->limit_date, sizeof w->limit_date, settlement_rows_text_at(row, l.limit_date, kDateWidth));
  for (int i = 0; i < 4; ++i) {
    if (l.kept == Kept::rates) {
      // Copied bytewise because offsets such as 945 are not aligned for a double.
      std::memcpy(&w->rates[i], row + value_offset(l, i), sizeof(double));
      std::memcpy(&w->days[i], row + other_offset(l, i), sizeof(std::int32_t));
    } else {
      std::memcpy(&w->amounts[i], row + value_offset(l, i), sizeof(double));
      copy_date(w->dates[i], sizeof w->dates[i], settlement_rows_text_at(row, other_offset(l, i), kDateWidth));
    }
  }
  std::snprintf(w->account, sizeof w->account, "%s", account ? account : "");
  w->account_handle = account_handle;
  w->category_handle = category_handle;
  w->decimals = decimals;
  w->value = value;
}

// Writes back the category and the pair the row keeps, nothing else: document date, limit date and
// the derived pair are not stored. The row must be writable and have the layout given.
void store(const TermsLayout& l, void* document, const sett_disc_work* w) {
  char* row = static_cast<char*>(document);
  // Two characters and a null fill 3 bytes; in row A that is 1278 to 1280, just before the amounts
  // at 1281.
  std::snprintf(row + l.category, 3, "%-2.2s", w->category);
  for (int i = 0; i < 4; ++i) {
    if (l.kept == Kept::rates) {
      std::memcpy(row + value_offset(l, i), &w->rates[i], sizeof(double));
      std::memcpy(row + other_offset(l, i), &w->days[i], sizeof(std::int32_t));
    } else {
      std::memcpy(row + value_offset(l, i), &w->amounts[i], sizeof(double));
      // Up to 8 characters and the null, which fits the 9-byte spacing of rows A and B. An empty
      // date writes the null alone and leaves the bytes after it.
      std::snprintf(row + other_offset(l, i), kDateWidth + 1, "%.8s", w->dates[i]);
    }
  }
}

}  // namespace

// Leaves dates and amounts zeroed; sett_disc_order_terms derives them from the loaded rates and
// days.
void sett_disc_from_order(const void* header, sett_disc_work* w, const char* account, int account_handle,
                          int category_handle, int decimals, double value) {
  load(kOrderLayout, header, w, account, account_handle, category_handle, decimals, value);
}
void sett_disc_to_order(void* header, const sett_disc_work* w) { store(kOrderLayout, header, w); }

// Leaves days and rates zeroed; sett_disc_ledger_terms derives them from the loaded dates and
// amounts.
void sett_disc_from_row_a(const void* row, sett_disc_work* w, const char* account, int account_handle,
                          int category_handle, int decimals, double value) {
  load(kRowA, row, w, account, account_handle, category_handle, decimals, value);
}
void sett_disc_to_row_a(void* row, const sett_disc_work* w) { store(kRowA, row, w); }

void sett_disc_from_row_b(const void* row, sett_disc_work* w, const char* account, int account_handle,
                          int category_handle, int decimals, double value) {
  load(kRowB, row, w, account, account_handle, category_handle, decimals, value);
}
void sett_disc_to_row_b(void* row, const sett_disc_work* w) { store(kRowB, row, w); }

// Give it an initialised record, since rates, days and texts are not cleared here.
void sett_disc_from_row_c(const void* row, sett_disc_work* w, const char* account, int account_handle,
                          int category_handle, int decimals, double value) {
  load(kRowC, row, w, account, account_handle, category_handle, decimals, value);
}
void sett_disc_to_row_c(void* row, const sett_disc_work* w) { store(kRowC, row, w); }

void sett_disc_from_row_d(const void* row, sett_disc_work* w, const char* account, int account_handle,
                          int category_handle, int decimals, double value) {
  load(kRowD, row, w, account, account_handle, category_handle, decimals, value);
}
// Stores rates and days, so amounts or dates changed by hand must be turned into these first.
void sett_disc_to_row_d(void* row, const sett_disc_work* w) { store(kRowD, row, w); }
