// A table's rows shown as named fields: what a run wrote, readable, and a
// zero byte inside a text made visible.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/table_handle.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/fixture.h"
#include "tools/table_rows.h"
#include "tools/test_company.h"

namespace {

const char* const kCustomers =
    "system SLFILESDD \"sl/\"\n"
    "table slcust.m\n"
    "row\n"
    "  customer \"CUST01\"\n"
    "  name \"First Customer Ltd\"\n"
    "  credit_limit -2.0\n";

TEST(TableRows, EachRowItsColumnsByName) {
  fixture::TestCompany company(kCustomers, "rows-shown");
  const std::string text = fixture::table_rows_text(company.file("sl/slcust.m"));
  EXPECT_EQ(text.rfind("table slcust.m\nrow\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n  customer \"CUST01\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  name \"First Customer Ltd\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  credit_limit -2.00\n"), std::string::npos) << text;

  // A key padded with zero bytes where blanks belong shows them.
  {
    const TableHandle table(dbi_open(company.file("sl/slcust.m").c_str(), 2, 0, 0));
    slcust_rec row{};
    std::memcpy(row.customer, "AB\0\0\0\0\0X", 8);
    ASSERT_GE(dbi_write(table.handle(), &row, sizeof row, 0), 0);
  }
  EXPECT_NE(fixture::table_rows_text(company.file("sl/slcust.m")).find("  customer \"AB\\0\\0\\0\\0\\0X\""),
            std::string::npos);
}

TEST(TableRows, AFileWithoutADefinitionOrATableIsNamed) {
  fixture::TestCompany company(kCustomers, "rows-refused");
  try {
    (void)fixture::table_rows_text(company.file("nosuch.m"));
    ADD_FAILURE() << "no error";
  } catch (const fixture::Error& e) {
    EXPECT_NE(e.message().find("no table definition is registered for nosuch.m"), std::string::npos) << e.message();
  }
  try {
    (void)fixture::table_rows_text(company.file("sl/slitem.m"));  // described, never made
    ADD_FAILURE() << "no error";
  } catch (const fixture::Error& e) {
    EXPECT_NE(e.message().find("cannot be opened"), std::string::npos) << e.message();
  }
}

}  // namespace
