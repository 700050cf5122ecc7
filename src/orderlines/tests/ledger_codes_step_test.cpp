// The ledger codes step: the codes screen shown always, only for an invalid
// sales account or never, and the codes of a line kept or worked out again.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/orderlines/ledger_step/ledger_codes_step.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/stock/rows/stock_key.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

struct LedgerFixture {
  OrderContexts c{order_mode::sales_order | order_mode::allocates};
  stock_context work{};

  LedgerFixture(int nl_access, int invalid_only) {
    c.currency.nl_access = nl_access;
    c.currency.line_coded = invalid_only;
    set_row_text(c.currency.nl_goods, "4200");
    c.line.line = opdet_new();
    opdet_set_key(c.line.line, "ORD1", 1);
    set_row_text(c.line.line.line_type, "S");
    set_row_text(c.line.line.product, "FIT");
    set_row_text(c.line.line.nl_sales_ac, "9999");
    *Getfnkey() = fkey::accept;  // the value step was left with F9 or F7
  }
  // The line as stored, with the item last accepted the same.
  void existing() {
    c.line.reading = -1;
    set_stock_key(work.key, c.line.line.warehouse, c.line.line.product);
  }
  int run() { return line_step_handler(line_step_id::ledger_codes)(&c.order, &c.line, &work); }
};

}  // namespace

TEST(LedgerCodesStep, ScreenByAccessAndHowTheValueStepWasLeft) {
  struct Case {
    const char* name;
    int nl_access, invalid_only;
    const char* keys;
    int result;
    bool screen;
  };
  const Case cases[] = {
      {"no access: never shown", 0, 0, "<F1>\n", 1, false},
      {"left with F7: always shown", -1, 0, "<F9>\n", 1, true},
      {"left with F9: only for an invalid account", -1, -1, "<F1>\n", 1, false},
      {"F1 on the screen goes back two steps", -1, 0, "<F1>\n", -2, true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company("", std::string("ledger_codes_step_") + std::to_string(&t - cases), {}, t.keys);
    LedgerFixture f(t.nl_access, t.invalid_only);
    EXPECT_EQ(f.run(), t.result);
    EXPECT_EQ(company.capture().find("Sales account") != std::string::npos, t.screen) << company.capture();
  }
}

TEST(LedgerCodesStep, NewLineTakesDefaultsExistingLineKeepsItsCodes) {
  fixture::RunCompany company("", "ledger_codes_step_keep");
  LedgerFixture fresh(0, 0);
  EXPECT_EQ(fresh.run(), 1);
  EXPECT_EQ(fit_text(fresh.c.line.line.nl_sales_ac, 4), "4200");

  LedgerFixture kept(0, 0);
  kept.existing();
  EXPECT_EQ(kept.run(), 1);
  EXPECT_EQ(fit_text(kept.c.line.line.nl_sales_ac, 4), "9999");

  LedgerFixture refreshed(0, 0);
  refreshed.existing();
  EXPECT_EQ(line_ledger_codes_refresh(&refreshed.c.order, &refreshed.c.line), 1);
  EXPECT_EQ(fit_text(refreshed.c.line.line.nl_sales_ac, 4), "4200");
}

TEST(LedgerCodesStep, MasterDatabaseKeepsTheCodesOfANewLine) {
  fixture::RunCompany company("", "ledger_codes_step_master", {"DA0651"});
  LedgerFixture f(0, 0);
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(fit_text(f.c.line.line.nl_sales_ac, 4), "9999");
}

// With DA0432 the lines of an internal customer are valued at cost: the codes
// routine is not called, so no screen is shown even when it is asked for
// always, and the codes it would fill stay blank.
TEST(LedgerCodesStep, InternalCustomerLinesAreNotCoded) {
  fixture::RunCompany company("", "ledger_codes_step_internal", {"DA0432"}, "<F1>\n");
  LedgerFixture step(-1, 0);
  set_row_text(step.c.customer_ext.internal, "Y");
  EXPECT_EQ(step.run(), 1);
  EXPECT_EQ(company.capture().find("Sales account"), std::string::npos) << company.capture();
  EXPECT_EQ(fit_text(step.c.line.line.nl_sales_ac, 4), "    ");

  LedgerFixture refreshed(0, 0);
  set_row_text(refreshed.c.customer_ext.internal, "Y");
  refreshed.existing();
  EXPECT_EQ(line_ledger_codes_refresh(&refreshed.c.order, &refreshed.c.line), 1);
  EXPECT_EQ(fit_text(refreshed.c.line.line.nl_sales_ac, 4), "    ");
}

// With project reservations (DA0558) the step writes the line's project row
// first: when that fails the operator is told and the line goes back to the
// value entry rather than be stored without it; the recoding of the stored
// lines fails its transaction.
TEST(LedgerCodesStep, AProjectRowThatCannotBeWrittenKeepsTheLineBack) {
  fixture::RunCompany company("system PR_INSTAL \"YES\"\ntable opdetpr.m\n", "ledger_codes_step_project",
                              {"DA0558"}, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(opdetpr_file)) + opdetpr_table));
  LedgerFixture step(0, 0);
  set_row_text(step.c.line.project_text, "PRJ1");
  EXPECT_EQ(step.run(), -2);
  EXPECT_NE(company.capture().find("could not be written"), std::string::npos) << company.capture();

  LedgerFixture refreshed(0, 0);
  refreshed.existing();
  const std::size_t told = company.capture().size();
  ASSERT_EQ(dbi_beginx(), 0);
  line_ledger_codes_refresh(&refreshed.c.order, &refreshed.c.line);
  EXPECT_NE(dbi_failedx(), nullptr);
  // Inside the row's transaction nothing waits for the operator: the
  // refusal is told once the transaction is over.
  EXPECT_EQ(company.capture().find("could not be written", told), std::string::npos) << company.capture();
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("could not be written", told), std::string::npos) << company.capture();
}

// Projects installed, and order ORD1 of a product line and an empty line.
constexpr const char* kOrderOfTwoLines = R"(
system PR_INSTAL "YES"
table opdetpr.m
table opdet.m
row
  order_no "ORD1"
  lineno "   1"
  line_type "P"
row
  order_no "ORD1"
  lineno "   2"
)";

// A new line's project row (DA0558) is written under the key the line is
// stored under: the order's next line, or with a pending insert (DA0619)
// the empty line the insert left last.
TEST(LedgerCodesStep, ANewLinesProjectRowTakesTheKeyItIsStoredUnder) {
  struct Case {
    const char* name;
    int insert_pending;
    const char* key;
  };
  const Case cases[] = {{"the next line", 0, "ORD1         3"}, {"a pending insert", -1, "ORD1         2"}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(kOrderOfTwoLines,
                                std::string("ledger_codes_step_key_") + std::to_string(&t - cases),
                                {"DA0558", "DA0619"});
    LedgerFixture step(0, 0);
    step.c.line.insert_pending = t.insert_pending;
    set_row_text(step.c.line.project_text, "PRJ1");
    EXPECT_EQ(step.run(), 1);
    EXPECT_STREQ(oi_line_project(t.key), "PRJ1");
  }
}

// Without inserted lines a new line is stored under the line counter's next
// number, which after the order's last line was erased lies past the
// order's next free number: its project row goes under that same key, from
// the step and from the codes screen alike.
TEST(LedgerCodesStep, ANewLinesProjectRowFollowsTheLineCounter) {
  struct Case {
    const char* name;
    int nl_access;
    const char* keys;
  };
  const Case cases[] = {{"no screen", 0, ""}, {"the project screen", -1, "<F9>\n"}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(kOrderOfTwoLines,
                                std::string("ledger_codes_step_counter_") + std::to_string(&t - cases), {"DA0558"},
                                t.keys);
    LedgerFixture step(t.nl_access, 0);
    step.c.line.last_line = 3;  // line 3 was erased
    set_row_text(step.c.line.project_text, "PRJ1");
    EXPECT_EQ(step.run(), 1);
    EXPECT_EQ(trimmed_right(oi_line_project("ORD1         4")), "PRJ1");
    char key[121] = "ORD1         3";
    opdetpr_rec row{};
    EXPECT_FALSE(FileRead(opdetpr_file, 1, "D", 1, key, 0, &row, 0)) << "a project row under the erased line";
  }
}
