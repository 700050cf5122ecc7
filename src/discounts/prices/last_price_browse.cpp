// The look-up window of a customer's last prices of a product.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/times.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/screen.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/prices/last_price_table.h"
#include "src/discounts/prices/last_prices.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Lists the last prices of one product and customer in the order of key 2, for viewing only.
// Columns that join or choose between fields are written by callbacks, while the others point into
// the local row that browse fills. The callbacks receive just a text buffer and the row, so the
// decimals and the pair are kept at file level and must be set before the window opens.
int shown_decimals = 2;
char shown_pair[last_price_pair_length + 1];

// Bound to F9 and F2 below, so that neither key chooses a row here.
int ring_only(char*) {
  bell();
  return 0;
}

int pair_rows(char* row) {
  // The 28 bytes run on from product into customer, which follows it directly in the packed
  // record.
  return std::strncmp(reinterpret_cast<const oplastpr_rec*>(row)->product, shown_pair, last_price_pair_length) == 0;
}

// "dd/mm/yy at hh:mm" of the stamp; empty for day 0.
void despatch_time(char* text, char* row) {
  const oplastpr_rec& price = *reinterpret_cast<const oplastpr_rec*>(row);
  // The stamp is two six-digit numbers, day and minutes: "045000000870" is day 45000 and minute
  // 870, which times 60 gives 52200 seconds, shown as 14:30.
  const std::string day_text(price.stamp, 6), minute_text(price.stamp + 6, 6);
  const long day = std::atol(day_text.c_str());
  text[0] = '\0';
  if (day == 0) return;
  char date[16], time[16];
  datconv(date, day);
  numtim(time, std::atol(minute_text.c_str()) * 60, ":99");
  const std::string shown = std::string(date) + " at " + time;
  std::snprintf(text, 19, "%.18s", shown.c_str());
}

void sales_order(char* text, char* row) {
  // The line key begins with the order number; nine characters fill the column and leave the line
  // number out.
  std::snprintf(text, 10, "%.9s", reinterpret_cast<const oplastpr_rec*>(row)->line_key);
}

void discount(char* text, char* row) {
  const oplastpr_rec& price = *reinterpret_cast<const oplastpr_rec*>(row);
  char shown[32] = {};
  switch (price.discount_kind[0]) {
    case 'S':
      // A special price is stored with discount 0, so its percentage is worked out here from the
      // two prices.
      oi_special_price_pct(shown, price.list_price, price.net_price, 1);
      break;
    case 'P':
      std::snprintf(shown, sizeof shown, "%12.2f%%", price.discount);
      break;
    default:
      // A value is an amount of money and so takes the decimals of the customer's currency.
      std::snprintf(shown, sizeof shown, "%12.*f", shown_decimals, price.discount);
  }
  std::snprintf(text, 15, "%.14s", shown);
}

}  // namespace

void last_price_browse(const char* customer, const char* product, int decimals) {
  ScopedApp app("op", "last_price_browse");
  shown_decimals = decimals;
  std::snprintf(shown_pair, sizeof shown_pair, "%-20.20s%-8.8s", product, customer);
  oplastpr_rec row{};
  const std::string headings[] = {fmsg("time_of_despatch", 0), fmsg("sales_order", 0), fmsg("despatch_quantity", 0),
                                  fmsg("unit_code", 0),        fmsg("discounted_price", 0), fmsg("list_price", 0),
                                  fmsg("discount", 0)};
  BrFormat(1, headings[0].c_str(), 'S', 18, 0, nullptr, 0);
  brfmtfld(1, despatch_time);
  BrFormat(2, headings[1].c_str(), 'S', 9, 0, nullptr, 0);
  brfmtfld(2, sales_order);
  BrFormat(3, headings[2].c_str(), 'N', 8, 2, &row.despatched, 0);
  BrFormat(4, headings[3].c_str(), 'S', 10, 0, row.unit, 0);
  BrFormat(5, headings[4].c_str(), 'N', 8, decimals, &row.net_price, 0);
  BrFormat(6, headings[5].c_str(), 'N', 8, decimals, &row.list_price, 0);
  BrFormat(7, headings[6].c_str(), 'S', 14, 0, nullptr, 0);
  brfmtfld(7, discount);
  BrSelrec(pair_rows, 0);
  char high[64];
  // The tilde sorts after the digits, so twelve of them lie above any stamp and the range covers
  // the whole pair.
  std::snprintf(high, sizeof high, "%s~~~~~~~~~~~~", shown_pair);
  brrange(shown_pair, high);
  brmsg(1, fmsg("list_13670", 0));
  brfunc(fkey::accept, ring_only);
  brfunc(fkey::lookup, ring_only);
  char key[121];
  std::snprintf(key, sizeof key, "%s", shown_pair);
  // 40 is the product's 20, the customer's 8 and the stamp's 12 digits.
  browse(7, FileHandle(oplastpr_file, 2), key, 40, 2, reinterpret_cast<char*>(&row), int(sizeof row));
}

namespace {
// Provided to the order lines: the last prices window.
[[maybe_unused]] const bool last_price_browse_provided_to_orderlines =
    orderlines_upper_calls().last_price_browse.provide(last_price_browse);
}  // namespace
