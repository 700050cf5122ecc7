// The band table of a price category: loading, checking a page, inserting
// and deleting bands, and saving them as numbered band rows.
#include "src/contracts/price_categories/price_bands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

// Keeps a category's bands as typed texts in a fixed table and moves them to and from numbered
// band rows. BandTableLoad fills the table, BandPageCheck squeezes and checks one page of it,
// BandInsertAfter and BandDelete shift its rows, and BandTableSave writes the filled rows. The
// stored last index goes stale when texts are typed, so the check, insert and delete steps recount
// it before they rely on it. BandTableSave does not check the texts itself, so the pages must have
// passed BandPageCheck before.
constexpr int price_bands_write_instance = 2;
constexpr int row_missing = dbstatus::missing;

bool empty(const char* text) { return blank_text(text, 20); }
bool empty_band(const PriceBandRow& row) { return empty(row.minimum_quantity) && empty(row.price); }

// Left-justified to 20 characters plus the terminator, which fills a band text of 21; 12.5 with
// two decimals is "12.50" and 15 blanks.
void format(char* text, double value, int decimals) { std::snprintf(text, 21, "%-20.*f", decimals, value); }

// A number of at most the decimals that is not negative.
bool price_bands_number(const char* text, int decimals, double* value) {
  return numchk(text, value, decimals) == 0 && *value >= 0;
}

BandFailure price_bands_refuse(int row, const char* field, const char* message) {
  fpopmsg(message, 0);
  return {row, field};
}

double quantity_of(const PriceBandRow& row, int decimals) {
  double value = 0;
  numchk(row.minimum_quantity, &value, decimals);
  return value;
}

void remove_row(PriceBandTable* table, int row) {
  // Rows below move up one place, and the freed last slot is emptied so that the final band does
  // not appear twice.
  std::copy(table->rows + row + 1, table->rows + band_capacity, table->rows + row);
  table->rows[band_capacity - 1] = PriceBandRow{};
}

}  // namespace

void BandTableLoad(PriceBandTable* table, const char* coverage_contract, const char* group, const char* charge,
                   const char* category, long date, const BandDecimals& decimals) {
  // Zeroing whole rows also clears the bytes behind each text, which matters because the category
  // screen compares tables byte by byte.
  std::fill(std::begin(table->rows), std::end(table->rows), PriceBandRow{});
  table->last = -1;
  rbprban_rec band{};
  for (int first = 1; PriceBandNext(1, coverage_contract, group, charge, category, date, &band, &first);) {
    // Stops before a row past the table's end would be written.
    if (table->last + 1 >= band_capacity) {
      first = 1;
      break;
    }
    PriceBandRow& row = table->rows[++table->last];
    format(row.minimum_quantity, band.minimum_quantity, decimals.quantity);
    format(row.price, band.price, decimals.price);
    format(row.price_per, band.price_per, decimals.price_per);
  }
}

int BandTableRecount(PriceBandTable* table) {
  table->last = -1;
  for (int row = band_capacity - 1; row >= 0; --row)
    if (!empty_band(table->rows[row])) {
      table->last = row;
      break;
    }
  return table->last;
}

// Works in two passes, first squeezing out blank rows and then checking what the page holds. Rows
// pulled up from the next page are therefore checked too, and row numbers in a failure are those
// after the squeeze.
BandFailure BandPageCheck(PriceBandTable* table, int first, int page_size, const BandDecimals& decimals) {
  const int end = std::min(first + page_size, band_capacity);
  int filled_end = end;
  for (int row = first; row < filled_end;) {
    if (empty_band(table->rows[row])) {
      // The row index stays put because the next band has just moved into this place. Shortening
      // filled_end limits the squeeze to rows that began on the page: for rows 0 to 9 with row 3
      // blank, old row 10 arrives at 9 and is not tested for blankness here.
      remove_row(table, row);
      --filled_end;
    } else {
      ++row;
    }
  }
  BandTableRecount(table);
  for (int row = first; row < end && !empty_band(table->rows[row]); ++row) {
    const PriceBandRow& band = table->rows[row];
    if (empty(band.minimum_quantity)) return price_bands_refuse(row, "minimum_quantity", "quantity_not_entered");
    if (empty(band.price)) return price_bands_refuse(row, "price", "price_not_entered");
    double quantity = 0, price = 0, per = 0;
    if (!price_bands_number(band.minimum_quantity, decimals.quantity, &quantity))
      return price_bands_refuse(row, "minimum_quantity", "invalid_quantity");
    if (!price_bands_number(band.price, decimals.price, &price)) return price_bands_refuse(row, "price", "invalid_price");
    if (!empty(band.price_per) && !price_bands_number(band.price_per, decimals.price_per, &per))
      return price_bands_refuse(row, "minimum_quantity", "invalid_price_per");
    // The first band of the table must start at quantity 0, so that the lowest quantities have a
    // price.
    if (row == 0 && quantity != 0) return price_bands_refuse(row, "minimum_quantity", "must_be_zero");
    // Quantities must rise strictly, so equal ones are refused as well.
    if (row > 0 && quantity <= quantity_of(table->rows[row - 1], decimals.quantity))
      return price_bands_refuse(row, "minimum_quantity", "quantity_out_of_seq");
    // Looking ahead catches a clash with the first band of the next page, which this call does not
    // check. With 0, 10, 10 the failure is reported on the second band, row index 1.
    if (row + 1 < band_capacity && !empty_band(table->rows[row + 1]) &&
        quantity >= quantity_of(table->rows[row + 1], decimals.quantity))
      return price_bands_refuse(row, "minimum_quantity", "quantity_out_of_seq");
  }
  if (table->last < 0) return price_bands_refuse(0, "minimum_quantity", "no_prices");
  return {};
}

bool BandInsertAfter(PriceBandTable* table, int row) {
  // The recount ensures that the last slot is empty, so shifting the rows down drops no band.
  if (BandTableRecount(table) >= band_capacity - 1) {
    fpopmsg("too_many_price_bands", 0);
    return false;
  }
  // Copies from the end backwards because source and target overlap.
  std::copy_backward(table->rows + row + 1, table->rows + band_capacity - 1, table->rows + band_capacity);
  table->rows[row + 1] = PriceBandRow{};
  return true;
}

bool BandDelete(PriceBandTable* table, int row) {
  BandTableRecount(table);
  double next = 0;
  // Deleting the first band makes the second one the first, so that one must start at 0 or have a
  // blank quantity; with 0, 10, 50 the 0 band cannot go while others follow.
  if (row == 0 && table->last >= 1 && !empty(table->rows[1].minimum_quantity) &&
      (numchk(table->rows[1].minimum_quantity, &next, -1) != 0 || next != 0)) {
    fpopmsg("must_be_zero", 0);
    return false;
  }
  // The sole band is kept, as a category needs at least one.
  if (table->last == 0 && row == 0) {
    fpopmsg("no_prices_left", 0);
    return false;
  }
  if (row > table->last) {
    fpopmsg("no_price_band_to_del", 0);
    return false;
  }
  remove_row(table, row);
  BandTableRecount(table);
  return true;
}

bool BandTableSave(const PriceBandTable& table, const char* coverage_contract, const char* group,
                   const char* charge, const char* category, long date, const BandDecimals& decimals) {
  TransactionScope rows;
  int price_bands_number = 0;
  for (int at = 0; at < band_capacity; ++at) {
    const PriceBandRow& typed = table.rows[at];
    if (empty_band(typed)) continue;
    // Only filled rows advance the number, so the stored bands run 1, 2, 3 without gaps even when
    // the table has blank rows between them.
    const std::string band = std::to_string(++price_bands_number);
    char key[121];
    std::snprintf(key, sizeof key, "%s", PriceBandKey(coverage_contract, group, charge, category, date, band.c_str()));
    rbprban_rec row{};
    const bool stored = FileRead(rbprban_file, price_bands_write_instance, "D", 1, key, 1, &row, 0) != 0;
    // A missing row just means the band is new; another error ends the save, since a rewrite could
    // not be told from a write.
    if (!stored && *Geterrcode() != row_missing) {
      rows.fail("a price band could not be read");
      return false;
    }
    // The row is rebuilt from empty, so nothing of the band read a moment ago survives in it.
    row = rbprban_rec{};
    std::memcpy(row.key, key, 54);
    numchk(typed.minimum_quantity, &row.minimum_quantity, decimals.quantity);
    numchk(typed.price, &row.price, decimals.price);
    numchk(typed.price_per, &row.price_per, decimals.price_per);
    if (row.price_per == 0) row.price_per = 1;
    const bool written = stored ? FileRewrite(rbprban_file, price_bands_write_instance, &row) != 0
                                : FileWrite(rbprban_file, price_bands_write_instance, &row, 1) != 0;
    if (!written) {
      rows.fail("a price band could not be written");
      return false;
    }
    int sequence = 0;
    RBPBKeyStore(key, "S", 0, &sequence);
  }
  // Saving three bands over five deletes 4 and 5, then stops as 6 is missing. Stopping at the
  // first missing number relies on the stored numbers having no gaps.
  for (int surplus = price_bands_number + 1; surplus <= band_capacity; ++surplus) {
    char key[121];
    std::snprintf(key, sizeof key, "%s",
                  PriceBandKey(coverage_contract, group, charge, category, date, std::to_string(surplus).c_str()));
    rbprban_rec row{};
    if (!FileRead(rbprban_file, price_bands_write_instance, "D", 1, key, 1, &row, 0)) {
      if (*Geterrcode() == row_missing) break;
      rows.fail("a surplus price band could not be read");
      return false;
    }
    // FileDelete gets no key: it works on the row just read through the same file instance, so no
    // other read on that instance may come between.
    if (!FileDelete(rbprban_file, price_bands_write_instance)) {
      rows.fail("a surplus price band could not be deleted");
      return false;
    }
  }
  return rows.commit();
}
