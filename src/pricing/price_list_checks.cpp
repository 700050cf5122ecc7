// Checks that a product is on a price list and that a price list exists.
#include <cstdio>
#include <string>

#include "platform/core/dates.h"
#include "platform/screen/popups.h"
#include "src/datafile/row_access.h"
#include "src/pricing/price_search.h"
#include "src/pricing/price_tables.h"

namespace {

// Looks up price list rows by keys put together from fixed-width, blank-padded parts, so each part
// must have its exact width. An entry is sought first among the dated rows and then as the undated
// one, and the product check is built on that search. The check of a list code reads a row whose
// product part is blank.
std::string fit(const char* text, int width) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%-*.*s", width, width, text ? text : "");
  return buffer;
}

}  // namespace

// Returns 1 when an entry applies on the day and 0 when none does. entry may be null, and is
// written only on success.
int price_list_entry_on_day(int list_handle, int purchase, const char* list, const char* product,
                            const char* account, long day, price_list_rec* entry) {
  // Dated entries of the account are looked for first, then its undated one.
  const std::string start = (purchase ? fit(account, 8) : "") + fit(list, 3) + fit(product, 20);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s  %s", start.c_str(), purchase ? "" : fit("", 8).c_str());
  // Sets the position for the reads that follow; its result is not tested, as the loop checks each
  // row itself.
  ARead(list_handle, 1, key, 1, 0, nullptr, 0);
  for (;;) {
    price_list_rec row{};
    if (ARead(list_handle, 2, key, 1, 0, &row, sizeof row) < 0) break;
    // The first row with another beginning ends the search, since the rows wanted stand together
    // in key order.
    if (fit(row.key, int(start.size())) != start) break;
    // Two characters after the key's beginning: 8 + 3 + 20 = 31 for purchase, 3 + 20 = 23 for
    // sales. Blank there marks an undated row, which is left to the last read.
    const int marker = purchase ? 31 : 23;
    if (fit(row.key + marker, 2) == "  ") continue;
    // Sales keys carry the account after those two characters, at 23 + 2 = 25; purchase keys begin
    // with it, so the prefix test has already covered it.
    if (!purchase && fit(row.key + 25, 8) != fit(account, 8)) continue;
    // The start and end dates both belong to the entry's term, and the first row that fits wins.
    if (datchk(fit(row.start_date, 8).c_str()) <= day && day <= datchk(fit(row.end_date, 8).c_str())) {
      if (entry) *entry = row;
      return 1;
    }
  }
  std::string undated = start + "  " + (purchase ? "" : fit(account, 8));
  price_list_rec row{};
  if (ARead(list_handle, 1, undated.data(), 1, 0, &row, sizeof row) < 0) return 0;
  if (entry) *entry = row;
  return 1;
}

int price_list_check(int purchase, const char* list, const char* product, const char* account,
                     int list_handle, const char* date_text) {
  if (price_list_entry_on_day(list_handle, purchase, list, product, account, datchk(date_text), nullptr)) return -1;
  fpopmsg("not_on_list", fit(product, 20).c_str(), fit(list, 3).c_str(), 0);
  return 0;
}

// Returns -1 when the code is accepted and 0 when not. A blank code passes unless mandatory is
// set; show affects only the pop-ups, not the result.
int price_list_code_check(int list_handle, int purchase, const char* code, const char* supplier,
                          int mandatory, int show) {
  if (fit(code, 3) == "   ") {
    if (!mandatory) return -1;
    if (show) fpopmsg("mandatory_list", 0);
    return 0;
  }
  std::string key = (purchase ? fit(supplier, 8) : "") + fit(code, 3) + fit("", 20) + "  " +
                    (purchase ? "" : fit("", 8));
  price_list_rec row{};
  if (ARead(list_handle, 1, key.data(), 1, 0, &row, sizeof row) >= 0) return -1;
  if (show) fpopmsg("list_not_on_file", fit(code, 3).c_str(), 0);
  return 0;
}
