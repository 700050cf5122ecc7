// Header fields of an order run end to end: what the header extension takes
// from the customer, the ship site, the works-order flag's and the
// transaction short name's checks on the main form, "OPAMENDCUS", the
// postcode on the addresses
// (DA0820), and on the codes the settlement category ("OPSMTDISC"), the
// customer's warehouse ("OPCUSTWH"), the VAT register (DA0370), the channel
// (DA0476) and pick confirmation's calculation date (DA0740).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

bool shows(const fixture::ProgramRun& run, const char* text) { return run.capture.find(text) != std::string::npos; }

std::string order_entry_header_fields_downs(int count) {
  std::string keys;
  for (int n = 0; n < count; ++n) keys += "<DOWN>";
  return keys;
}

// Adds rows to customer C1 (after its alpha code).
std::string with_c1_rows(std::string text, const std::string& rows) {
  const std::string c1 = "  alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + rows);
  return text;
}

struct stored_order {
  bool found = false;
  ophead_rec header{};
  ophead_xstruct extension{};
};

stored_order stored_with_extension(const char* number) {
  stored_order order;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  FXSelect(ophead_file, -1);
  order.found = FileReadx(ophead_file, 2, -1, "D", 1, key, 0, &order.header, &order.extension, 0, 0,
                          sizeof order.extension);
  return order;
}

// Gives C1 its sales-tax extension row (slcustu.m): country, tax code and
// in-city flag.
void set_customer_tax_address(const char* country, const char* tax_code, const char* in_city) {
  constexpr int slcustu_table = 1013;
  slcust_rec row{};
  slcust_xstruct extension{};
  char key[121] = "C1      ";
  FXSelect(slcust_file_no, slcustu_table);
  ASSERT_TRUE(FileReadx(slcust_file_no, 2, -1, "D", 1, key, 1, &row, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.country_ind, sizeof extension.country_ind, "%s", country);
  std::snprintf(extension.geo_code, sizeof extension.geo_code, "%s", tax_code);
  std::snprintf(extension.in_city_ind, sizeof extension.in_city_ind, "%s", in_city);
  FXSelect(slcust_file_no, slcustu_table);
  ASSERT_TRUE(FileRewritex(slcust_file_no, 2, -1, &row, &extension, key, 0, sizeof extension));
  FileUnlock(slcust_file_no, 2);
  FileCloseAll();
}

// After the header: no lines, released, out of the program.
const std::string released = "<F1>\n<F9>\n<F1>\n";

}  // namespace

// Under sales tax (DA0263) a new order takes the customer's tax class as
// its customer tax indicator and the customer's tax code and in-city flag
// for its ship-to address (the customer is abroad, so F9 on the address form
// keeps them). The customer's payment category goes to header byte 336
// unless DA0417 keeps it in the extension.
TEST(OrderEntryHeaderFields, NewOrderTakesTheCustomersExtensionDefaults) {
  const struct {
    const char* name;
    std::vector<std::string> features;
    const char* payment_category;  // header byte 336
  } cases[] = {
      {"sales tax", {"DA0263"}, "X"},
      {"payment category in the extension", {"DA0263", "DA0417"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = with_c1_rows(
        company_text("system COUNTRY \"USA\"\ntable slcustu.m\ntable opheadus.m\ntable opheadf.m\n"
                     "table opheadc.m\ntable slcustc.m\n" +
                     std::string(no_orders)),
        "  224 \"X\"\n  tax_class \"TC1\"\n");
    const fixture::RunCompany company(text, "oe-header-ext-defaults", c.features);
    set_customer_tax_address("CAN", "GEO1", "Y");
    const fixture::ProgramRun run = order_entry(company, header_keys + released);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const stored_order order = stored_with_extension("000043");
    ASSERT_TRUE(order.found) << run.capture;
    EXPECT_STREQ(order.extension.customer_tax_ind, "TC1");
    EXPECT_STREQ(order.extension.ship_to, "GEO1");
    EXPECT_STREQ(order.extension.ship_to_in_city, "Y");
    EXPECT_STREQ(order.header.credit_cat, c.payment_category);
  }
}

// The works-order flag on the main form must be y or n in either case: "x"
// is refused with the cursor back on the flag, "Y" is kept as typed.
TEST(OrderEntryHeaderFields, MainFormRefusesAWorksOrderFlagOtherThanYOrN) {
  const struct {
    const char* name;
    std::string flag_keys;
    bool refused;
  } cases[] = {
      {"x then Y", "x<F9>\n<ENTER>\nY<F9>\n", true},
      {"Y", "Y<F9>\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::RunCompany company(company_text(), "oe-header-works-flag");
    const std::string keys =
        "<F6>\nN<F9>\n" + order_entry_header_fields_downs(4) + "C1" + order_entry_header_fields_downs(3) + c.flag_keys + "<F9>\n<F9>\n<F9>\n" + released;
    const fixture::ProgramRun run = order_entry(company, keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(shows(run, "The works-order flag must be Y or N"), c.refused) << run.capture;
    bool found = false;
    const ophead_rec header = stored_header("000043", &found);
    ASSERT_TRUE(found) << run.capture;
    EXPECT_STREQ(header.hwo_make, "Y");
  }
}

// With postcodes kept on the order (DA0820) a new order takes the
// customer's postcode, shown and entered on the addresses after the price
// date.
TEST(OrderEntryHeaderFields, PostcodeOnTheAddresses) {
  const struct {
    const char* name;
    std::string address_keys;
    const char* stored;
  } cases[] = {
      {"customer's", "<F9>\n", "ZZ9 9ZZ"},
      {"typed", order_entry_header_fields_downs(6) + "<CLEAR>AB1 2CD<F9>\n", "AB1 2CD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        with_c1_rows(company_text("table ophdrpc.m\n" + std::string(no_orders)), "  postcode \"ZZ9 9ZZ\"\n");
    const fixture::RunCompany company(text, "oe-header-postcode", {"DA0820"});
    const std::string keys = "<F6>\nN<F9>\n" + order_entry_header_fields_downs(4) + "C1<F9>\n" + c.address_keys + "<F9>\n<F9>\n" + released;
    const fixture::ProgramRun run = order_entry(company, keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, "ZZ9 9ZZ")) << run.capture;
    const stored_order order = stored_with_extension("000043");
    ASSERT_TRUE(order.found) << run.capture;
    EXPECT_STREQ(order.extension.postcode, c.stored);
  }
}

// Settlement terms by category: the codes show the category's prompt and
// field; the customer's category ZZ is not on file, so F9 refuses it with
// the cursor on the category, and S1 takes its rate and days.
TEST(OrderEntryHeaderFields, SettlementCategoryOnTheCodes) {
  const std::string text = with_c1_rows(company_text("system OPSMTDISC \"YES\"\n"
                                                     "table cesett.m\nrow\n  category \"S1\"\n  3 30\n  19 2.5\n" +
                                                     std::string(no_orders)),
                                        "  sett_code \"ZZ\"\n");
  const fixture::RunCompany company(text, "oe-header-settlement");
  const std::string keys = "<F6>\nN<F9>\n" + order_entry_header_fields_downs(4) + "C1<F9>\n<F9>\n<F9>\n<F9>\n<ENTER>\nS1<F9>\n" + released;
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Settlement cat")) << run.capture;
  bool found = false;
  const ophead_rec header = stored_header("000043", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_STREQ(header.sett_terms, "S1");
  EXPECT_DOUBLE_EQ(header.smt_disc, 2.5);
  EXPECT_EQ(int{header.smt_days}, 30);
}

// "OPAMENDCUS" "NO" leaves the customer out of an amendment's main form
// (what is typed there lands in the alpha code, and the look-up on F2
// changes nothing) but not out of a new order's; otherwise an amendment may change the customer, whose defaults
// then replace the header's.
TEST(OrderEntryHeaderFields, CustomerReadOnlyInAmendmentsUnderOpamendcus) {
  const std::string existing_order = R"(
table ophead.m
row
  order_no "000060"
  customer "C1"
  434 "n"
  747 "Y"
  32 "Kept Street"
  status "5"
  242 "15/01/26"
  date_required "15/01/26"
  511 "N"
  519 "15/01/26"
  541 "N"
  545 "Y"
table opdet.m
)";
  const std::string amend_to_c3 = "000060<F9>\n" + order_entry_header_fields_downs(4) + "C3<F9>\n<F9>\n<F9>\n" + released;
  // F2 on the main form, the third customer chosen in the look-up.
  const std::string lookup_c3 = "000060<F9>\n<F2>\n<DOWN><DOWN><F9>\n<F9>\n<F9>\n<F9>\n" + released;
  const struct {
    const char* name;
    const char* amend_customer;
    std::string keys;
    const char* number;
    const char* customer;
    const char* address;
  } cases[] = {
      {"amendment may change the customer", "YES", amend_to_c3, "000060", "C3", "Third Customer"},
      {"amendment keeps the customer", "NO", amend_to_c3, "000060", "C1", "Kept Street"},
      {"look-up may change the customer", "YES", lookup_c3, "000060", "C3", "Third Customer"},
      {"look-up keeps the customer", "NO", lookup_c3, "000060", "C1", "Kept Street"},
      {"new order under NO", "NO", header_keys + released, "000043", "C1", "First Customer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text =
        company_text(std::string("system OPAMENDCUS \"") + c.amend_customer + "\"\n" + existing_order);
    const std::string c2 = "row\n  customer \"C2\"\n";
    text.replace(text.find(c2), c2.size(),
                 "row\n  customer \"C3\"\n  name \"Third Customer\"\n  credit_limit -2.0\n"
                 "  456 \"Y\"\n  458 \"N\"\n  998 \"Y\"\n" +
                     c2);
    const fixture::RunCompany company(text, "oe-header-amend-customer");
    const fixture::ProgramRun run = order_entry(company, c.keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    bool found = false;
    const ophead_rec header = stored_header(c.number, &found);
    ASSERT_TRUE(found) << run.capture;
    EXPECT_EQ(trimmed_right(header.customer), c.customer) << run.capture;
    EXPECT_STREQ(header.address[0], c.address) << run.capture;
  }
}

// With period handling in the core library (INTPHASE) the main form takes
// the transaction short name: one without its section in the transfer
// settings is refused with the cursor back on it, a known one is stored.
TEST(OrderEntryHeaderFields, MainFormChecksTheTransactionShortName) {
  const fixture::RunCompany company(company_text(), "oe-header-short-name");
  std::filesystem::create_directories(company.file("ce"));
  std::ofstream(company.file("ce/trans.ini")) << "[SL1]\nLEDGER=\"SL\"\n";
  const std::string keys = "<F6>\nN<F9>\n" + order_entry_header_fields_downs(4) + "C1" + order_entry_header_fields_downs(4) + "ZZZ<F9>\n<ENTER>\n<CLEAR>SL1<F9>\n" +
                           "<F9>\n<F9>\n<F9>\n" + released;
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Transaction short name ZZZ is not in the transfer settings")) << run.capture;
  bool found = false;
  const ophead_rec header = stored_header("000043", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_STREQ(header.short_name, "SL1");
}

// With the header warehouse taken from the customer ("OPSAMEWH" with
// "OPCUSTWH") the codes carry it: a new order shows the customer's, and a
// warehouse typed there must be on file ("bad_wh").
TEST(OrderEntryHeaderFields, CustomersWarehouseOnTheCodes) {
  const struct {
    const char* name;
    std::string codes_keys;
    bool refused;
    const char* stored;
  } cases[] = {
      {"customer's", "<F9>\n", false, "01"},
      {"typed", order_entry_header_fields_downs(9) + "09<F9>\n<ENTER>\n<CLEAR>02<F9>\n", true, "02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = with_c1_rows(
        company_text("system OPSAMEWH \"COPY\"\nsystem OPCUSTWH \"YES\"\n" + std::string(no_orders)),
        "  634 \"01\"\n");
    const std::string warehouses = "table stkwh.m\n";
    text.replace(text.find(warehouses), warehouses.size(), "table stkwh.m\nrow\n  0 \"01\"\nrow\n  0 \"02\"\n");
    const fixture::RunCompany company(text, "oe-header-customer-warehouse");
    const std::string keys = "<F6>\nN<F9>\n" + order_entry_header_fields_downs(4) + "C1<F9>\n<F9>\n<F9>\n" + c.codes_keys + released;
    const fixture::ProgramRun run = order_entry(company, keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(shows(run, "Warehouse 09 is not on file"), c.refused) << run.capture;
    bool found = false;
    const ophead_rec header = stored_header("000043", &found);
    ASSERT_TRUE(found) << run.capture;
    EXPECT_STREQ(header.warehouse, c.stored);
  }
}

// With VAT registers (DA0370) the codes carry the order's register: one not
// on file is refused ("invalid_vat_reg") and a normal register is stored.
TEST(OrderEntryHeaderFields, VatRegisterOnTheCodes) {
  const std::string registers =
      "table opheadg.m\ntable slcustg.m\ntable ceregs.m\nrow\n  register \"R01\"\n  type \"N\"\n";
  const fixture::RunCompany company(company_text(registers + std::string(no_orders)), "oe-header-vat-register",
                                    {"DA0370"});
  const std::string keys = "<F6>\nN<F9>\n" + order_entry_header_fields_downs(4) + "C1<F9>\n<F9>\n<F9>\n" + order_entry_header_fields_downs(4) +
                           "ZZZ<F9>\n<ENTER>\n<CLEAR>R01<F9>\n" + released;
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "ZZZ is not a VAT register")) << run.capture;
  const stored_order order = stored_with_extension("000043");
  ASSERT_TRUE(order.found) << run.capture;
  EXPECT_STREQ(order.extension.vat_register, "R01");
}

// In pick confirmation with lots (DA0740) the codes carry the calculation
// date, which may not be left blank ("bad_calc_date").
TEST(OrderEntryHeaderFields, PickConfirmationAsksForTheCalculationDate) {
  const fixture::RunCompany company(company_text(R"(
table ophdlot.m
table ophead.m
row
  order_no "000062"
  customer "C1"
  434 "n"
  747 "N"
  status "6"
  242 "15/01/26"
  date_required "15/01/26"
  511 "N"
  519 "15/01/26"
  541 "N"
  545 "Y"
table opdet.m
)"),
                                    "oe-header-calc-date", {"DA0740"});
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:order_entry P",
                         "000062<F9>\n<F9>\n<F9>\n<F9>\n<ENTER>\n20/01/26<F9>\n<F1>\n<F1>\n<F9>\n<F1>\n", now);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Enter the calculation date")) << run.capture;
  const stored_order order = stored_with_extension("000062");
  ASSERT_TRUE(order.found) << run.capture;
  EXPECT_STREQ(order.extension.calc_date, "20/01/26");
}

// With order types and channels (DA0476) the codes carry the channel (the
// last field, reached upwards from the first).
TEST(OrderEntryHeaderFields, ChannelOnTheCodes) {
  const fixture::RunCompany company(
      company_text("table opheadf.m\ntable slcusth.m\ntable stockr.m\ntable stockf.m\n" + std::string(no_orders)),
      "oe-header-channel", {"DA0476"});
  const std::string keys = "<F6>\nN<F9>\n" + order_entry_header_fields_downs(4) + "C1<F9>\n<F9>\n<F9>\n<UP>CH2<F9>\n" + released;
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Channel")) << run.capture;
  const stored_order order = stored_with_extension("000043");
  ASSERT_TRUE(order.found) << run.capture;
  EXPECT_STREQ(order.extension.channel_number, "CH2");
}

// The main form takes the ship site after the customer, in capitals.
TEST(OrderEntryHeaderFields, ShipSiteOnTheMainForm) {
  const fixture::RunCompany company(company_text(), "oe-header-ship-site");
  const std::string keys = "<F6>\nN<F9>\n" + order_entry_header_fields_downs(4) + "C1<DOWN>s1<F9>\n<F9>\n<F9>\n<F9>\n" + released;
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Ship site")) << run.capture;
  bool found = false;
  const ophead_rec header = stored_header("000043", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_STREQ(header.ship_site, "S1");
}
