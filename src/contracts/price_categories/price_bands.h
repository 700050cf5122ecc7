// The band table of the price category screen: up to 999 bands of a
// category held as typed texts, their check page by page, insertion and
// deletion, and their saving as numbered band rows.
#pragma once

inline constexpr int band_capacity = 999;

struct PriceBandRow {
  char minimum_quantity[21];
  char price[21];
  char price_per[21];
};

struct PriceBandTable {
  PriceBandRow rows[band_capacity];
  int last = -1;  // the index of the last filled row, -1 when empty
};

// Decimals the band texts are checked and formatted with.
struct BandDecimals {
  int quantity;
  int price;
  int price_per;
};

// A refused band: the absolute row and the field to go back to; row -1
// when the check passed.
struct BandFailure {
  int row = -1;
  const char* field = "";
};

// Empties the table, then fills it with the category's band rows in key
// order (at most 999), formatted with the decimals.
void BandTableLoad(PriceBandTable* table, const char* coverage_contract, const char* group, const char* charge,
                   const char* category, long date, const BandDecimals& decimals);
// The index of the last row with a minimum quantity or a price, -1 when none.
int BandTableRecount(PriceBandTable* table);
// Squeezes the rows of the page (first row, page size) whose quantity and
// price are both blank out of the table, then checks the page's bands up to
// the first empty row, and that the table holds a band at all; the message
// is shown for the failure returned.
BandFailure BandPageCheck(PriceBandTable* table, int first, int page_size, const BandDecimals& decimals);
// An empty band after the row; false ("too_many_price_bands") when the table
// is full.
bool BandInsertAfter(PriceBandTable* table, int row);
// Deletes the band of the row, the rows after it moving up; false after
// "must_be_zero", "no_prices_left" or "no_price_band_to_del".
bool BandDelete(PriceBandTable* table, int row);
// Writes the filled rows as bands 1, 2, 3 ... of the category (new or over
// the stored band; a price per of zero stored as 1), keeps each key in the
// band key store, and deletes the stored bands numbered after the last one,
// all in one transaction. False when a row could not be written or deleted.
bool BandTableSave(const PriceBandTable& table, const char* coverage_contract, const char* group,
                   const char* charge, const char* category, long date, const BandDecimals& decimals);
