// The closing dates of VAT registers: a document dated on or before its
// register's closing date is refused, one after it taken; a closing date
// that cannot be read refuses the document rather than let it in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/run/companies.h"
#include "platform/core/storage/dbi.h"

#include "src/cheques/vat_register_close.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* closing_dates = R"(
table workdir.m
table cevregc.m
row
  register_code "R1"
  closing_date "31/03/15"
)";

// The registers are kept in company 01's directories: the test's company
// is entered as company 01.
void register_as_company_01() {
  const int handle = dbi_open(workdir_path(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  workdir_rec row{};
  std::snprintf(row.code, sizeof row.code, "01");
  std::snprintf(row.path, sizeof row.path, ".");
  ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

TEST(VatRegisterClose, ADateUpToTheClosingDateIsRefused) {
  fixture::RunCompany company(closing_dates, "vat_reg_close", {}, "<ENTER>\n<ENTER>\n");
  register_as_company_01();
  struct Case {
    const char* code;
    const char* date;
    int closed;
  };
  for (const Case& c : {Case{"R1", "31/03/15", -1}, Case{"R1", "01/04/15", 0}, Case{"R2", "01/01/15", 0},
                        Case{"   ", "01/01/15", 0}, Case{"R1", "30/03/15", -1}})
    EXPECT_EQ(vat_reg_closed(c.code, c.date), c.closed) << c.code << " " << c.date;
  EXPECT_NE(company.capture().find("VAT register R1  is closed"), std::string::npos) << company.capture();
}

TEST(VatRegisterClose, AClosingDateThatCannotBeReadRefusesTheDocument) {
  fixture::RunCompany company(closing_dates, "vat_reg_unreadable", {}, "<ENTER>\n<ENTER>\n");
  register_as_company_01();
  ASSERT_TRUE(fixture::damage_table(company.file("ce/cevregc.m")));
  EXPECT_EQ(vat_reg_closed("R1", "01/04/15"), -1);
  EXPECT_NE(company.capture().find("cannot be read"), std::string::npos) << company.capture();
}

}  // namespace
