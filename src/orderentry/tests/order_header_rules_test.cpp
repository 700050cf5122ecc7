// The rules of an order's header forms and credit status: the promised
// date, the works-order flag, the settlement texts, the price list, the
// forward-order test and the status a credit check gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/values/dates.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/orderentry/credit/order_credit_check.h"
#include "src/orderentry/header/back_to_back_flag.h"
#include "src/orderentry/header/customer_defaults.h"
#include "src/orderentry/header/order_header_details.h"
#include "src/orderentry/header/order_header_main.h"
#include "src/release/b2b/b2b_line_checks.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Builds a header from ophead_new with the three dates overwritten as dd/mm/yy text; eight blanks
// stand for a date not given. snprintf bounds each copy by its own field, so a longer text would
// be cut rather than run into the next field.
ophead_rec dated(const char* received, const char* required, const char* promised) {
  ophead_rec header = ophead_new();
  std::snprintf(header.date_received, sizeof header.date_received, "%s", received);
  std::snprintf(header.date_required, sizeof header.date_required, "%s", required);
  std::snprintf(header.date_promised, sizeof header.date_promised, "%s", promised);
  return header;
}

}  // namespace

TEST(OrderHeaderRules, PromisedDate) {
  struct Case {
    const char* promised;
    bool before_required_allowed;
    bool valid;
  };
  // All cases share a received date of 10/01/26 and a required date of 20/01/26. 15/01/26 lies
  // between the two, so the allowance decides it; 05/01/26 is before both and is refused even with
  // the allowance, which lifts only the required-date bound.
  const Case cases[] = {
      {"        ", false, true},   // blank is accepted
      {"20/01/26", false, true},   // on the required date
      {"15/01/26", false, false},  // before the required date
      {"15/01/26", true, true},    // ... allowed by the feature
      {"05/01/26", true, false},   // before the received date
      {"32/01/26", false, false},  // no date
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.promised) + (c.before_required_allowed ? " allowed" : ""));
    EXPECT_EQ(promised_date_valid(dated("10/01/26", "20/01/26", c.promised), c.before_required_allowed), c.valid);
  }
}

TEST(OrderHeaderRules, WorksOrderFlagKeepsYAndNInAnyCase) {
  // Only the first pair is spelled out: it gives the braced list its element type, and the others
  // convert to it. Anything but y or n, the empty text included, becomes a capital Y, while a
  // lower-case y or n keeps its case.
  for (const auto& [given, kept] : {std::pair{"y", "y"}, {"n", "n"}, {"Y", "Y"}, {"N", "N"}, {"x", "Y"}, {"", "Y"}}) {
    // One character and its terminator. The flag is rewritten in place, so each pass starts from a
    // fresh copy.
    char flag[2];
    std::snprintf(flag, sizeof flag, "%s", given);
    normalise_works_order_flag(flag);
    EXPECT_STREQ(flag, kept) << given;
  }
}

TEST(OrderHeaderRules, SettlementTexts) {
  struct Case {
    const char* rate;
    const char* days;
    const char* refusal;
  };
  // Five decimals in the rate pass and six are refused; days must be a whole number, not negative.
  // Each refused case has one bad text only, so the order in which the two are checked is not
  // pinned here.
  const Case cases[] = {
      {"2.5", "30", nullptr},          {"2.12345", "0", nullptr},
      {"2.123456", "30", "discount_invalid"}, {"abc", "30", "discount_invalid"},
      {"2", "-1", "days_invalid"},     {"2", "1.5", "days_invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + " " + c.days);
    const char* refusal = settlement_refusal(c.rate, c.days);
    // A null refusal means accepted; it is compared as an empty text.
    EXPECT_STREQ(refusal ? refusal : "", c.refusal ? c.refusal : "");
  }
}

TEST(OrderHeaderRules, PriceListMustExistInTheOrderCurrency) {
  const std::string blanks(30, ' ');
  // Three lists against the base currency GBP: L1 sets no currency, L2 is in USD and L3 in GBP.
  // The codes are padded with blanks to fill the key ahead of the currency at 34.
  const fixture::RunCompany company("system BASECURR \"GBP\"\ntable oplist.m\n"
                                    "row\n  0 \"L1 " + blanks + "\"\n"
                                    "row\n  0 \"L2 " + blanks + "\"\n  34 \"USD\"\n"
                                    "row\n  0 \"L3 " + blanks + "\"\n  34 \"GBP\"\n",
                                    "oe-price-list");
  struct Case {
    const char* list;
    const char* currency;
    bool mandatory;
    const char* refusal;
  };
  // With a blank order currency L2 compares USD with GBP and is refused. The mandatory flag is
  // tried only with a blank list code, where it alone decides between a refusal and acceptance.
  const Case cases[] = {
      {"L1", "", false, nullptr},       // blank list currency is the base currency
      {"L3", "", false, nullptr},       // and a blank order currency too
      {"L1", "GBP", false, nullptr},
      {"L2", "", false, "different_currency"},
      {"L2", "USD", false, nullptr},
      {"L9", "", false, "list_not_on_file"},
      {"", "", true, "mandatory_list"},
      {"", "", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + "/" + c.currency);
    const char* refusal = price_list_refusal(c.list, c.currency, c.mandatory);
    EXPECT_STREQ(refusal ? refusal : "", c.refusal ? c.refusal : "");
  }
}

TEST(OrderHeaderRules, ForwardOrderByRequiredDateUnlessBackToBack) {
  ophead_rec header = dated("01/01/26", "31/01/26", "        ");
  // The limit is the required date itself, so the first check proves the bound inclusive; one
  // higher and the same order is no longer forward.
  const long limit = datchk("31/01/26");
  std::snprintf(header.back_to_back, sizeof header.back_to_back, "N");
  EXPECT_TRUE(forward_order(header, limit));
  EXPECT_FALSE(forward_order(header, limit + 1));
  // A lower-case y counts as back-to-back too, and overrides a date that passed above.
  std::snprintf(header.back_to_back, sizeof header.back_to_back, "y");
  EXPECT_FALSE(forward_order(header, limit));
}

TEST(OrderHeaderRules, StatusAfterCreditCheck) {
  struct Case {
    char status;
    bool stopped;
    bool trelka;
    char after;
  };
  // A stop takes 5 to 2 and 4 to 3, and a passed check takes each back. Status 6 withstands a stop
  // unless the trelka flag is set, when it drops to 2; status 1 is left alone.
  const Case cases[] = {
      {'5', true, false, '2'}, {'4', true, false, '3'}, {'6', true, false, '6'}, {'6', true, true, '2'},
      {'2', false, false, '5'}, {'3', false, false, '4'}, {'5', false, false, '5'}, {'1', true, false, '1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.status) + (c.stopped ? " stopped" : "") + (c.trelka ? " trelka" : ""));
    EXPECT_EQ(status_after_credit_check(c.status, c.stopped, c.trelka), c.after);
  }
}

// A customer's settlement category gives the header its four tiers; an
// unknown category gives zeros.
TEST(OrderHeaderRules, SettlementCategoryDefaults) {
  // The row holds four day counts from 3 and four rates from 19, in the same tier order.
  const fixture::RunCompany company(R"(
table cesett.m
row
  0 "S1"
  3 10
  7 20
  11 30
  15 40
  19 2.5
  27 2.0
  35 1.5
  43 1.0
)",
                                    "oe-settlement-category");
  slcust_rec customer{};
  std::snprintf(customer.sett_code, sizeof customer.sett_code, "S1");
  ophead_rec header{};
  settlement_category_defaults(&header, customer);
  EXPECT_STREQ(header.sett_terms, "S1");
  EXPECT_DOUBLE_EQ(header.smt_disc, 2.5);
  EXPECT_EQ(int{header.smt_days}, 10);
  // The first tier goes to smt_disc and smt_days, the other three to the sett_ arrays, so index 2
  // is the fourth tier: 40 days, from 15.
  EXPECT_EQ(int{header.sett_days[2]}, 40);
  EXPECT_DOUBLE_EQ(header.sett_pct[0], 2.0);
  // The header still holds the S1 terms, so the zeros below show that an unknown category clears
  // them, though its code is still stored.
  std::snprintf(customer.sett_code, sizeof customer.sett_code, "S9");
  settlement_category_defaults(&header, customer);
  EXPECT_STREQ(header.sett_terms, "S9");
  EXPECT_DOUBLE_EQ(header.smt_disc, 0.0);
  EXPECT_EQ(int{header.sett_days[2]}, 0);
}

// Without INTPHASE the "OPSMTPC" terms are the default; a customer's
// category picks its own key under "OPSMTDISC" when that key exists.
TEST(OrderHeaderRules, SettlementKeyDefaults) {
  // The key is OPSMTPC followed by the category S1; its text gives the rate, 5.0, and then the
  // days, 10.
  const fixture::RunCompany company("system OPSMTPCS1 \"05.00 10\"\n", "oe-settlement-keys");
  order_cycle_settings settings;
  settings.settlement_discount = true;
  settings.settlement_pct = 2.5;
  settings.settlement_days = 30;
  struct Case {
    const char* category;
    bool settlement_discount;
    double rate;
    int days;
  };
  // The last case has the S1 key on file but the discount switch off, and so falls back to the
  // general 2.5 and 30.
  const Case cases[] = {
      {"S1", true, 5.0, 10},
      {"S2", true, 2.5, 30},  // no key of its own
      {"", true, 2.5, 30},
      {"S1", false, 2.5, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.category) + (c.settlement_discount ? " on" : " off"));
    settings.settlement_discount = c.settlement_discount;
    slcust_rec customer{};
    std::snprintf(customer.sett_code, sizeof customer.sett_code, "%s", c.category);
    // A fresh header for each case, so no terms carry over from the one before.
    ophead_rec header{};
    settlement_key_defaults(settings, customer, &header);
    EXPECT_DOUBLE_EQ(header.smt_disc, c.rate);
    EXPECT_EQ(int{header.smt_days}, c.days);
  }
}

// An order becomes back-to-back only while none of its product lines is
// allocated or despatched; lines that cannot be read are no such answer.
TEST(OrderHeaderRules, SuppliedLinesBeforeTurningBackToBack) {
  // The two orders have one product line each and differ only in field 210: the 2.0 there makes
  // 000071 count as supplied.
  const fixture::RunCompany company("table opdet.m\n"
                                    "row\n  order_no \"000070\"\n  lineno \"   1\"\n  16 \"P\"\n"
                                    "row\n  order_no \"000071\"\n  lineno \"   1\"\n  16 \"P\"\n  210 2.0\n",
                                    "oe-supplied-lines");
  EXPECT_EQ(order_has_active_b2b_lines("000070"), 0);
  EXPECT_EQ(order_has_active_b2b_lines("000071"), 1);
  ASSERT_TRUE(fixture::damage_table(company.file("op/opdet.m")));
  // Instance 3 is closed so that the next check opens the damaged table anew instead of reading
  // through a handle left open by the checks above.
  FileCloseInstance(opdet_file, 3);
  // The same order gave 0 before the damage. A caller must tell -1 from 0, or an unreadable table
  // would pass for an order with nothing supplied.
  EXPECT_EQ(order_has_active_b2b_lines("000070"), -1);
}
