// The price search: list entries by stage and date, quantity breaks of the
// discount matrix, and the prices left in the caller's line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/screen/screen_session.h"
#include "platform/screen/vscreen.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/pricing/prices/discount_display.h"
#include "src/salesledger/tables/slcust_table.h"

#include "src/datafile/access/file_open.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/prices/price_tables.h"
#include "tools/pricing_fixture.h"
#include "tools/test_rows.h"

namespace {

// Writes one price list row. An empty product gives the header row of a list, an empty customer an
// entry for all customers, and empty dates an entry without a date limit.
void add_entry(pricing_fixture::Company& company, const char* list, const char* product,
               const char* marker, const char* customer, double price, const char* from = "",
               const char* to = "") {
  price_list_rec row{};
  // The padded parts take 3 + 20 + 2 + 8 = 33 characters, and the limit of 34 leaves room for the
  // terminator. The padding matters because the search looks the entry up by its full key.
  std::snprintf(row.key, 34, "%-3.3s%-20.20s%-2.2s%-8.8s", list, product, marker, customer);
  row.price = price;
  std::snprintf(row.start_date, sizeof row.start_date, "%s", from);
  std::snprintf(row.end_date, sizeof row.end_date, "%s", to);
  pricing_fixture::write_row(company.path_of("oplist"), &row, sizeof row);
}

// Writes one discount row. The caller passes the key already padded, with its parts divided by
// slashes, and must not give more breaks than the row has slots. The row's unit stays empty.
void add_discount(pricing_fixture::Company& company, const char* key, char type,
                  std::initializer_list<std::pair<double, double>> breaks) {
  discount_matrix_rec row{};
  std::snprintf(row.key, sizeof row.key, "%s", key);
  row.type[0] = type;
  int i = 0;
  for (const auto& [threshold, value] : breaks) {
    row.threshold[i] = threshold;
    // The index moves on only here, so a threshold and its value share the same slot.
    row.value[i++] = value;
  }
  pricing_fixture::write_row(company.path_of("opdscnt"), &row, sizeof row);
}

// An order line for product P1 with a header of list "A" and group "G1".
struct PricedLine {
  // The request keeps pointers into this object: a search writes its prices through them into the
  // line, and a test can change the line after construction and still affect the search. A copy
  // would hold a request that points at the original, so use each object where it was built.
  opdet_rec line{};
  ophead_rec header{};
  price_request request{};
  char stock_unit[7] = "EACH  ";
  char own_list[4] = "   ";
  opdet_xstruct extension{};

  // The quantity is passed twice, as the line and the stock quantity, so the two agree unless a
  // test sets them apart. Units are converted only when multi_unit is set.
  PricedLine(double quantity, const char* date = "15/03/25", int multi_unit = 0) {
    opdet_set_key(line, "SO1", 1);
    line.line_type[0] = 'S';
    std::snprintf(line.product, sizeof line.product, "%-20.20s", "P1");
    std::snprintf(line.unit, sizeof line.unit, "EACH  ");
    std::snprintf(line.disc_code, sizeof line.disc_code, "        ");
    line.abs_discount[0] = ' ';
    std::snprintf(header.price_list, sizeof header.price_list, "A  ");
    std::snprintf(header.discount_code, sizeof header.discount_code, "G1  ");
    // Copies exactly ten characters without a terminator.
    std::memcpy(header.customer, "C1        ", 10);
    price_request_from_order(&line, &header, &request, quantity, quantity, 2, 0, 0, date, multi_unit, 0,
                             stock_unit, own_list, " ", 0, nullptr, 0, 0, &extension);
  }
};

TEST(PriceSearch, QuantityBreaksOfTheMatrix) {
  pricing_fixture::Company company("breaks");
  company.build();
  add_entry(company, "A", "P1", "  ", "", 100);
  add_discount(company, "G1  /        /A  ", '1', {{10, -5}, {20, -10}});

  // The highest threshold reached decides: 25 uses the break of 20, so -10 on a list price of 100
  // gives 90. A quantity equal to a threshold counts as reaching it, and 9 reaches none.
  const struct {
    double quantity, disc, net;
  } cases[] = {{20, -10, 90.00}, {25, -10, 90.00}, {10, -5, 95.00}, {9, 0, 100.00}};
  for (const auto& c : cases) {
    PricedLine p(c.quantity);
    // The result tells which stage set the price. Here 2 stands for the general list entry; an
    // entry for the customer gives 4 and no entry at all gives 0.
    EXPECT_EQ(price_search(&p.request), 2) << c.quantity;
    EXPECT_DOUBLE_EQ(*p.request.disc_pu, c.disc) << c.quantity;
    EXPECT_DOUBLE_EQ(*p.request.net_pu, c.net) << c.quantity;
    EXPECT_DOUBLE_EQ(*p.request.list_pu, 100) << c.quantity;
    EXPECT_DOUBLE_EQ(p.line.net_price, c.net) << c.quantity;  // stock-unit copy without units
    EXPECT_DOUBLE_EQ(p.line.unit_net_price, c.net) << c.quantity;
  }
}

// A matrix that fails is not a product without a discount: the run ends
// naming the table rather than price the line at its list price.
TEST(PriceSearch, AMatrixThatFailsEndsTheRun) {
  pricing_fixture::Company company("matrix_fails");
  company.build();
  add_entry(company, "A", "P1", "  ", "", 100);
  add_discount(company, "G1  /        /A  ", '1', {{10, -5}});
  // The line is built while the matrix is still intact, so the failure can only come from the
  // search.
  PricedLine p(20);
  EXPECT_TRUE(fixture::damage_table(company.path_of("opdscnt")));
  // In the "threadsafe" style the child process runs this test again from its start, with its own
  // setup, before it reaches the search. The former style is put back so that later tests keep
  // theirs.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(price_search(&p.request), testing::ExitedWithCode(1), "opdscnt");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(PriceSearch, NoMatrixWithoutQuantity) {
  pricing_fixture::Company company("no_quantity");
  company.build();
  add_entry(company, "A", "P1", "  ", "", 100);
  // A threshold of 0 would be reached even by quantity 0 and bring the net price to 50. The net of
  // 100 for the first line shows that the matrix is not applied without a quantity.
  add_discount(company, "G1  /        /A  ", '1', {{0, -50}});
  PricedLine p(0);
  // Set after construction, this still reaches the search because disc_pu in the request points at
  // it.
  p.line.search_discount = -3;
  EXPECT_EQ(price_search(&p.request), 2);
  EXPECT_DOUBLE_EQ(*p.request.net_pu, 100);
  EXPECT_DOUBLE_EQ(*p.request.disc_pu, -3);  // a list price alone keeps the discount
  PricedLine q(1);  // a first slot of threshold 0 always applies
  EXPECT_EQ(price_search(&q.request), 2);
  EXPECT_DOUBLE_EQ(*q.request.net_pu, 50);
}

TEST(PriceSearch, DatedEntryAndSecondStage) {
  pricing_fixture::Company company("dated");
  company.build();
  add_entry(company, "A", "P1", "  ", "", 100);
  // The dated entry has its own marker, D1, so it stands beside the undated one under a different
  // key. Within its dates it wins with 80; a day later the price falls back to 100.
  add_entry(company, "A", "P1", "D1", "", 80, "01/03/25", "15/03/25");
  {
    PricedLine p(1, "15/03/25");  // the end date is included
    EXPECT_EQ(price_search(&p.request), 2);
    EXPECT_DOUBLE_EQ(*p.request.list_pu, 80);
  }
  {
    PricedLine p(1, "16/03/25");
    EXPECT_EQ(price_search(&p.request), 2);
    EXPECT_DOUBLE_EQ(*p.request.list_pu, 100);
  }
  // From here on the same list also has an entry for customer C1.
  add_entry(company, "A", "P1", "  ", "C1", 70);
  add_discount(company, "G1  /        /A  ", '1', {{1, -10}});
  PricedLine p(5, "16/03/25");
  // The customer's entry sets the net price to 70 while the list price stays the general 100.
  // Quantity 5 reaches the break of 1, but the discount of -10 is not taken off a customer's own
  // price, so the discount is 0.
  EXPECT_EQ(price_search(&p.request), 4);
  EXPECT_DOUBLE_EQ(*p.request.disc_pu, 0);
  EXPECT_DOUBLE_EQ(*p.request.net_pu, 70);
  EXPECT_DOUBLE_EQ(*p.request.list_pu, 100);
}

// A break quantity counted in the discount row's own unit keeps that unit's
// decimals: 3 EACH are 0.25 BOX, which reaches a break of 0.25.
TEST(PriceSearch, BreakQuantityInTheRowsUnitKeepsItsDecimals) {
  pricing_fixture::Company company("row_unit");
  company.build();
  // EACH has no decimals and BOX has two. Rounding the converted quantity with the decimals of
  // EACH would turn 0.25 into 0 and miss the break.
  company.add_unit("EACH", 0);
  company.add_unit("BOX", 2);
  company.add_conversion("BOX", "EACH", '*', 12);
  add_entry(company, "A", "P1", "  ", "", 100);
  // The row is filled by hand because add_discount has no way to set a unit.
  discount_matrix_rec row{};
  std::snprintf(row.key, sizeof row.key, "%s", "G1  /        /A  ");
  row.type[0] = '1';
  row.threshold[0] = 0.25;
  row.value[0] = -10;
  std::snprintf(row.unit, sizeof row.unit, "%-6.6s", "BOX");
  pricing_fixture::write_row(company.path_of("opdscnt"), &row, sizeof row);
  // The last argument turns on unit conversion; with 12 EACH to a BOX, 3 EACH become 3 / 12 = 0.25
  // BOX.
  PricedLine p(3, "15/03/25", 1);
  EXPECT_EQ(price_search(&p.request), 2);
  EXPECT_DOUBLE_EQ(*p.request.disc_pu, -10);
  EXPECT_DOUBLE_EQ(*p.request.net_pu, 90);
}

// Under Indian legal paper the entry's extension value (oplistt.m) goes to
// the line's extension; a blank value leaves it.
TEST(PriceSearch, IndianListValueGoesToTheLineExtension) {
  pricing_fixture::Company company("india");
  company.build({{"LEGALPAPER", "INDIA"}});
  ASSERT_GE(dictionary::create_table("oplistt", company.path_of("oplistt").c_str()), 0);
  auto entry = [](const char* customer, double price, const char* value) {
    price_list_rec row{};
    std::snprintf(row.key, 34, "%-3.3s%-20.20s%-2.2s%-8.8s", "A", "P1", "  ", customer);
    row.price = price;
    char extension[oplist_extension_size] = {};
    std::snprintf(extension, sizeof extension, "%s", value);
    // The extension table has to be selected for the price list first, so that FileWritex can
    // store the row and its extension value together.
    FXSelect(oplist_file_no, oplistt_file);
    ASSERT_EQ(FileWritex(oplist_file_no, 2, -1, &row, extension, 0, sizeof row, sizeof extension), 1);
  };
  entry("", 100, "Y");
  {
    PricedLine p(1);
    EXPECT_EQ(price_search(&p.request), 2);
    EXPECT_STREQ(p.extension.excise_included, "Y");
  }
  // The general entry with "Y" is still there, so "N" on the line shows that the value follows the
  // entry that set the net price.
  entry("C1", 80, "N");
  {
    PricedLine p(1);
    EXPECT_EQ(price_search(&p.request), 4);
    EXPECT_DOUBLE_EQ(*p.request.net_pu, 80);
    EXPECT_STREQ(p.extension.excise_included, "N");
  }
}

TEST(PriceSearch, NothingFound) {
  pricing_fixture::Company company("nothing");
  company.build();
  PricedLine p(3);
  // Nothing is found, so the net price already on the line has to survive.
  p.line.search_net_price = 12;
  EXPECT_EQ(price_search(&p.request), 0);
  EXPECT_DOUBLE_EQ(*p.request.net_pu, 12);
}

TEST(PriceListChecks, EntriesAndHeaders) {
  pricing_fixture::Company company("list_checks");
  company.build();
  // A list code counts as known through this header row; list B has none and is refused.
  add_entry(company, "A", "", "  ", "", 0);  // the list's header row
  add_entry(company, "A", "P1", "  ", "C1", 10);
  const int handle = FileHandle(12, 1);
  EXPECT_EQ(price_list_code_check(handle, 0, "A", "", 1, 0), -1);
  EXPECT_EQ(price_list_code_check(handle, 0, "B", "", 1, 0), 0);
  // A blank list code passes or fails by the fifth argument alone: accepted with 0, refused with
  // 1.
  EXPECT_EQ(price_list_code_check(handle, 0, "   ", "", 0, 0), -1);
  EXPECT_EQ(price_list_code_check(handle, 0, "   ", "", 1, 0), 0);
  // The general entry is missing, so C1's own undated entry is what makes the check succeed.
  EXPECT_EQ(price_list_check(0, "A", "P1", "C1", handle, "15/03/25"), -1);
}

TEST(PriceSearch, OperatorChoosesTheBreakQuantity) {
  // The original quantity 9 lies below the lowest break of 10, while the current 20 reaches the
  // second one. The two answers therefore lead to different prices from the same data.
  const struct {
    const char* name;
    const char* keys;
    int orig_chosen;
    double disc, net;
  } cases[] = {
      // F7: the original 9 decides; the line keeps its prices.
      {"choose_original", "<F7>\n", 1, -3, 77},
      {"choose_current", "<F9>\n", 0, -10, 90},  // F9: the current 20
  };
  for (const auto& c : cases) {
    pricing_fixture::Company company(c.name);
    company.build({}, {"DA0194"});
    add_entry(company, "A", "P1", "  ", "", 100);
    add_discount(company, "G1  /        /A  ", '1', {{10, -5}, {20, -10}});
    const std::string capture = pricing_fixture::start_screen(company, "oplist", c.keys);
    PricedLine p(20);
    p.request.orig_qty_line = 9;
    p.request.orig_qty_stock = 9;
    // An answer of 0 leaves the question open, so the operator is asked and the key from the
    // script decides.
    p.request.qty_answer = 0;
    // The values -3 and 77 match nothing in the tables. Finding them afterwards proves that the
    // line was left alone, while F9 has to overwrite both with -10 and 90.
    p.line.search_discount = -3;
    p.line.search_net_price = 77;
    EXPECT_EQ(price_search(&p.request), 2) << c.name;
    EXPECT_EQ(p.request.orig_chosen, c.orig_chosen) << c.name;
    EXPECT_DOUBLE_EQ(*p.request.disc_pu, c.disc) << c.name;
    EXPECT_DOUBLE_EQ(*p.request.net_pu, c.net) << c.name;
    const std::string shown = pricing_fixture::file_text(capture);
    EXPECT_NE(shown.find("Current quantity    20"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Original quantity   9"), std::string::npos) << shown;
    discount_display_close();
  }
}

TEST(PriceSearch, PresetAnswerAsksNothing) {
  pricing_fixture::Company company("preset_answer");
  company.build({}, {"DA0194"});
  add_entry(company, "A", "P1", "  ", "", 100);
  add_discount(company, "G1  /        /A  ", '1', {{10, -5}, {20, -10}});
  PricedLine p(20);  // no screen: a question would end the test
  p.request.orig_qty_line = 9;
  p.request.orig_qty_stock = 9;
  // Any answer other than 0 would do to show that no question is asked; here it is 7. Neither
  // break applies, although the current 20 would reach the second, so the line is priced at the
  // plain list price of 100.
  p.request.qty_answer = 7;
  EXPECT_EQ(price_search(&p.request), 2);
  EXPECT_EQ(p.request.orig_chosen, 0);  // a preset answer under DA0194 chooses quietly
  EXPECT_DOUBLE_EQ(*p.request.disc_pu, 0);
  EXPECT_DOUBLE_EQ(*p.request.net_pu, 100);
  discount_display_close();
}

TEST(PriceSearch, FoundDiscountRowGoesToTheBreakWindow) {
  pricing_fixture::Company company("break_window");
  company.build();
  add_entry(company, "A", "P1", "  ", "", 100);
  add_discount(company, "G1  /        /A  ", '1', {{10, -5}, {20, -10}});
  pricing_fixture::start_screen(company, "oplist", "");
  PricedLine p(20);
  EXPECT_EQ(price_search(&p.request), 2);
  // The window is not given the discount row: it shows the one remembered by the last search. The
  // mark on screen row 15 points at the break of 20 that the quantity reached.
  discount_breaks_display(0, 0, 20, 20, *p.request.list_lu);
  const std::vector<std::string> lines = vscreen().compose();
  EXPECT_NE(lines.at(15).find("> 20.00"), std::string::npos) << lines.at(15);
  // A search that finds no row forgets the table: the window closes.
  add_entry(company, "B", "P1", "  ", "", 100);
  PricedLine q(20);
  // No matrix row exists for G9. The constructor filled the request from G1, so it is built again
  // after the header changes.
  std::snprintf(q.header.discount_code, sizeof q.header.discount_code, "G9  ");
  price_request_from_order(&q.line, &q.header, &q.request, 20, 20, 2, 0, 0, "15/03/25", 0, 0,
                           q.stock_unit, q.own_list, " ", 0, nullptr, 0, 0, nullptr);
  EXPECT_EQ(price_search(&q.request), 2);
  discount_breaks_display(0, 0, 20, 20, 100);
  EXPECT_EQ(vscreen().compose().at(15).find("20.00"), std::string::npos);
}

TEST(PriceSearch, CustomerWithALocationGetsNoPrices) {
  // Both runs differ only in the customer's location, so the prices of 0 cannot come from anything
  // else in the setup.
  for (const char* location : {"", "NORTH"}) {
    pricing_fixture::Company company(*location ? "located" : "not_located");
    company.build({}, {"DA0432"});
    ASSERT_GE(dictionary::create_table("slcustloc", company.path_of("slcustloc").c_str()), 0);
    add_entry(company, "A", "P1", "  ", "", 100);
    // The customer row is a plain buffer of the table's row size, zero except for the padded code
    // at its start.
    std::vector<char> customer(slcust_size, '\0');
    std::snprintf(customer.data(), 9, "%-8.8s", "C1");
    slcust_xstruct extension{};
    std::snprintf(extension.location, sizeof extension.location, "%s", location);
    FXSelect(slcust_file_no, slcustloc_file);
    ASSERT_EQ(FileWritex(slcust_file_no, 2, -1, customer.data(), &extension, 0, slcust_size,
                         sizeof extension), 1)
        << *Geterrcode();
    PricedLine p(1);
    // The entry is still found and the result stays 2; only the prices are set to 0, so the return
    // value does not tell that they were withheld.
    EXPECT_EQ(price_search(&p.request), 2);
    const double expected = *location ? 0 : 100;
    EXPECT_DOUBLE_EQ(*p.request.list_pu, expected) << location;
    EXPECT_DOUBLE_EQ(*p.request.net_pu, expected) << location;
    EXPECT_DOUBLE_EQ(*p.request.list_su, expected) << location;
  }
}

// A customer row that cannot be read is no customer without a location:
// the line would keep prices it may not have.
TEST(PriceSearch, AnUnreadableCustomerLocationEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The whole setup runs inside the child, where the exit code tells the outcomes apart: 3 for a
  // setup step that failed, 2 for a line that kept its price, 0 for a price of 0 and 1 for the run
  // ended by the failed read. Only 1 together with the message passes. The files are closed before
  // the row is damaged, so the search has to open them again.
  EXPECT_EXIT(
      {
        pricing_fixture::Company company("unreadable_location");
        company.build({}, {"DA0432"});
        if (dictionary::create_table("slcustloc", company.path_of("slcustloc").c_str()) < 0) std::exit(3);
        add_entry(company, "A", "P1", "  ", "", 100);
        std::vector<char> customer(slcust_size, '\0');
        std::snprintf(customer.data(), 9, "%-8.8s", "C1");
        slcust_xstruct extension{};
        std::snprintf(extension.location, sizeof extension.location, "%s", "NORTH");
        FXSelect(slcust_file_no, slcustloc_file);
        if (FileWritex(slcust_file_no, 2, -1, customer.data(), &extension, 0, slcust_size, sizeof extension) != 1)
          std::exit(3);
        FileCloseAll();
        if (fixture::damage_rows(company.path_of("slcustloc")) != 1) std::exit(3);
        PricedLine p(1);
        price_search(&p.request);
        std::exit(*p.request.list_pu == 0 ? 0 : 2);
      },
      testing::ExitedWithCode(1), "cannot be read");
}

}  // namespace

namespace {

TEST(CascadeUnitPrices, ConvertsAmountsNotPercentages) {
  // With a blank flag the discount is a percentage and stays -5 in the other unit. With "Y" it is
  // an amount and is converted like a price: -12 / 12 is -1.
  const struct {
    const char* abs_flag;
    double disc_pu, disc_lu;
  } cases[] = {{" ", -5, -5}, {"Y", -12, -1}};
  for (const auto& c : cases) {
    double list_su, net_su, disc_su, list_lu, net_lu, disc_lu;
    // The price of 120 for a BOX is divided by 12 to give 10, and the net of 108 gives 9. The
    // factor 2 then doubles them to 20 and 18.
    cascade_unit_prices("BOX   ", "EACH  ", &list_su, &net_su, &disc_su, 120, 108, c.disc_pu,
                        &list_lu, &net_lu, &disc_lu, 2, 2, "/", 12, "*", c.abs_flag);
    EXPECT_DOUBLE_EQ(list_lu, 10);
    EXPECT_DOUBLE_EQ(net_lu, 9);
    EXPECT_DOUBLE_EQ(disc_lu, c.disc_lu) << c.abs_flag;
    EXPECT_DOUBLE_EQ(list_su, 20);  // the line unit holds two stock units
    EXPECT_DOUBLE_EQ(net_su, 18);
  }
  // With equal units and factors of 1 the price of 7 must come through unchanged in both places.
  double list_su, net_su, disc_su, list_lu, net_lu, disc_lu;
  cascade_unit_prices("EACH  ", "EACH  ", &list_su, &net_su, &disc_su, 7, 6, -1, &list_lu,
                      &net_lu, &disc_lu, 2, 1, "*", 1, "*", " ");
  EXPECT_DOUBLE_EQ(list_su, 7);
  EXPECT_DOUBLE_EQ(list_lu, 7);
}

}  // namespace
