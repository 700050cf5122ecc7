// Settlement-discount terms: up to four steps of a percentage paid within a
// number of days of the document date, loaded from a category (cesett.m) or
// typed as amounts, recalculated, checked, and moved to and from orders.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kCesettFile = 698;

#pragma pack(push, 1)
struct cesett_rec {
  char category[3];
  std::int32_t days[4];
  double rates[4];
};
#pragma pack(pop)
static_assert(sizeof(cesett_rec) == 51);
static_assert(offsetof(cesett_rec, rates) == 19);

struct sett_disc_work {
  char category[3];
  char dates[4][10];       // last date of each step, dd/mm/yy
  char document_date[10];
  char limit_date[10];     // no step ends after it
  char account[11];
  char rate_texts[4][6];
  char days_texts[4][5];
  char amount_texts[4][21];
  double rates[4];         // percentages; the amounts when the terms were typed
  double amounts[4];
  double value;            // the document value the percentages apply to
  std::int32_t days[4];
  std::int32_t decimals;
  std::int32_t account_handle;
  std::int32_t category_handle;
};

// Where sett_disc_check leaves the cursor: field name and occurrence (1-4).
struct sett_disc_field {
  const char* name = "";
  int occurrence = 0;
};

// -1 the terms kept without the screen, 1 accepted on the screen, 0
// abandoned or an invalid category. The last function key decides whether
// the screen is shown (F3 for orders, F10 for ledger documents).
int settlement_discount(const char* ledger, sett_disc_work* work, const char* category);
// The terms screen of a category: 1 accepted (checked), 0 abandoned.
int sett_disc_terms_entry(const char* ledger, sett_disc_work* work, const char* category);
// Typed amounts and dates of the steps; F1 leaves the record as it was.
void sett_disc_amounts_entry(sett_disc_work* work, const cesett_rec* row, const char* category);
// Browse of the categories of a cesett.m handle: 1 chosen (code copied), 0 not.
int sett_disc_browse(char* code, int handle);
int sett_disc_read(const char* category, int handle, cesett_rec* row);  // 1 / 0
// -1 valid, 0 invalid (message shown, cursor field set).
int sett_disc_check(const char* ledger, sett_disc_work* work, sett_disc_field* field);
void sett_disc_clear(sett_disc_work* work);
void sett_disc_ledger_terms(sett_disc_work* work, const cesett_rec* row, const char* category, const char* ledger);
void sett_disc_order_terms(sett_disc_work* work, const cesett_rec* row, const char* category);
void sett_disc_terms_text(char* output, const cesett_rec* row);

// The order header's terms (rates and days) into and out of the record.
void sett_disc_from_order(const void* header, sett_disc_work* work, const char* account, int account_handle,
                          int category_handle, int decimals, double value);
void sett_disc_to_order(void* header, const sett_disc_work* work);

// The terms of the other document rows: "d" keeps rates and days, "a", "b"
// and "c" amounts and dates (see docs/currency-and-periods.md).
void sett_disc_from_row_a(const void* row, sett_disc_work* work, const char* account, int account_handle,
                          int category_handle, int decimals, double value);
void sett_disc_to_row_a(void* row, const sett_disc_work* work);
void sett_disc_from_row_b(const void* row, sett_disc_work* work, const char* account, int account_handle,
                          int category_handle, int decimals, double value);
void sett_disc_to_row_b(void* row, const sett_disc_work* work);
void sett_disc_from_row_c(const void* row, sett_disc_work* work, const char* account, int account_handle,
                          int category_handle, int decimals, double value);
void sett_disc_to_row_c(void* row, const sett_disc_work* work);
void sett_disc_from_row_d(const void* row, sett_disc_work* work, const char* account, int account_handle,
                          int category_handle, int decimals, double value);
void sett_disc_to_row_d(void* row, const sett_disc_work* work);
