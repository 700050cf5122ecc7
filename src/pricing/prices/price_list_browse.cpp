// The price-list entry look-up.
#include "src/pricing/prices/price_list_browse.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "src/discounts/customer_product_rows.h"
#include "src/pricing/prices/price_tables.h"

namespace {

// The entry filters, kept from one browse to the next.
struct EntryFilters {
  std::string list, customer, dated_only, date;
  int customer_info = -1;  // opcustin.m of the browsed directory while it runs
};

EntryFilters& filters() {
  static EntryFilters f;
  return f;
}

// Stores a non-blank value; "~" empties the filter. The value kept.
const std::string& keep(std::string& kept, const char* value, std::size_t width) {
  const std::string given = value ? std::string(value, strnlen(value, width)) : "";
  if (!blank(given)) kept = given;
  // Tested on the kept value after the assignment, so "~" replaces the old filter first and is
  // then emptied itself.
  if (!kept.empty() && kept[0] == '~') kept.clear();
  return kept;
}

std::string field(const char* row, int offset, int width) {
  return std::string(row + offset, strnlen(row + offset, static_cast<std::size_t>(width)));
}

bool same(const std::string& filter, const char* row, int offset, int width) {
  // The filter is padded with blanks to the field's width, so list "AB" matches "AB " but not
  // "ABC".
  char padded[32];
  std::snprintf(padded, sizeof padded, "%-*.*s", width, width, filter.c_str());
  return std::strncmp(row + offset, padded, static_cast<std::size_t>(width)) == 0;
}

// Called back by the browse for a row; 0 hides it and 1 shows it. A row has to pass the filters
// one after another, and a blank filter lets it through.
int entry_shown(char* row) {
  const EntryFilters& f = filters();
  const price_list_layout& at = sales_list_layout;
  if (blank(field(row, at.product, 20))) return 0;  // the list's header row
  if (!blank(f.list) && !same(f.list, row, at.list, 3)) return 0;
  if (!blank(f.customer) && !same(f.customer, row, at.customer, 8)) return 0;
  const auto& entry = *reinterpret_cast<const price_list_rec*>(row);
  // An entry with a blank marker is undated and passes whatever the date is. Both end days count
  // as within the period.
  if (f.dated_only == "Y" && !blank(field(row, at.marker, 2))) {
    const long day = datchk(f.date.c_str());
    if (day < datchk(entry.start_date) || day > datchk(entry.end_date)) return 0;
  }
  return 1;
}

// The customer's own code of the entry's product, blank when none.
void customer_product_text(char* text, char* row) {
  // Emptied first, so that the early returns below leave the column blank.
  text[0] = '\0';
  const int handle = filters().customer_info;
  if (handle < 0) return;
  const price_list_layout& at = sales_list_layout;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s%-8.8s", field(row, at.product, 20).c_str(),
                field(row, at.customer, 8).c_str());
  char wanted[29];
  // Kept apart because the reads are handed the key buffer itself, while the comparison below
  // needs the key as it was built.
  std::memcpy(wanted, key, sizeof wanted);
  opcustin_rec info{};
  // The error code is put back after the look-up, so a product without a customer code doesn't
  // look like a failure of the browse that called this.
  const int status = *Geterrcode();
  if (dbi_read(handle, readmode::exact, key, 1, 0, &info, int(sizeof info)) < 0 &&
      dbi_read(handle, readmode::next, key, 1, 0, &info, int(sizeof info)) < 0) {
    *Geterrcode() = status;
    return;
  }
  *Geterrcode() = status;
  // The next-read can land on another product or customer, so the first 28 characters (20 of
  // product, 8 of customer) must agree before the code is shown.
  if (std::memcmp(&info, wanted, 28) == 0)
    std::snprintf(text, 21, "%-20.20s", std::string(info.customer_product, 20).c_str());
}

}  // namespace

int price_list_browse(const char* directory, price_list_rec* row, const char* list_code, int price_decimals,
                      const char* customer, const char* dated_only, const char* filter_date, const char* title,
                      int purchase) {
  const std::filesystem::path dir(directory ? directory : "");
  const std::string table = (dir / (purchase ? "polist.m" : "oplist.m")).string();
  const int handle = dbi_open(table.c_str(), 0, 0, 0);
  if (handle < 0) return 0;
  EntryFilters& f = filters();
  // The filters change only once the table is open; a failed open leaves those of the last browse.
  keep(f.list, list_code, 3);
  keep(f.customer, customer, 8);
  keep(f.dated_only, dated_only, 1);
  keep(f.date, filter_date, 10);
  // This table is optional: with a negative handle the browse still runs and the customer's
  // product code stays blank.
  f.customer_info = dbi_open((dir / "opcustin.m").string().c_str(), 0, 0, 0);

  // The browse works on this copy, which is why *row is untouched when the operator leaves without
  // choosing.
  price_list_rec shown = *row;
  const char* captions[] = {"product",    "customer", "price",    "new_price", "vat_incl",
                            "unit",       "start_date", "end_date", "cu_product"};
  std::string headings[9];
  for (int i = 0; i < 9; ++i) headings[i] = fmsg(captions[i], 0);
  char* data = reinterpret_cast<char*>(&shown);
  const price_list_layout& at = sales_list_layout;
  BrFormat(1, headings[0].c_str(), 'S', 20, 0, data + at.product, 0);
  BrFormat(2, headings[1].c_str(), 'S', 8, 0, data + at.customer, 0);
  BrFormat(3, headings[2].c_str(), 'N', 8, price_decimals, &shown.price, 0);
  BrFormat(4, headings[3].c_str(), 'N', 8, price_decimals, &shown.new_price, 0);
  BrFormat(5, headings[4].c_str(), 'S', 1, 0, shown.vat_incl, 0);
  BrFormat(6, headings[5].c_str(), 'S', 7, 0, shown.unit, 0);
  BrFormat(7, headings[6].c_str(), 'S', 9, 0, shown.start_date, 0);
  BrFormat(8, headings[7].c_str(), 'S', 9, 0, shown.end_date, 0);
  // Column 9 has no field in the row; its text comes from customer_product_text, registered on the
  // next line.
  BrFormat(9, headings[8].c_str(), 'S', 20, 0, nullptr, 0);
  brfmtfld(9, customer_product_text);
  if (title && !blank(title)) BrTitle(title);
  BrSelrec(entry_shown, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-33.33s", shown.key);
  browse(9, handle, key, 34, 1, data, int(sizeof shown));
  const bool chosen = *Getfnkey() == fkey::accept;
  dbi_close(handle, 0);
  if (f.customer_info >= 0) dbi_close(f.customer_info, 0);
  // The handle is closed by now, so the shared object must not keep it for a later callback.
  f.customer_info = -1;
  if (!chosen) return 0;
  *row = shown;
  return -1;
}
