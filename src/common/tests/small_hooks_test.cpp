// The small hooks: counted field bindings, the pop-up shortcut, the expense
// look-up defaults, the technical-text echo, the progress line of creating
// a table and the stock families' handle rule.
#include <gtest/gtest.h>

#include <string>

#include "src/common/exprev_codes.h"
#include "src/common/screens/field_counters.h"
#include "src/common/screens/small_hooks.h"
#include "src/common/tables/stock_table_families.h"
#include "src/datafile/directory/table_exists.h"
#include "tools/run_company.h"

namespace {

// Checks helpers that hold or pass on a little state: a counter the caller owns, look-up defaults
// stored for later calls, and an echo that is switched on and off. The remaining cases compare the
// exact text shown or printed, or the refusal of a handle.
TEST(SmallHooks, FieldsAreNumberedFromTheCounter) {
  int counter = 0;
  EXPECT_EQ(add_usefield(&counter, "first", 0, "1", "S"), 1);
  EXPECT_EQ(add_usefield(&counter, "second", 0, "2", "S"), 2);
  EXPECT_EQ(add_usefield(&counter, "third", 2, "3", "N"), 3);
  EXPECT_EQ(counter, 3);
  char value[11] = "shown";
  // Both kinds of binding draw on the same counter, so this field follows as number 4.
  EXPECT_EQ(add_access_field(&counter, "fourth", 0, value, "S10"), 4);
}

TEST(SmallHooks, ExpenseDefaultsAndTheEcho) {
  // The defaults land in the shared exprev settings, so they are read back through the filters:
  // expenses, at detail level.
  expense_lookup_defaults();
  EXPECT_EQ(exprev_type_filter(0, ' '), 'E');
  EXPECT_EQ(exprev_level_filter(0, 0), 2);

  char buffer[100];
  EXPECT_EQ(tech_text_echo(1, "copy_form", buffer), -1);
  EXPECT_EQ(tech_text_echo_state().destination, std::string("copy_form"));
  // The echo keeps the caller's pointer and no copy, so the buffer must live as long as the echo
  // is on.
  EXPECT_EQ(tech_text_echo_state().buffer, buffer);
  EXPECT_EQ(tech_text_echo_state().lines, 0);
  EXPECT_EQ(tech_text_echo(0, nullptr, nullptr), 0);
  EXPECT_EQ(tech_text_echo_state().on, 0);
}

TEST(SmallHooks, PopMessageShowsTheKeysText) {
  // ENTER is scripted because the message waits for a key.
  fixture::RunCompany company("", "pop_message", {}, "<ENTER>\n");
  pop_message("cbbank_not_found");
  EXPECT_NE(company.capture().find("No bank account for this bank code"), std::string::npos);
}

TEST(SmallHooks, CreationStepAndStockFamilies) {
  testing::internal::CaptureStdout();
  print_create_step("Sales order headers and their long titles", "op/ophead.m");
  // The title is cut to 30 characters, its last one a blank, and the file name to 10, which drops
  // the "m" of "ophead.m". No newline follows.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sales order headers and their  - op/ophead. ...");
  EXPECT_EQ(stprtr_handle(2, 1), -1);  // any kind but 3 opens nothing
  EXPECT_EQ(stprmc_handle(0, 1), -1);
}

}  // namespace
