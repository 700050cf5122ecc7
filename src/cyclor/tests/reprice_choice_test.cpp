// The choice of templates by their ranges and the look-up of a line's new
// price in the price file and the service table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/cyclor/reprice_price.h"
#include "src/cyclor/reprice_ranges.h"
#include "src/datafile/access/file_open.h"
#include "tools/pricing_fixture.h"

namespace {

using pricing_fixture::Company;
using pricing_fixture::write_row;

// Builds order headers and lines in memory and puts price rows on disk only for the price tests.
// The range tests call reprice_selected and reprice_past_end on a header alone. The price tests
// first build a Company, then write rows at fixed byte offsets, and then ask reprice_new_price for
// the price of a line. Lines start at 50, so a result of 50 means that no new price was found.
ophead_rec standard_order(const char* band) {
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, ophead_key("SO1"));
  set_row_text(header.customer, "C1");
  set_row_text(header.cust_alpha, "SMITH");
  set_row_text(header.territory, "NORTH");
  set_row_text(header.status, "S");
  set_row_text(header.price_list, band);
  return header;
}

void add_list_price(Company& company, const char* customer, double price) {
  char row[price_list_size] = {};
  // The key is 3 characters of band, 20 of product, 2 spaces and 8 of customer, each padded or cut
  // to its width. An empty customer becomes eight spaces, which makes the general row.
  std::snprintf(row, oplist_key_size + 1, "%-3.3s%-20.20s  %-8.8s", "A", "P1", customer);
  // Offset 62 is not a multiple of 8, so the price is copied as bytes rather than stored through a
  // double pointer.
  std::memcpy(row + 62, &price, sizeof price);
  write_row(company.path_of("oplist"), row, sizeof row);
}

// The service table of the company (the test runs in its directory).
std::string opserv_path() { return (std::filesystem::current_path() / "op" / "opserv.m").string(); }

void add_service(const char* service, double price) {
  char row[204] = {};
  // The bound of 21 is the 20 characters of the key and the closing zero.
  std::snprintf(row, 21, "%-20.20s", service);
  std::memcpy(row + 146, &price, sizeof price);
  write_row(opserv_path(), row, sizeof row);
}

// List and net price are set equal, so the line carries no discount.
opdet_rec line_of(char type, const char* product, double list_price) {
  opdet_rec line = opdet_new();
  line.line_type[0] = type;
  set_row_text(line.product, product);
  line.list_price = line.net_price = list_price;
  return line;
}

}  // namespace

TEST(RepriceChoice, StandardOrdersWithABandInEveryRange) {
  struct Case {
    const char* name;
    const char* status;
    const char* band;
    void (*set)(reprice_ranges&);
    int selected;
  };
  // Bounds compare as text and an empty one sets no limit: "C1" lies before the start "C2",
  // "SMITH" after the end "JONES", and "NORTH" after the start "N". The region is not set by
  // standard_order, so it counts as blank and falls below "A".
  const Case cases[] = {
      {"empty ranges", "S", "A", [](reprice_ranges&) {}, 1},
      {"no band", "S", "", [](reprice_ranges&) {}, 0},
      {"not a standard order", "5", "A", [](reprice_ranges&) {}, 0},
      {"customer in range", "S", "A", [](reprice_ranges& r) { std::strcpy(r.cust_start, "C1"); std::strcpy(r.cust_end, "C1"); }, 1},
      {"customer before start", "S", "A", [](reprice_ranges& r) { std::strcpy(r.cust_start, "C2"); }, 0},
      {"alpha after end", "S", "A", [](reprice_ranges& r) { std::strcpy(r.alpha_end, "JONES"); }, 0},
      {"territory open end", "S", "A", [](reprice_ranges& r) { std::strcpy(r.terr_start, "N"); }, 1},
      {"blank region below start", "S", "A", [](reprice_ranges& r) { std::strcpy(r.region_start, "A"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ophead_rec header = standard_order(c.band);
    set_row_text(header.status, c.status);
    reprice_ranges ranges{};
    c.set(ranges);
    EXPECT_EQ(reprice_selected(header, ranges), c.selected);
  }
}

// The end order itself still belongs to the run: SO1 is not past the end SO1 but is past SO0. An
// empty end never stops the run.
TEST(RepriceChoice, EndOrderBoundsTheRun) {
  reprice_ranges ranges{};
  EXPECT_EQ(reprice_past_end(standard_order("A"), ranges), 0);
  std::strcpy(ranges.order_end, "SO1");
  EXPECT_EQ(reprice_past_end(standard_order("A"), ranges), 0);
  std::strcpy(ranges.order_end, "SO0");
  EXPECT_EQ(reprice_past_end(standard_order("A"), ranges), 1);
}

TEST(RepricePrice, PriceFileCustomerRowBeatsTheGeneralRow) {
  Company company("reprice-price-customer");
  company.build();
  add_list_price(company, "", 60);
  add_list_price(company, "C1", 55);
  // No service table is opened here, so prices come from the price file or stay as the line has
  // them.
  const reprice_tables none;
  EXPECT_DOUBLE_EQ(reprice_new_price(standard_order("A"), line_of('P', "P1", 50), none), 55);
  ophead_rec other = standard_order("A");
  set_row_text(other.customer, "C2");
  EXPECT_DOUBLE_EQ(reprice_new_price(other, line_of('P', "P1", 50), none), 60);
  // Band B has no row, so the line keeps its 50.
  EXPECT_DOUBLE_EQ(reprice_new_price(standard_order("B"), line_of('P', "P1", 50), none), 50);
}

// A row found with price 0 must differ from no row at all: the result is 0, where a missing row
// would leave 50.
TEST(RepricePrice, PriceFileZeroIsAPrice) {
  Company company("reprice-price-zero");
  company.build();
  add_list_price(company, "", 0);
  EXPECT_DOUBLE_EQ(reprice_new_price(standard_order("A"), line_of('P', "P1", 50), reprice_tables{}), 0);
}

// Unlike in the price file, a price of 0 in the service table does not count: FREE stays at 50
// just as the unknown NONE does, while MAINT moves to 55.
TEST(RepricePrice, ServiceRowWhenThePriceFileHasNone) {
  Company company("reprice-price-service");
  company.build();
  // The table is created before add_service writes its rows into it.
  ASSERT_GE(dictionary::create_table("sop_service", opserv_path().c_str()), 0);
  add_service("MAINT", 55);
  add_service("FREE", 0);
  reprice_tables tables;
  tables.service = dbi_open(opserv_path().c_str(), 0, 0, 0);
  ASSERT_GE(tables.service, 0);
  const ophead_rec header = standard_order("A");
  EXPECT_DOUBLE_EQ(reprice_new_price(header, line_of('S', "MAINT", 50), tables), 55);
  EXPECT_DOUBLE_EQ(reprice_new_price(header, line_of('S', "FREE", 50), tables), 50);
  EXPECT_DOUBLE_EQ(reprice_new_price(header, line_of('S', "NONE", 50), tables), 50);
  // A stock line does not look in the service table.
  EXPECT_DOUBLE_EQ(reprice_new_price(header, line_of('P', "MAINT", 50), tables), 50);
  dbi_close(tables.service, 0);
}
