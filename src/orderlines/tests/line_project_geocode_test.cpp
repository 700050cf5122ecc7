// The project code of a line and its sales-tax geocode: a line with
// quantities keeps its project, a new project must exist; a service line
// takes the geocode of one of the order's addresses, a stock line that of
// its warehouse's address, which must agree with the order's store.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/common/tables/general_address_table.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/line_checks/line_geocode.h"
#include "src/orderlines/line_checks/line_project_check.h"
#include "src/stock/rows/warehouse_table.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

const char* const project_tables = R"(
system PR_INSTAL "YES"
table opdetpr.m
row
  line_key "ORD1         1"
  project_code "PROJ1"
table prpj.m
row
  0 "PROJ1"
row
  0 "PROJ2"
)";

void set(char* field, std::size_t size, const char* text) { std::snprintf(field, size, "%s", text); }

// A fatal assertion in a void helper returns from the helper alone, so the calling test runs on
// after a failed write.
void write_address(const char* code, const char* geocode, const char* in_city) {
  ceaddr_rec row{};
  ceaddr_xstruct ext{};
  std::snprintf(row.code, sizeof row.code, "%-10.10s", code);
  set(ext.geo_code, sizeof ext.geo_code, geocode);
  set(ext.in_city_ind, sizeof ext.in_city_ind, in_city);
  FXSelect(ceaddr_file, ceaddru_file);
  ASSERT_TRUE(FileWritex(ceaddr_file, 2, FileHandle(ceaddr_file, 2), &row, &ext, 0, 0, sizeof ext));
}

void write_warehouse(const char* code, const char* address) {
  stkwh_rec row{};
  stkwh_xstruct ext{};
  set(row.warehouse, sizeof row.warehouse, code);
  set(ext.address_code, sizeof ext.address_code, address);
  FXSelect(stkwh_file, 1014);
  ASSERT_TRUE(FileWritex(stkwh_file, 2, FileHandle(stkwh_file, 2), &row, &ext, 0, unsigned(stkwh_size), sizeof ext));
}

}  // namespace

TEST(LineProjectCheck, ALineWithQuantitiesKeepsItsProjectAndANewOneMustExist) {
  // One Enter for each refused case, in table order: the message about PROJ1 being kept, then the
  // one about NOPE.
  fixture::RunCompany company(project_tables, "line_project", {"DA0558"}, "<ENTER>\n<ENTER>\n");
  struct Case {
    const char* name;
    int lineno;
    double quantity;
    const char* typed;
    int result;
    const char* after;
  } cases[] = {
      {"quantities: another project refused", 1, 2, "PROJ2", 0, "PROJ1"},
      {"quantities: the stored project", 1, 2, "PROJ1", -1, "PROJ1"},
      {"new line: an unknown project", 2, 0, "NOPE", 0, "NOPE"},
      {"new line: a known project", 2, 0, "PROJ2", -1, "PROJ2"},
      {"new line: no project", 2, 0, "", -1, ""},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    OrderContexts c;
    c.line.line = opdet_new();
    opdet_set_key(c.line.line, "ORD1", t.lineno);
    c.line.line.unit_qty_ordered = t.quantity;
    set(c.line.project_text, sizeof c.line.project_text, t.typed);
    // -1 accepts the project and 0 refuses it. A refusal over quantities also puts the stored code
    // back in the field, while an unknown code stays as typed.
    EXPECT_EQ(line_project_check(&c.line), t.result);
    // Only as many characters as the expected text has are compared, so blanks padding the field
    // do not matter.
    EXPECT_EQ(std::string(c.line.project_text).substr(0, std::string(t.after).size()), t.after);
  }
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The line keeps project PROJ1"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Project NOPE"), std::string::npos) << capture;
}

TEST(LineGeocode, ServiceLinesTakeAnOrderAddressAndStockLinesTheirWarehouses) {
  fixture::RunCompany company(R"(
system OPSERVDEF "SHIPTO"
table stkwh.m
table stkwhus.m
table ceaddr.m
table ceaddru.m
)",
                              "line_geocode", {"DA0263"}, "<ENTER>\n<ENTER>\n");
  // The two addresses carry different geocodes, so the value found in ship_from tells which one
  // was taken.
  OrderContexts c;
  set(c.header_ext.ship_to, sizeof c.header_ext.ship_to, "SHIPGEO");
  set(c.header_ext.ship_to_in_city, sizeof c.header_ext.ship_to_in_city, "Y");
  set(c.header_ext.order_acceptance, sizeof c.header_ext.order_acceptance, "OAGEO");
  line_geocode_default(&c.line.line_ext, &c.header_ext);
  EXPECT_STREQ(c.line.line_ext.ship_from, "SHIPGEO");
  EXPECT_STREQ(c.line.line_ext.ship_from_ici, "Y");
  line_geocode_other_address(&c.line.line_ext, &c.header_ext);  // despatch's F11: the other one
  EXPECT_STREQ(c.line.line_ext.ship_from, "OAGEO");
  // With the setting no longer SHIPTO the two calls change places: the default takes the order
  // acceptance geocode and the other-address call the ship-to one.
  SysKeyPut("OPSERVDEF", "");
  line_geocode_default(&c.line.line_ext, &c.header_ext);
  EXPECT_STREQ(c.line.line_ext.ship_from, "OAGEO");
  line_geocode_other_address(&c.line.line_ext, &c.header_ext);
  EXPECT_STREQ(c.line.line_ext.ship_from, "SHIPGEO");

  write_address("WHADDR", "GEO1", "N");
  write_address("STORE", "GEO2", "Y");
  write_warehouse("W1", "WHADDR");
  // No address row is written for GONE, so the look-up for W2 fails after the warehouse itself is
  // found.
  write_warehouse("W2", "GONE");
  set(c.line.line.warehouse, sizeof c.line.line.warehouse, "W1");
  EXPECT_EQ(line_warehouse_geocode(&c.order, &c.line), -1);  // no store address on the order
  EXPECT_STREQ(c.line.line_ext.ship_from, "GEO1");
  set(c.header_ext.store_code, sizeof c.header_ext.store_code, "STORE");
  // The warehouse's address gives GEO1 and the store's GEO2; the disagreement is refused with 0
  // and uses up the first scripted Enter. The missing address of W2 below uses the second.
  EXPECT_EQ(line_warehouse_geocode(&c.order, &c.line), 0);
  set(c.line.line.warehouse, sizeof c.line.line.warehouse, "W2");
  EXPECT_EQ(line_warehouse_geocode(&c.order, &c.line), 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The geocode of store STORE"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Address GONE"), std::string::npos) << capture;
}
