// The unit of a service line being despatched, from its service row: a
// unit, none, or a row that could not be read, which is no missing row.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/confirmation/lines/despatch_entry_checks.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/tests/despatch_confirmation_company.h"

namespace {

using despatch_fixture::DespatchCompany;

TEST(DespatchServiceUnit, FoundNoneOrUnreadable) {
  DespatchCompany company(
      "table opserv.m\n"
      "row\n  0 \"HOURS\"\n  86 \"HR\"\n"
      "row\n  0 \"VALUED\"\n  86 \"*value\"\n"
      "row\n  0 \"BOXED\"\n  86 \"*BOX12\"\n",
      "desp_service_unit");
  const int handle = dbi_open(company.file("op/opserv.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  const struct {
    const char* service;
    unit_row row;
    const char* unit;  // put in the stock row's unit field when found
  } cases[] = {
      {"HOURS", unit_row::found, "HR    "},
      {"BOXED", unit_row::found, "BOX12 "},  // the 5 characters after "*"
      {"VALUED", unit_row::none, ""},
      {"ABSENT", unit_row::none, ""},
  };
  for (const auto& c : cases) {
    despatch_run run;
    run.opserv_handle = handle;
    std::snprintf(run.line.product, sizeof run.line.product, "%-20.20s", c.service);
    EXPECT_EQ(service_unit(run), c.row) << c.service;
    if (c.row == unit_row::found) {
      EXPECT_STREQ(run.stock.unit, c.unit) << c.service;
    }
  }
  // A table that fails (its handle gone) is not a service without a row.
  ASSERT_GE(dbi_close(handle, 0), 0);
  despatch_run run;
  run.opserv_handle = handle;
  std::snprintf(run.line.product, sizeof run.line.product, "%-20.20s", "HOURS");
  EXPECT_EQ(service_unit(run), unit_row::unreadable);
}

}  // namespace
