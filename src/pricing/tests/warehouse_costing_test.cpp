// Costing from a warehouse: which warehouses may be used, the transfer
// lists of another company's warehouse, their price at a date, and the
// cost-of-sales settings of the stock history.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/features.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/prices/price_tables.h"
#include "src/pricing/tests/currency_fixture.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/pricing/costing/cost_of_sales.h"
#include "src/stock/rows/warehouse_table.h"
#include "tools/test_rows.h"

namespace {

// The currency company with warehouses (their extension switched on), the
// warehouse look-up and the sales price lists.
class CostingCompany : public currency_fixture::Company {
 public:
  // The order matters: the directories must exist before create() puts table files into them, and
  // the features file must be written before features_reload() can pick it up. The tables come
  // last, once the keys and features are in place.
  explicit CostingCompany(const char* test, std::initializer_list<std::pair<const char*, const char*>> keys)
      : Company(test) {
    for (const char* sub : {"st", "op"}) std::filesystem::create_directories(dir() + "/" + sub);
    put_syskey("STFILESDD", "st");
    put_syskey("OPFILESDD", "op");
    put_syskey("BASECURR", "GBP");
    for (const auto& [name, value] : keys) put_syskey(name, value);
    std::ofstream(dir() + "/features") << "DA0398\n";
    features_reload();
    create("stkwh", "st");
    create(dictionary::registered_file(stkwhmt_file)->name.c_str(), "st");
    create("opwhlup", "op");
    create(dictionary::registered_file(oplist_file_no)->name.c_str(), "op");
    create(dictionary::registered_file(opdeth_file)->name.c_str(), "op");
    // CO1 becomes the running company, the one a warehouse's company is compared with: a local
    // warehouse of CO1 is accepted where a local one of CO2 is refused.
    std::strcpy(Get_wdname(), "CO1");
    currency("GBP", "Pound", 2);
    currency("EUR", "Euro", 2);
  }
  // Files are closed before the company is taken down. Features are held for the whole process, so
  // removing the file is not enough: without the second reload the next test would still run with
  // this test's features switched on.
  ~CostingCompany() {
    FileCloseAll();
    std::filesystem::remove(dir() + "/features");
    features_reload();
  }

  // The dictionary entry supplies the file name, so callers give only the table name and the
  // subdirectory. A failed ASSERT leaves just this method; the constructor that called it carries
  // on, and later writes then fail too.
  void create(const char* table, const char* sub) {
    const auto* d = dictionary::registered(table);
    ASSERT_NE(d, nullptr) << table;
    ASSERT_GE(dictionary::create_table(d->name, (dir() + "/" + sub + "/" + d->file).c_str()), 0) << table;
  }

  // The row holds the code alone; currency, company and the central or local letter go into the
  // extension written along with it. The codes are cut or blank-padded to their field widths, so
  // an empty currency is stored as three blanks.
  void warehouse(const char* code, const char* currency, const char* company, const char* central) {
    stkwh_rec row{};
    std::snprintf(row.warehouse, sizeof row.warehouse, "%-2.2s", code);
    stkwh_xstruct x{};
    std::snprintf(x.currency, sizeof x.currency, "%-3.3s", currency);
    std::snprintf(x.company, sizeof x.company, "%-8.8s", company);
    std::snprintf(x.central_local, sizeof x.central_local, "%s", central);
    FXSelect(stkwh_file, stkwhmt_file);
    ASSERT_EQ(FileWritex(stkwh_file, 2, -1, &row, &x, 0, unsigned(stkwh_size), unsigned(sizeof x)), 1) << code;
  }

  // The lists are padded to three characters like the start of a price list key, while the account
  // is stored as given. An empty list_b is stored as blanks and means that the warehouse has no
  // list B.
  void lookup(const char* warehouse, const char* list_a, const char* list_b, const char* account, double value) {
    opwhlup_rec row{};
    std::snprintf(row.warehouse, sizeof row.warehouse, "%-2.2s", warehouse);
    std::snprintf(row.list_a, sizeof row.list_a, "%-3.3s", list_a);
    std::snprintf(row.list_b, sizeof row.list_b, "%-3.3s", list_b);
    std::snprintf(row.account, sizeof row.account, "%s", account);
    row.value = value;
    write_to("op/opwhlup.m", &row, sizeof row);
  }

  // A list header (blank product) or an entry; a marker makes it dated.
  void list_row(const char* list, const char* product, const char* marker, const char* account, double price,
                const char* start = "", const char* end = "", const char* unit = "EACH") {
    price_list_rec row{};
    // The key is 3 + 20 + 2 + 8 = 33 characters at fixed positions, so every part is padded even
    // when empty. "LA" with nothing else becomes the code, one blank and 30 more blanks, which is
    // the header's key.
    std::snprintf(row.key, sizeof row.key, "%-3.3s%-20.20s%-2.2s%-8.8s", list, product, marker, account);
    row.price = price;
    std::snprintf(row.unit, sizeof row.unit, "%-6.6s", unit);
    std::snprintf(row.start_date, sizeof row.start_date, "%s", start);
    std::snprintf(row.end_date, sizeof row.end_date, "%s", end);
    write_to("op/oplist.m", &row, sizeof row);
  }

  // The ASSERT returns from this helper only, so a test whose row was not written goes on and
  // fails again at its own expectations.
  void write_to(const char* relative, const void* row, int length) {
    ASSERT_TRUE(fixture::write_row(dir() + "/" + relative, row, length)) << relative;
  }
};

// The warehouse is copied by the field's size without padding, so the code passed must be at least
// that long. Product and unit are blank-padded, and the unit is EACH for every item, which the
// unit warning test relies on.
stock_rec stock_item(const char* warehouse, const char* product) {
  stock_rec row{};
  std::memcpy(row.warehouse, warehouse, sizeof row.warehouse);
  std::snprintf(row.product, sizeof row.product, "%-20.20s", product);
  std::snprintf(row.unit, sizeof row.unit, "%-6.6s", "EACH");
  return row;
}

// With both keys on, another company's warehouse is usable only when central. W1 and W2 differ in
// that letter alone and get opposite answers, W3 shows that a small c counts as well, and W4 that
// an own warehouse may be local.
TEST(WarehouseCosting, MultiCompanyWarehousesMustBeCentralOrOwn) {
  const struct {
    const char* warehouse;
    const char* company;
    const char* central;
    int answer;
    const char* message;
  } cases[] = {
      {"W1", "CO2", "L", 0, "belongs to another company"},
      {"W2", "CO2", "C", -1, ""},
      {"W3", "CO2", "c", -1, ""},
      {"W4", "CO1", "L", -1, ""},
      {"W9", "", "", 0, "is not on file"},
  };
  CostingCompany co("whmulti", {{"STMULTCOMP", "YES"}, {"STMULTCURR", "YES"}});
  // W9 is in the cases but gets no row, which is what brings up the "not on file" message.
  for (const auto& c : cases)
    if (std::string(c.warehouse) != "W9") co.warehouse(c.warehouse, "EUR", c.company, c.central);
  // W5 would pass the company test as own and central, so its missing currency is the one reason
  // left for refusing it. It is checked on its own below, with a null extension pointer, which the
  // call has to accept.
  co.warehouse("W5", "", "CO1", "C");
  for (const auto& c : cases) {
    stkwh_xstruct x{};
    char message[256] = {};
    EXPECT_EQ(warehouse_costing_read(c.warehouse, &x, 0, message), c.answer) << c.warehouse;
    EXPECT_NE(std::string(message).find(c.message), std::string::npos) << c.warehouse << ": " << message;
  }
  char message[256] = {};
  EXPECT_EQ(warehouse_costing_read("W5", nullptr, 0, message), 0);
  EXPECT_NE(std::string(message).find("has no currency"), std::string::npos) << message;
}

// Without the multi-company and multi-currency keys the stored values are overridden in the
// extension handed back. W1 is written as a local warehouse of CO2 in EUR, which the test above
// refuses, yet it is accepted and comes back central with blank company and currency.
TEST(WarehouseCosting, SingleCompanyTakesEveryWarehouseAsCentralWithoutCurrency) {
  CostingCompany co("whsingle", {});
  co.warehouse("W1", "EUR", "CO2", "L");
  stkwh_xstruct x{};
  char message[256] = {};
  ASSERT_EQ(warehouse_costing_read("W1", &x, 0, message), -1) << message;
  EXPECT_STREQ(x.central_local, "C");
  EXPECT_STREQ(x.company, "");
  EXPECT_STREQ(x.currency, "");
  // Without a warehouse currency the cost currency is the base currency.
  exchange_rate_block block{};
  char cost_currency[4] = {};
  EXPECT_EQ(warehouse_cost_rate("W1", "GBP", "", &block, "20", "01", "03", "10/03/20", nullptr, nullptr,
                                cost_currency, 0, message, nullptr),
            -1);
  EXPECT_STREQ(cost_currency, "GBP");
  EXPECT_DOUBLE_EQ(block.rate, 1);
}

// Transfer costing and several companies are both on here, so warehouse_cost_rate has to look at
// the lists of a warehouse that is not CO1's. The warehouses of CO2 are central, since local ones
// would be refused before their lists were reached.
TEST(WarehouseCosting, AnotherCompanysWarehouseNeedsItsTransferLists) {
  CostingCompany co("whother", {{"STMULTCOMP", "YES"}, {"OPTRCOST", "YES"}});
  co.warehouse("W1", "", "CO1", "L");
  co.warehouse("W2", "", "CO2", "C");
  co.warehouse("W3", "", "CO2", "C");
  co.lookup("W3", "LA", "", "ACC", 2);
  // The header alone makes list LA exist for the check; no product price is needed for W3 to pass.
  co.list_row("LA", "", "", "", 0);
  const struct {
    const char* warehouse;
    int answer;
    const char* message;
  } cases[] = {
      {"W1", -1, ""},                               // own warehouse: no lists needed
      {"W2", 0, "W2 has no transfer price lists"},
      {"W3", -1, ""},
  };
  for (const auto& c : cases) {
    // The blocks are new for every case, so the account ACC found for W3 must come from its own
    // look-up row and not from an earlier warehouse.
    exchange_rate_block block{};
    opwhlup_rec lookup{};
    char message[256] = {};
    EXPECT_EQ(warehouse_cost_rate(c.warehouse, "GBP", "", &block, "20", "01", "03", "10/03/20", &lookup, nullptr,
                                  nullptr, 0, message, nullptr),
              c.answer)
        << c.warehouse;
    EXPECT_NE(std::string(message).find(c.message), std::string::npos) << c.warehouse << ": " << message;
    if (std::string(c.warehouse) == "W3") {
      EXPECT_STREQ(lookup.account, "ACC");
    }
  }
}

// Calls the check directly, with no warehouse rows at all, so only the look-up row and the list
// headers decide. A look-up row with blank lists passes (W3), while having no look-up row is
// refused (W4).
TEST(WarehouseCosting, TransferListsOfAnotherCompanysWarehouse) {
  CostingCompany co("whtransfer", {{"OPTRCOST", "YES"}});
  co.lookup("W1", "LA", "LB", "", 4.5);
  co.lookup("W2", "LA", "", "", 0);
  co.lookup("W3", "", "", "", 0);
  // Only LA gets a header. W1 names both LA and LB and is refused for LB, so a valid list A does
  // not make up for a missing list B.
  co.list_row("LA", "", "", "", 0);
  const struct {
    const char* warehouse;
    int answer;
    const char* message;
  } cases[] = {
      {"W1", 0, "Price list LB of warehouse W1"},  // list B is the one checked
      {"W2", -1, ""},
      {"W3", -1, ""},                              // no lists: nothing to check
      {"W4", 0, "W4 has no transfer price lists"},
  };
  for (const auto& c : cases) {
    opwhlup_rec row{};
    char message[256] = {};
    EXPECT_EQ(transfer_lists_check(c.warehouse, &row, 0, message), c.answer) << c.warehouse;
    EXPECT_NE(std::string(message).find(c.message), std::string::npos) << c.warehouse << ": " << message;
  }
}

TEST(WarehouseCosting, NoTransferCostingNeedsNoLookUp) {
  CostingCompany co("whnotransfer", {});
  opwhlup_rec row{};
  // The list is filled beforehand to show that the caller's row is cleared even when OPTRCOST is
  // off and nothing is looked up; otherwise XX would be taken for a transfer list later.
  std::strcpy(row.list_a, "XX");
  char message[256] = {};
  EXPECT_EQ(transfer_lists_check("W4", &row, 0, message), -1);
  EXPECT_STREQ(row.list_a, "");
}

// A warehouse or look-up row that cannot be read is not one that is missing:
// the stock history would cost the warehouse at the base currency, and the
// operator be told of a missing row. The run ends instead.
TEST(WarehouseCosting, AnUnreadableWarehouseOrLookUpEndsTheRun) {
  // In this style the child process runs the test binary again from the start instead of going on
  // from a fork, so the company has to be built inside the statement below.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* table : {"stkwh", "opwhlup"}) {
    // The exit code tells the outcomes apart: 3 when no row could be damaged, 2 when the damaged
    // row was taken for a missing one, 0 when it was accepted. Only code 1 together with the
    // "cannot be read" text passes. Each table has its own company name, so the two runs do not
    // share files.
    EXPECT_EXIT(
        {
          CostingCompany co((std::string("whunread") + table).c_str(),
                            {{"STMULTCURR", "YES"}, {"OPTRCOST", "YES"}});
          co.warehouse("W1", "EUR", "", "C");
          co.lookup("W1", "", "", "", 0);
          const std::string file =
              std::string(table) == "stkwh" ? "st/" + dictionary::registered(table)->file
                                            : "op/" + dictionary::registered(table)->file;
          if (fixture::damage_rows(co.dir() + "/" + file) < 1) std::exit(3);
          char message[256] = {};
          const int answer = std::string(table) == "stkwh" ? warehouse_costing_read("W1", nullptr, 0, message)
                                                           : transfer_lists_check("W1", nullptr, 0, message);
          std::exit(answer == 0 ? 2 : 0);
        },
        testing::ExitedWithCode(1), "cannot be read")
        << table;
  }
}

// The prices all differ, so each result shows which entry was used. List B is tried before list A,
// an entry for the account goes before the general one, and a dated entry goes before the undated
// one while its dates hold.
TEST(WarehouseCosting, ListPriceAtDatePrefersListBThenTheAccountThenDatedEntries) {
  CostingCompany co("whprice", {});
  co.list_row("LA", "P1", "", "", 10);
  co.list_row("LB", "P1", "", "", 20);
  co.list_row("LB", "P1", "", "ACC", 25);
  // For account ACC on 31/03/20 this entry gives 27, since the end date still counts. On 10/04/20
  // it has run out and the undated 25 applies. Without the account it is passed over and 20 is
  // used, even on 10/03/20.
  co.list_row("LB", "P1", "D1", "ACC", 27, "01/03/20", "31/03/20");
  co.list_row("LA", "P2", "", "", 30);
  const stock_rec p1 = stock_item("W1", "P1"), p2 = stock_item("W1", "P2"), p3 = stock_item("W1", "P3");
  auto lookup = [](const char* a, const char* b, const char* account) {
    opwhlup_rec row{};
    std::snprintf(row.list_a, sizeof row.list_a, "%s", a);
    std::snprintf(row.list_b, sizeof row.list_b, "%s", b);
    std::snprintf(row.account, sizeof row.account, "%s", account);
    return row;
  };
  const struct {
    opwhlup_rec row;
    const stock_rec* stock;
    const char* date;
    double price;
  } cases[] = {
      {lookup("LA", "LB", ""), &p1, "10/03/20", 20},     // list B first
      {lookup("LA", "LB", "ACC"), &p1, "10/04/20", 25},  // the account's undated entry
      {lookup("LA", "LB", "ACC"), &p1, "31/03/20", 27},  // its dated entry, bounds included
      {lookup("LA", "", ""), &p1, "10/03/20", 10},
      {lookup("LA", "LB", ""), &p2, "10/03/20", 30},     // not on list B: list A
      {lookup("LA", "LB", ""), &p3, "10/03/20", 0},      // on no list
      {lookup("", "", ""), &p1, "10/03/20", 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(list_price_at_date(&c.row, c.stock, c.date, 0), c.price)
        << c.row.list_a << "/" << c.row.list_b << "/" << c.row.account << " " << c.date;
}

// The year, currency type and period keys say which rate applies, and the rate row is stored for
// the same year and type. Without them the settings could not find the 0.8 from EUR to GBP.
TEST(WarehouseCosting, StockHistorySettingsCarryRateTransferPriceOrFallback) {
  CostingCompany co("whcos", {{"OPTRCOST", "YES"}, {"STMULTCURR", "YES"}, {"SLYEAR", "20"},
                              {"SLCURRTYPE", "01"}, {"SLPERIOD", "03"}});
  co.type("01", "Y");
  co.rate_row("EUR", 20, "GBP", "01", "*", "Y");
  co.rate("EUR", 20, "GBP", "01", "", "", 0.8);
  co.warehouse("W1", "EUR", "", "C");
  co.list_row("LA", "P1", "", "", 12.5);
  const stock_rec p1 = stock_item("W1", "P1"), p2 = stock_item("W1", "P2");
  opwhlup_rec row{};
  std::strcpy(row.list_a, "LA");
  // The value is used only when the list gives no price, so 7 must not appear for P1, which LA
  // prices at 12.5.
  row.value = 7;

  OPStockHistoryCOS("P1", "W1", nullptr, &row, &p1, "10/03/20", "EUR", 0, 0);
  // The settings are one global block that each call fills again, so the results have to be
  // checked before the next call.
  stock_cos_settings& s = stock_history_cos;
  EXPECT_EQ(s.in_use, -1);
  // The codes are compared by their first three characters, so these checks do not depend on a
  // terminator in the settings' fields.
  EXPECT_EQ(std::string(s.base_currency, 3), "GBP");
  EXPECT_EQ(std::string(s.cost_currency, 3), "EUR");
  EXPECT_EQ(std::string(s.company, 3), "CO1");
  EXPECT_DOUBLE_EQ(s.rate, 0.8);
  EXPECT_EQ(s.rate_operator[0], '*');
  EXPECT_DOUBLE_EQ(s.transfer_price, 12.5);
  EXPECT_DOUBLE_EQ(s.fallback_value, 0);
  EXPECT_EQ(int{s.quantity_given}, 0);

  // P2 is not on list LA, so the transfer price is 0 and the look-up row's 7 becomes the fallback.
  OPStockHistoryCOS("P2", "W1", nullptr, &row, &p2, "10/03/20", "EUR", 0, 0);
  EXPECT_DOUBLE_EQ(s.transfer_price, 0);
  EXPECT_DOUBLE_EQ(s.fallback_value, 7);

  // The same product with a quantity given: the 3 is carried over, and the fallback that was 7 a
  // moment ago goes back to 0. A quantity and a transfer cost are not passed on together.
  OPStockHistoryCOS("P2", "W1", nullptr, &row, &p2, "10/03/20", "EUR", 1, 3);
  EXPECT_EQ(int{s.quantity_given}, -1);
  EXPECT_DOUBLE_EQ(s.quantity, 3);
  EXPECT_DOUBLE_EQ(s.transfer_price, 0);
  EXPECT_DOUBLE_EQ(s.fallback_value, 0);
}

// USD has neither a currency row nor a rate here, so nothing on file can supply its rate or
// decimals. The settings still have to be usable: multiply by 1 with two decimals, keeping USD as
// the cost currency.
TEST(WarehouseCosting, MissingRateFallsBackToOneAtTheLocalDecimals) {
  CostingCompany co("whnorate", {{"STMULTCURR", "YES"}, {"SLYEAR", "20"}, {"SLCURRTYPE", "01"}, {"SLPERIOD", "03"}});
  co.type("01", "Y");
  co.warehouse("W2", "USD", "", "C");
  const stock_rec p1 = stock_item("W2", "P1");
  // A value other than 1 is set first, so the 1 checked below must have been written by the call.
  stock_history_cos.rate = 5;
  OPStockHistoryCOS("P1", "W2", nullptr, nullptr, &p1, "10/03/20", "USD", 0, 0);
  EXPECT_DOUBLE_EQ(stock_history_cos.rate, 1);
  EXPECT_EQ(stock_history_cos.rate_operator[0], '*');
  EXPECT_EQ(int{stock_history_cos.decimals}, 2);
  EXPECT_EQ(std::string(stock_history_cos.cost_currency, 3), "USD");
}

TEST(WarehouseCosting, RefusalsAreShownWithTheRetryChoiceAndUnitWarnings) {
  CostingCompany co("whdialogue", {});
  co.list_row("LA", "P1", "", "", 9, "", "", "BOX");
  const std::string script = co.dir() + "/keys", capture = co.dir() + "/capture";
  // The stream is a temporary and closes at the end of this statement, so the script is complete
  // on disk before screen_start opens it. The keys are used in order: F1 abandons the missing
  // warehouse, Enter dismisses the unit warning.
  std::ofstream(script) << "<F1>\n<ENTER>\n";
  std::string error;
  ASSERT_TRUE(screen_start({script, capture}, error)) << error;
  char message[256] = {};
  EXPECT_EQ(warehouse_costing_read("W7", nullptr, 1, message), 0);
  opwhlup_rec lookup{};
  std::strcpy(lookup.list_a, "LA");
  const stock_rec p1 = stock_item("W1", "P1");
  *Getfnkey() = 4;
  // The differing unit only brings up a warning: the list's 9 for a BOX is returned unchanged for
  // a product held in EACH.
  EXPECT_DOUBLE_EQ(list_price_at_date(&lookup, &p1, "10/03/20", -1), 9);
  EXPECT_EQ(*Getfnkey(), 4);  // the key state outlives the warning
  std::stringstream shown;
  shown << std::ifstream(capture).rdbuf();
  for (const char* text : {"Warehouse W7 is not on file", "F1 Abandon, F9 Retry", "Product P1 is held in EACH",
                           "Price list LA prices it in BOX"})
    EXPECT_NE(shown.str().find(text), std::string::npos) << text << "\n" << shown.str();
}

// With DA0659 on, the rate goes into the settings' conversion block and not into their own rate
// and operator. Readers of the settings must therefore know which route filled them.
TEST(WarehouseCosting, ConversionRouteFillsTheStockHistorysConversion) {
  CostingCompany co("whrecord", {{"STMULTCURR", "YES"}, {"SLYEAR", "20"}, {"SLCURRTYPE", "01"}, {"SLPERIOD", "03"}});
  // Opening the file this way empties it, so DA0398 has to be written again; with DA0659 alone the
  // warehouse extension would be switched off by the reload.
  std::ofstream(co.dir() + "/features") << "DA0398\nDA0659\n";
  features_reload();
  co.create("cencure", "ce");
  // The dollar gets three decimals to keep two fields apart at the end: the settings take the
  // currency's own 3, while the conversion that fell back to rate 1 reports 2.
  co.currency("USD", "Dollar", 3);
  co.type("01", "Y");
  co.rate_row("EUR", 20, "GBP", "01", "*", "Y");
  co.rate("EUR", 20, "GBP", "01", "", "", 0.8);
  co.warehouse("W1", "EUR", "", "C");
  co.warehouse("W2", "USD", "", "C");
  stock_cos_settings& s = stock_history_cos;
  const stock_rec p1 = stock_item("W1", "P1");
  OPStockHistoryCOS("P1", "W1", nullptr, nullptr, &p1, "10/03/20", "EUR", 0, 0);
  EXPECT_DOUBLE_EQ(s.conversion.exchange_rate1, 0.8);
  EXPECT_STREQ(s.conversion.error_text, "");
  EXPECT_EQ(int{s.decimals}, 2);
  // The settings' own rate is the table route's, which this route leaves alone.
  EXPECT_DOUBLE_EQ(s.rate, 0);
  EXPECT_EQ(s.rate_operator[0], '\0');
  // No rate for the dollar: the conversion falls back to one.
  OPStockHistoryCOS("P1", "W2", nullptr, nullptr, &p1, "10/03/20", "USD", 0, 0);
  EXPECT_DOUBLE_EQ(s.conversion.exchange_rate1, 1);
  EXPECT_STREQ(s.conversion.operator1, "*");
  EXPECT_STREQ(s.conversion.source_currency, "USD");
  EXPECT_EQ(int{s.conversion.source_decimals}, 2);
  EXPECT_EQ(int{s.decimals}, 3);
}

TEST(WarehouseCosting, LineHistoryExistsOnlyForAMovedLine) {
  CostingCompany co("whhistory", {});
  auto history = [&](const char* key, const char* display) {
    opdeth_rec row{};
    std::snprintf(row.line_key, sizeof row.line_key, "%-14.14s", key);
    std::snprintf(row.display_key, sizeof row.display_key, "%-14.14s", display);
    co.write_to("op/opdeth.m", &row, sizeof row);
  };
  history("ORD1         1", "ORD1         1");
  history("ORD1         2", "ORD1         5");
  EXPECT_EQ(line_history_exists("ORD1         1"), 0);
  EXPECT_EQ(line_history_exists("ORD1         2"), 1);
  EXPECT_EQ(line_history_exists("ORD1         3"), 0);
}

// A moved line's history row that cannot be read is not a line without
// history (its free-of-charge discounts would be posted again): the run ends.
TEST(WarehouseCosting, AnUnreadableLineHistoryEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The row written is a moved one, 2 shown as 5, so a readable copy would give 1. Code 2 would
  // mean that the damaged row passed for no history, code 3 that the damage did not hit exactly
  // one row.
  EXPECT_EXIT(
      {
        CostingCompany co("whhistory_unread", {});
        opdeth_rec row{};
        std::snprintf(row.line_key, sizeof row.line_key, "%-14.14s", "ORD1         2");
        std::snprintf(row.display_key, sizeof row.display_key, "%-14.14s", "ORD1         5");
        co.write_to("op/opdeth.m", &row, sizeof row);
        if (fixture::damage_rows(co.dir() + "/op/" + dictionary::registered_file(opdeth_file)->file) != 1)
          std::exit(3);
        std::exit(line_history_exists("ORD1         2") == 0 ? 2 : 0);
      },
      testing::ExitedWithCode(1), "cannot be read");
}

}  // namespace
