// The ship-to and order-acceptance addresses of an order: the store code
// and the taxing addresses are checked on F9, a customer abroad is taken
// as typed, F1 leaves the header as it was, and the shown form waits for F1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/salestax/salestax.h"
#include "src/common/tables/general_address_table.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/addresses/ship_to_address_entry.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const char* const address_tables = R"(
system COUNTRY "USA"
system POSTCODE "L"
table slcust.m
table slcustu.m
table ceaddr.m
table ceaddru.m
)";

template <std::size_t N>
void set(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text);
}

void write_customer(const char* code, const char* country) {
  slcust_rec row{};
  slcust_xstruct extension{};
  std::snprintf(row.customer, sizeof row.customer, "%-8.8s", code);
  set(row.name, code);
  set(row.address[0], "9 High St");
  set(row.postcode, "62704");
  set(extension.country_ind, country);
  set(extension.geo_code, "OLDCODE");
  set(extension.in_city_ind, "N");
  FXSelect(slcust_file_no, 1013);
  ASSERT_TRUE(FileWritex(slcust_file_no, 2, -1, &row, &extension, 0, 0, sizeof extension));
}

void write_store(const char* code, const char* postcode_line = "", const char* tax_code = "") {
  ceaddr_rec row{};
  ceaddr_xstruct extension{};
  std::snprintf(row.code, sizeof row.code, "%-10.10s", code);
  set(row.name, "Acceptance office");
  set(row.address[0], "2 Side St");
  set(row.address[4], postcode_line);
  set(extension.geo_code, tax_code);
  set(extension.in_city_ind, "Y");
  FXSelect(ceaddr_file, ceaddru_file);
  ASSERT_TRUE(FileWritex(ceaddr_file, 2, -1, &row, &extension, 0, 0, sizeof extension));
}

const char* oa_line(const ophead_xstruct& extension, int line) {
  return reinterpret_cast<const char*>(&extension) + offsetof(ophead_xstruct, oa_address) + 33 * line;
}

struct Order {
  ophead_rec header{};
  ophead_xstruct extension{};
  explicit Order(const char* customer) {
    std::snprintf(header.customer, sizeof header.customer, "%-8.8s", customer);
    set(header.address[0], "Name");
  }
  int enter() { return ship_to_address_entry(&header, &extension, FileHandle(slcust_file_no, 1), -1); }
};

// Keys that move the cursor on by n fields (the fields: five ship-to lines,
// tax code, in-city flag, the same of the order acceptance, store, division,
// customer tax code).
std::string enters(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "<ENTER>\n";
  return keys;
}

}  // namespace

TEST(ShipToAddress, TheTaxingAddressesAreValidatedOnlyForCustomersAtHome) {
  // Ship-to: line 2 typed, line 5 an unknown postcode (refused), then a known
  // one; the order-acceptance line 5 unknown (refused) then cleared. Abroad:
  // the same unknown postcode is taken as typed.
  const std::string home_keys = enters(1) + "1 Main St<ENTER>\n" + enters(2) + "Springfield 99999<F9>\n<ENTER>\n" +
                                enters(4) + "<CLEAR>Springfield 62704-1234<ENTER>\n" + enters(6) +
                                "Other 88888<F9>\n<ENTER>\n" + enters(4) + "<CLEAR><F9>\n";
  const std::string abroad_keys = enters(1) + "1 Rue<ENTER>\n" + enters(2) + "Montreal 99999<F9>\n";
  fixture::RunCompany company(address_tables, "ship_to_validate", {"DA0263"}, home_keys + abroad_keys);
  salestax::clear_address_codes();
  salestax::set_address_code("62704", "IL170310000", "Springfield");
  write_customer("C1", "USA");
  write_customer("C2", "CAN");

  Order home("C1");
  EXPECT_EQ(home.enter(), -1);
  EXPECT_STREQ(home.header.address[1], "1 Main St");
  EXPECT_STREQ(home.header.address[4], "Springfield 62704-1234");
  EXPECT_STREQ(home.extension.ship_to, "IL170310000");
  EXPECT_STREQ(oa_line(home.extension, 4), "");
  EXPECT_STREQ(home.extension.order_acceptance, "");

  Order abroad("C2");
  EXPECT_EQ(abroad.enter(), -1);
  EXPECT_STREQ(abroad.header.address[4], "Montreal 99999");
  EXPECT_STREQ(abroad.extension.ship_to, "");

  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The ship-to address is not a valid taxing address"), std::string::npos) << capture;
  EXPECT_NE(capture.find("The order-acceptance address is not a valid taxing address"), std::string::npos)
      << capture;
  EXPECT_NE(capture.find("Inside city"), std::string::npos) << capture;
  salestax::clear_address_codes();
}

TEST(ShipToAddress, AMissingStoreIsRefusedAndF1KeepsTheOrderAsItWas) {
  const std::string keys = enters(14) + "NOSTORE<F9>\n<ENTER>\n<CLEAR>STORE1<F9>\n" + enters(1) +
                           "Changed<ENTER>\n" + enters(12) + "<CLEAR>NOSTORE<F1>\n<F9>\n<F1>\n";
  fixture::RunCompany company(address_tables, "ship_to_store", {"DA0263"}, keys);
  write_customer("C2", "CAN");
  write_store("STORE1");

  Order stored("C2");
  EXPECT_EQ(stored.enter(), -1);
  EXPECT_STREQ(stored.extension.store_code, "STORE1");

  Order abandoned("C2");
  abandoned.extension = stored.extension;
  const Order before = abandoned;
  EXPECT_EQ(abandoned.enter(), 0);
  EXPECT_EQ(std::memcmp(&abandoned.header, &before.header, sizeof before.header), 0);
  EXPECT_EQ(std::memcmp(&abandoned.extension, &before.extension, sizeof before.extension), 0);
  EXPECT_NE(company.capture().find("Store address NOSTORE does not exist"), std::string::npos) << company.capture();

  // Shown only: the ship-to lines until F1 (F9 is not taken), nothing changed.
  set(abandoned.header.address[1], "Shown line");
  const Order shown = abandoned;
  EXPECT_EQ(ship_to_address_entry(&abandoned.header, &abandoned.extension, FileHandle(slcust_file_no, 1), 0), -1);
  EXPECT_EQ(std::memcmp(&abandoned.header, &shown.header, sizeof shown.header), 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Shown line"), std::string::npos) << capture;
  EXPECT_NE(capture.find("F1 Abandon"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("the keystroke script ran out"), std::string::npos) << capture;
}

TEST(ShipToAddress, AChosenCustomerAndAddressFillTheFormsAndTheCustomerDecidesTheCheck) {
  // The order's customer is abroad; F2 on the ship-to address chooses C3 (at
  // home: its address is validated, its tax code replaced); F2 on the
  // order-acceptance address takes OFFICE, whose sixth line is its postcode.
  const std::string keys = "<F2>\n<DOWN><F9>\n" + enters(7) + "<F2>\n<F9>\n<F9>\n";
  fixture::RunCompany company(address_tables, "ship_to_lookups", {"DA0263"}, keys);
  salestax::clear_address_codes();
  salestax::set_address_code("62704", "IL170310000", "Springfield");
  salestax::set_address_code("60601", "IL170310100", "Chicago");
  write_customer("C3", "USA");
  write_customer("C2", "CAN");
  write_store("OFFICE", "Chicago 60601", "OACODE");

  Order order("C2");
  EXPECT_EQ(order.enter(), -1) << company.capture();
  EXPECT_STREQ(order.header.address[0], "C3");
  EXPECT_STREQ(order.header.address[1], "9 High St");
  EXPECT_STREQ(order.header.address[4], "62704");
  EXPECT_STREQ(order.extension.ship_to, "IL170310000");
  EXPECT_STREQ(order.extension.ship_to_in_city, "N");
  EXPECT_STREQ(oa_line(order.extension, 0), "Acceptance office");
  EXPECT_STREQ(oa_line(order.extension, 1), "2 Side St");
  EXPECT_STREQ(order.extension.order_acceptance, "IL170310100");
  EXPECT_STREQ(order.extension.ord_acc_in_city, "Y");
  EXPECT_STREQ(order.header.customer, "C2      ");
  salestax::clear_address_codes();
}

// A customer chosen with F2 that another user holds is not taken: the
// operator is told and the ship-to fields stay as they were.
TEST(ShipToAddress, AChosenCustomerInUseIsNotTaken) {
  const std::string keys = "<F2>\n<DOWN><F9>\n<ENTER>\n<F1>\n";
  fixture::RunCompany company(address_tables, "ship_to_held", {"DA0263"}, keys);
  write_customer("C3", "USA");
  write_customer("C2", "CAN");
  Order order("C2");
  fixture::while_row_held_elsewhere(company.file("sl/slcust.m"), "C3      ",
                                    [&] { EXPECT_EQ(order.enter(), 0) << company.capture(); });
  EXPECT_NE(company.capture().find("Record C3 is in use by another user"), std::string::npos) << company.capture();
  EXPECT_STREQ(order.header.address[0], "Name");
  EXPECT_STREQ(order.extension.ship_to, "");
}

// The order's customer cannot be read (its table's file damaged): F9 does
// not take it for a customer abroad and accept the addresses unvalidated.
TEST(ShipToAddress, ACustomerThatCannotBeReadDoesNotSkipTheCheck) {
  std::string tables = address_tables;
  tables.erase(tables.find("table slcust.m\n"), std::string("table slcust.m\n").size());
  fixture::RunCompany company(tables, "ship_to_unreadable", {"DA0263"}, "<F9>\n<ENTER>\n<F1>\n");
  ASSERT_TRUE(fixture::damage_table(company.file("sl/slcust.m")));
  Order order("C2");
  EXPECT_EQ(order.enter(), 0) << company.capture();
  EXPECT_NE(company.capture().find("Table slcust.m cannot be read"), std::string::npos) << company.capture();
}
