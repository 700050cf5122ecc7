// Checks that a product is on a price list and that a price list exists.
#include <cstdio>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/common/general_text.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/prices/price_tables.h"

int price_list_entry_on_day(int list_handle, int purchase, const char* list, const char* product,
                            const char* account, long day, price_list_rec* entry) {
  // Dated entries of the account are looked for first, then its undated one.
  const std::string start = (purchase ? fit_text(account, 8) : "") + fit_text(list, 3) + fit_text(product, 20);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s  %s", start.c_str(), purchase ? "" : fit_text("", 8).c_str());
  // A list that fails is never taken for a product without an entry.
  const char* table = FileName(purchase ? polist_file : oplist_file_no);
  // The general undated entry's key, found or not, places the list before the dated entries.
  row_or_stop(ARead(list_handle, 1, key, 1, 0, nullptr, 0), table);
  for (;;) {
    price_list_rec row{};
    if (!row_or_stop(ARead(list_handle, 2, key, 1, 0, &row, sizeof row), table)) break;
    if (fit_text(row.key, int(start.size())) != start) break;
    const int marker = purchase ? 31 : 23;
    if (fit_text(row.key + marker, 2) == "  ") continue;
    if (!purchase && fit_text(row.key + 25, 8) != fit_text(account, 8)) continue;
    if (datchk(fit_text(row.start_date, 8).c_str()) <= day && day <= datchk(fit_text(row.end_date, 8).c_str())) {
      if (entry) *entry = row;
      return 1;
    }
  }
  std::string undated = start + "  " + (purchase ? "" : fit_text(account, 8));
  price_list_rec row{};
  if (!row_or_stop(ARead(list_handle, 1, undated.data(), 1, 0, &row, sizeof row), table)) return 0;
  if (entry) *entry = row;
  return 1;
}

int price_list_check(int purchase, const char* list, const char* product, const char* account,
                     int list_handle, const char* date_text) {
  if (price_list_entry_on_day(list_handle, purchase, list, product, account, datchk(date_text), nullptr)) return -1;
  fpopmsg("not_on_list", fit_text(product, 20).c_str(), fit_text(list, 3).c_str(), 0);
  return 0;
}

int price_list_code_check(int list_handle, int purchase, const char* code, const char* supplier,
                          int mandatory, int show) {
  if (fit_text(code, 3) == "   ") {
    if (!mandatory) return -1;
    if (show) fpopmsg("mandatory_list", 0);
    return 0;
  }
  std::string key = (purchase ? fit_text(supplier, 8) : "") + fit_text(code, 3) + fit_text("", 20) + "  " +
                    (purchase ? "" : fit_text("", 8));
  price_list_rec row{};
  if (row_or_stop(ARead(list_handle, 1, key.data(), 1, 0, &row, sizeof row),
                  FileName(purchase ? polist_file : oplist_file_no)))
    return -1;
  if (show) fpopmsg("list_not_on_file", fit_text(code, 3).c_str(), 0);
  return 0;
}
