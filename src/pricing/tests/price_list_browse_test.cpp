// The price-list entry look-up: list, customer and date filters kept from
// one look-up to the next ("~" clears one), and the chosen entry copied back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/pricing/prices/price_list_browse.h"
#include "src/pricing/prices/price_tables.h"
#include "tools/run_company.h"

namespace {

const char* const price_lists = R"(
table oplist.m
row
list_code "L1"
40 "Main list"
row
list_code "L1"
product "BOLT"
price 1.5
row
list_code "L1"
product "BOLT"
account "C1"
price 1.25
row
list_code "L1"
product "BOLT"
marker "01"
account "C1"
price 1.05
start_date "01/01/25"
end_date "31/01/25"
row
list_code "L1"
product "WASHER"
account "C1"
price 0.15
row
list_code "L2"
product "NUT"
account "C1"
price 0.55
)";

TEST(PriceListBrowse, FiltersAreKeptAndTheChoiceIsCopied) {
  // Each look-up in turn, with what it shows and hides; the last one chooses.
  const struct {
    const char *list, *customer, *dated, *date;
    std::vector<const char*> shown, hidden;
  } steps[] = {
      {"L1", "C1", "Y", "15/02/25", {"1.25", "0.15"}, {"Main list", "1.50", "1.05", "0.55"}},
      {"", "", "", "15/01/25", {"1.25", "1.05"}, {"1.50", "0.55"}},  // blanks keep the filters
      {"", "~", "N", "15/02/25", {"1.50", "1.25", "1.05"}, {"0.55", "Main list"}},
      {"~", "C1", "", "", {"0.55", "1.25"}, {"1.50"}},
  };
  std::string keys;
  for (std::size_t i = 0; i + 1 < std::size(steps); ++i) keys += "<F1>\n";
  keys += "<DOWN>\n<F9>\n";
  fixture::RunCompany company(price_lists, "price_list_browse", {}, keys);
  std::size_t seen = 0;
  price_list_rec entry{};
  for (const auto& step : steps) {
    entry = price_list_rec{};  // from the first key
    const int result = price_list_browse("op", &entry, step.list, 2, step.customer, step.dated, step.date, "", 0);
    const std::string all = company.capture();
    const std::string shown = all.substr(seen);
    seen = all.size();
    for (const char* text : step.shown) EXPECT_NE(shown.find(text), std::string::npos) << step.customer << text;
    for (const char* text : step.hidden) EXPECT_EQ(shown.find(text), std::string::npos) << step.customer << text;
    if (&step != &steps[std::size(steps) - 1]) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(double{entry.price}, 0);  // leaving keeps the caller's row
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(std::string(entry.key, 23), "L1 BOLT                ");
      EXPECT_DOUBLE_EQ(entry.price, 1.05);
    }
  }
}

}  // namespace
