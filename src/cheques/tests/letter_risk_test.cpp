// Letter items at risk in the credit check: the payment type of an item's
// letter, its days at risk, and the amounts by mode inside and after them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "src/cheques/details/payment_types.h"
#include "src/cheques/letters/letter_risk.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/salesledger/tables/slitem_table.h"
#include "tools/run_company.h"

namespace {

constexpr const char* letter_risk_company = R"(
system CMFILESDD "cm/"
table cmletts.m
table cmlettc.m
table cmpaytyp.m
row
pay_type "RISK"
table cmptypex.m
)";

// The type's days at risk, written into its extension as programs write it.
void set_risk_days(const char* code, int days) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-4.4s", code);
  paytype_rec type{};
  paytype_xstruct extension{};
  FXSelect(paytype_file, -1);
  ASSERT_TRUE(FileReadx(paytype_file, 2, -1, "D", 1, key, 1, &type, &extension, 0, 0, sizeof extension));
  extension.risk_days = days;
  FXSelect(paytype_file, -1);
  ASSERT_TRUE(FileRewritex(paytype_file, 2, -1, &type, &extension, nullptr, 0, sizeof extension));
  FileUnlock(paytype_file, 2);
}

// A letter of payment type RISK and its ledger item of 100.00, due the
// given number of days before today.
slitem_rec risk_letter_item(const char* number, int days_overdue) {
  letter_rec row{};
  letter_ext extension{};
  std::snprintf(row.letter_no, sizeof row.letter_no, "%-10.10s", number);
  std::snprintf(extension.pay_type, sizeof extension.pay_type, "RISK");
  {
    letters_session letters;
    EXPECT_EQ(write_letter(&row, &extension, '1'), 1);
  }
  slitem_rec item{};
  // Keyed as the letter's items are written: customer, class, number.
  char key[32];
  std::snprintf(key, sizeof key, "%-8.8s%2.2s%-8.8s", "C001", "CP", number);
  std::memcpy(item.account, key, sizeof item.account + sizeof item.reference);
  const std::string due = date_text(datchk(Getsysdate()) - days_overdue);
  std::snprintf(item.due_date, sizeof item.due_date, "%s", due.c_str());
  item.base_value = 100;
  item.amount = 100;
  item.original_amount = 100;
  item.outstanding_amount = 100;
  return item;
}

double risk_amount_by_mode(const slitem_rec& item, const char* mode_text, int show_always) {
  char mode[2];
  std::snprintf(mode, sizeof mode, "%s", mode_text);
  return letter_risk_amount(item, mode, 0, Getsysdate(), show_always);
}

}  // namespace

TEST(LetterRisk, ItemDueYesterdayIsAtRiskForItsDays) {
  fixture::RunCompany run(letter_risk_company, "letter_risk", {"DA0417"});
  set_risk_days("RISK", 5);
  const slitem_rec item = risk_letter_item("000001", 1);
  EXPECT_EQ(letter_item_paytype(item), "RISK");
  EXPECT_EQ(paytype_days_at_risk("RISK"), 5);
  EXPECT_EQ(paytype_days_at_risk("NONE"), 0);
  EXPECT_DOUBLE_EQ(letter_item_at_risk(item, "a"), 100);
  EXPECT_DOUBLE_EQ(letter_item_at_risk(item, "c"), 0);
  EXPECT_DOUBLE_EQ(letter_item_at_risk(item, "n"), 0);
  // Within the days at risk "B" leaves the amount out and "C" gives it, when shown.
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(item, "A", 1), 100);
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(item, "B", 1), 0);
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(item, "C", 1), 100);
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(item, "B", 0), 100);
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(item, "C", 0), 0);
}

TEST(LetterRisk, PastTheDaysAtRiskOrWithoutItsLetter) {
  fixture::RunCompany run(std::string(letter_risk_company) + "system SLSHOWRISK \"YES\"\n", "letter_risk",
                          {"DA0417"});
  set_risk_days("RISK", 5);
  const slitem_rec late = risk_letter_item("000002", 10);
  EXPECT_DOUBLE_EQ(letter_item_at_risk(late, "a"), 0);
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(late, "A", 0), 0);
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(late, "B", 0), 0);
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(late, "C", 0), 0);
  const slitem_rec recent = risk_letter_item("000003", 2);
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(recent, "B", 0), 0);  // "SLSHOWRISK" shows it
  slitem_rec orphan = recent;
  std::memcpy(orphan.reference, "CP999999  ", sizeof orphan.reference);
  char mode[2] = "A";
  EXPECT_DOUBLE_EQ(letter_risk_amount(orphan, mode, 0, Getsysdate(), 1), 0);
  EXPECT_STREQ(mode, "E");
  EXPECT_EQ(letter_item_paytype(orphan), "");
}

// The places of a letter item: the amount at 56 and the outstanding at 64,
// the second pair at 72 and 80. The second-amount flag takes the amounts
// (56 and 72), else the outstanding (64 and 80).
TEST(LetterRisk, TheFlagChoosesTheAmountsOrTheOutstandingPair) {
  fixture::RunCompany run(letter_risk_company, "letter_risk", {"DA0417"});
  set_risk_days("RISK", 5);
  slitem_rec item = risk_letter_item("000004", 1);
  item.base_value = 100;        // 56
  item.amount = 200;            // 64
  item.original_amount = 40;    // 72
  item.outstanding_amount = 80; // 80
  struct Case {
    int second_amount;
    const char* mode;
    double expected;
  };
  for (const Case& c : {Case{0, "A", 80}, Case{1, "A", 40}, Case{0, "C", 200}, Case{1, "C", 100}}) {
    char mode[2];
    std::snprintf(mode, sizeof mode, "%s", c.mode);
    EXPECT_DOUBLE_EQ(letter_risk_amount(item, mode, c.second_amount, Getsysdate(), 1), c.expected)
        << c.mode << " " << c.second_amount;
  }
}

// A payment type of sign "C" writes the item's amount and outstanding
// negative and its second pair zero: within the days at risk the whole
// letter is at risk, and after them nothing.
TEST(LetterRisk, ASignCLetterIsAtRiskForItsWholeAmountWithinItsDays) {
  fixture::RunCompany run(letter_risk_company, "letter_risk", {"DA0417"});
  set_risk_days("RISK", 5);
  slitem_rec item = risk_letter_item("000005", 1);
  item.base_value = item.amount = -100;
  item.original_amount = item.outstanding_amount = 0;
  EXPECT_DOUBLE_EQ(letter_item_at_risk(item, "a"), 100);
  EXPECT_DOUBLE_EQ(letter_item_at_risk(item, "d"), 0);
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(item, "A", 1), 100);
  const slitem_rec late = [] {
    slitem_rec row = risk_letter_item("000006", 10);
    row.base_value = row.amount = -100;
    row.original_amount = row.outstanding_amount = 0;
    return row;
  }();
  EXPECT_DOUBLE_EQ(letter_item_at_risk(late, "a"), 0);
  EXPECT_DOUBLE_EQ(risk_amount_by_mode(late, "A", 1), 0);
}
