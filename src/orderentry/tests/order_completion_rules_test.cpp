// The completion prompt's keys, the ship-note prompt, the required date of
// a converted order and the storing of advance-payment allocations, whose
// rows either all change or none do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/globals/keys.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/completion/order_completion.h"
#include "src/orderentry/conversion/order_conversion.h"
#include "src/orderentry/credit/advance_payments.h"
#include "src/orderentry/credit/advance_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

std::vector<int> allowed(const completion_keys& keys) {
  std::vector<int> list;
  for (int key : keys.keys)
    if (key) list.push_back(key);
  return list;
}

opadvh_rec advance(const char* key) {
  opadvh_rec row{};
  char text[121];
  std::snprintf(text, sizeof text, "%s", key);
  EXPECT_TRUE(FileRead(opadvh_file, 2, "D", 1, text, 0, &row, 0)) << key;
  return row;
}

bool allocation_exists(const char* key, opadvd_rec* row) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key);
  return FileRead(opadvd_file, 2, "D", 1, text, 0, row, 0);
}

// Customer C1 has two advances; order 000043 already holds 40 of A1.
const char* const advance_rows = R"(
table opadvh.m
row
  0 "C1      A1        "
  20 60.0
row
  0 "C1      A2        "
  20 200.0
table opadvd.m
row
  0 "C1      000043    A1        "
  30 40.0
)";

}  // namespace

TEST(OrderCompletionRules, CompletionPromptKeys) {
  using namespace fkey;
  struct Case {
    char status;
    bool instant, back_to_back, original;
    const char* bar;
    std::vector<int> keys;
    bool close_state;
  };
  const Case cases[] = {
      {'5', true, false, false, "list_7", {abandon, accept, f10}, false},
      {'5', true, false, true, "list_7o", {f3, accept, f10}, false},
      {'5', true, true, false, "list_7b", {abandon, lookup, accept, f10}, false},
      {'6', true, false, false, "list_8", {abandon, accept, f10}, true},
      {'6', true, true, false, "list_8b", {abandon, lookup, accept, f10}, true},
      {'5', false, false, false, "list_6", {abandon, accept}, false},
      {'6', false, false, true, "list_6o", {f3, accept}, false},
      {'4', false, true, false, "list_6b", {abandon, lookup, accept}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    const completion_keys keys = completion_prompt_keys(c.status, c.instant, c.back_to_back, c.original);
    EXPECT_STREQ(keys.key_bar, c.bar);
    EXPECT_EQ(allowed(keys), c.keys);
    EXPECT_EQ(keys.close_state, c.close_state);
  }
}

// A back-to-back order whose ship-note flag offers nothing can still be left
// with F1; a printed ship note stays printed.
TEST(OrderCompletionRules, ShipNotePrompt) {
  struct Case {
    const char* name;
    char flag;
    char back_to_back;
    const char* keys;
    int result;
    char flag_after;
  };
  const Case cases[] = {
      {"ready with F9", 'H', 'n', "<F9>\n", fkey::accept, 'Y'},
      {"held with F1", 'Y', 'n', "<F1>\n", fkey::abandon, 'H'},
      {"printed stays printed", 'P', 'n', "<F1>\n", fkey::abandon, 'P'},
      {"print with F10", 'Y', 'n', "<F10>\n", 10, 'Y'},
      {"no flag, no prompt", ' ', 'n', "", 9, ' '},
      {"back-to-back browse", ' ', 'y', "<F2>\n", 2, ' '},
      {"back-to-back left with F1", ' ', 'c', "<F1>\n", fkey::abandon, 'H'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company("", "oe-ship-note", {}, std::string(c.keys) + "<F1>\n");
    ophead_rec header = ophead_new();
    header.ship_flag[0] = c.flag;
    header.back_to_back[0] = c.back_to_back;
    EXPECT_EQ(ship_note_prompt(&header, true), c.result);
    EXPECT_EQ(header.ship_flag[0], c.flag_after);
  }
}

TEST(OrderCompletionRules, ConvertedRequiredDate) {
  const long today = datchk("15/01/26");
  static bool keep = false;
  auto ask = [] { return keep; };
  EXPECT_STREQ(converted_required_date({"20/01/26", "08/01/26"}, today, ask), "20/01/26");
  EXPECT_STREQ(converted_required_date({"15/01/26", "25/01/26"}, today, ask), "25/01/26");
  keep = false;
  EXPECT_STREQ(converted_required_date({"15/01/26", "08/01/26"}, today, ask), "15/01/26");
  keep = true;
  EXPECT_STREQ(converted_required_date({"15/01/26", "08/01/26"}, today, ask), "08/01/26");
}

TEST(OrderCompletionRules, AdvanceTotalAgainstMinimumAndValue) {
  EXPECT_EQ(advance_total_refusal(100, 100, 500), nullptr);
  EXPECT_EQ(advance_total_refusal(150, 100, 500), nullptr);
  EXPECT_STREQ(advance_total_refusal(99.99, 100, 500), "adv_too_small");
  EXPECT_STREQ(advance_total_refusal(600, 100, 500), "adv_too_big");
}

// An advance gives no more than it holds, with what the order holds of it
// already (A1: 60 open and 40 held, so 100), and nothing below 0: a
// negative amount would raise its balance with no allocation to show for it.
TEST(OrderCompletionRules, AnAdvanceAmountBeyondWhatItHoldsIsRefused) {
  // After the amounts and F9: F9 accepts more than the minimum; a refusal
  // is closed with Enter and F1 leaves the form.
  const struct {
    const char* name;
    const char* keys;
    bool refused;
  } cases[] = {
      {"all that A1 holds", "100\n0<F9>\n<F9>\n", false},
      {"more than A1 holds", "100.01\n0<F9>\n<ENTER>\n<F1>\n", true},
      {"a negative amount", "150\n-50<F9>\n<ENTER>\n<F1>\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::RunCompany company(advance_rows, "oe-advance-amounts", {"DA0688"}, c.keys);
    advance_request request;
    EXPECT_EQ(advance_allocation_entered("C1", "000043", 50, 500, &request), !c.refused);
    EXPECT_EQ(company.capture().find("Advance A1 cannot give") != std::string::npos ||
                  company.capture().find("Advance A2 cannot give") != std::string::npos,
              c.refused)
        << company.capture();
  }
}

// Allocating 0 to an advance that held an allocation erases the row and
// gives the amount back; a new allocation is written and taken off.
TEST(OrderCompletionRules, AdvanceAllocationStored) {
  const fixture::RunCompany company(advance_rows, "oe-advance-store", {"DA0688"});
  bool existing = false;
  const std::vector<advance_entry> entries = advance_list_load("C1", "000043", &existing);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(existing);
  EXPECT_DOUBLE_EQ(entries[0].allocated, 40.0);
  EXPECT_EQ(advance_allocation_store("C1", "000043", entries, {0.0, 120.0}), -1);
  EXPECT_DOUBLE_EQ(advance("C1      A1        ").balance, 100.0);
  EXPECT_DOUBLE_EQ(advance("C1      A2        ").balance, 80.0);
  opadvd_rec row{};
  EXPECT_FALSE(allocation_exists("C1      000043    A1        ", &row));
  ASSERT_TRUE(allocation_exists("C1      000043    A2        ", &row));
  EXPECT_DOUBLE_EQ(row.amount, 120.0);
}

// Another user holds the second advance: nothing changes, not even the
// first advance that was free.
TEST(OrderCompletionRules, AdvanceAllocationRefusedWholeWhenARowIsHeld) {
  const fixture::RunCompany company(advance_rows, "oe-advance-held", {"DA0688"});
  const int child = fixture::with_row_held(
      [] {
        opadvh_rec held{};
        char key[121] = "C1      A2        ";
        EXPECT_TRUE(FileRead(opadvh_file, 4, "D", 1, key, 1, &held, 0));
      },
      [](char) {},
      [] {
        bool existing = false;
        const std::vector<advance_entry> entries = advance_list_load("C1", "000043", &existing);
        if (entries.size() != 2) return 2;
        return advance_allocation_store("C1", "000043", entries, {10.0, 120.0}) == 0 ? 0 : 1;
      });
  EXPECT_EQ(child, 0);
  FileUnlock(opadvh_file, 4);
  EXPECT_DOUBLE_EQ(advance("C1      A1        ").balance, 60.0);
  EXPECT_DOUBLE_EQ(advance("C1      A2        ").balance, 200.0);
  opadvd_rec row{};
  ASSERT_TRUE(allocation_exists("C1      000043    A1        ", &row));
  EXPECT_DOUBLE_EQ(row.amount, 40.0);
  EXPECT_FALSE(allocation_exists("C1      000043    A2        ", &row));
}
