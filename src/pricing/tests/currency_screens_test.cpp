// The screens of currencies, rates, rounding rules and periods, driven by
// keystroke scripts: the rate screen, the browses and the currency work list.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/features.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/currency/currency_browses.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/currency_work_list.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/pricing/tests/currency_fixture.h"
#include "tools/stored_tables.h"

namespace {

// Starts the keystroke script; the capture's path.
std::string start_script(const currency_fixture::Company& co, const char* name, const char* keys) {
  const std::string script = co.dir() + "/" + name + ".keys", capture = co.dir() + "/" + name + ".capture";
  // The temporary stream is closed at the end of this statement, so the whole script is on disk
  // before screen_start is given its path.
  std::ofstream(script) << keys;
  std::string error;
  // EXPECT is used because an ASSERT cannot stand in a function that returns a value. After a
  // failed start the test still goes on.
  EXPECT_TRUE(screen_start({script, capture}, error)) << error;
  return capture;
}

std::string captured(const std::string& capture) {
  std::stringstream text;
  // A capture that cannot be opened yields an empty text, so the search for the expected words
  // fails in the test itself.
  text << std::ifstream(capture).rdbuf();
  return text.str();
}

currency_conversion euro_to_pound(int digits, const char* fixed) {
  // Zeroing leaves the second leg without rate, operator or cross currency, so the form has one
  // rate to handle unless the test fills these in.
  currency_conversion c{};
  std::strcpy(c.target_currency, "GBP");
  std::strcpy(c.source_currency, "EUR");
  c.target_decimals = c.source_decimals = 2;
  c.exchange_rate1 = 0.9;
  std::strcpy(c.operator1, "*");
  c.significant_digits1 = digits;
  std::strcpy(c.fixed_indicator1, fixed);
  return c;
}

TEST(ExchangeRatesForm, RatesAreChangedCheckedOrLeftAlone) {
  // An accepted form answers -1 and an abandoned one 0, with the old rate of 0.9 kept. In
  // "digits", 0.95 has two significant digits where three are required, so <F9> is refused,
  // <ENTER> clears the message and 0.950 passes. In "zero", the refused 0 is followed by <F1>. In
  // "fixed", no rate is typed and 0.9 is shown with nine decimals.
  const struct {
    const char* name;
    int digits;
    const char* fixed;
    const char* keys;
    int answer;
    double rate;
    const char* shown;
  } cases[] = {
      {"accept", 0, "N", "0.95\n<F9>\n", -1, 0.95, "Euro"},
      {"abandon", 0, "N", "0.5\n<F1>\n", 0, 0.9, "Pound"},
      {"digits", 3, "N", "0.95\n<F9>\n<ENTER>\n0.950\n<F9>\n", -1, 0.95, "must have 3 significant digits"},
      {"zero", 0, "N", "0\n<F9>\n<ENTER>\n<F1>\n", 0, 0.9, "Enter an exchange rate"},
      {"fixed", 0, "Y", "<F9>\n", -1, 0.9, "0.900000000"},
  };
  for (const auto& c : cases) {
    currency_fixture::Company co(c.name);
    co.currency("GBP", "Pound", 2);
    co.currency("EUR", "Euro", 2);
    const std::string capture = start_script(co, c.name, c.keys);
    // Each case starts again from 0.9, so a rate accepted in one case cannot hide a failure in the
    // next.
    currency_conversion conversion = euro_to_pound(c.digits, c.fixed);
    EXPECT_EQ(exchange_rates_form(&conversion, 1), c.answer) << c.name;
    EXPECT_DOUBLE_EQ(conversion.exchange_rate1, c.rate) << c.name;
    EXPECT_NE(captured(capture).find(c.shown), std::string::npos) << c.name << "\n" << captured(capture);
  }
}

TEST(ExchangeRatesForm, SecondLegThroughTheCrossCurrency) {
  currency_fixture::Company co("crossleg");
  co.currency("GBP", "Pound", 2);
  co.currency("EUR", "Euro", 2);
  co.currency("USD", "Dollar", 2);
  const std::string capture = start_script(co, "crossleg", "0.95\n1.5\n<F9>\n");
  currency_conversion conversion = euro_to_pound(0, "N");
  // The cross currency brings the second rate into the form, so the script types two rates before
  // <F9>: 0.95 for the first leg and 1.5 for the second.
  std::strcpy(conversion.cross_currency, "USD");
  conversion.exchange_rate2 = 1.2;
  std::strcpy(conversion.operator2, "/");
  std::strcpy(conversion.fixed_indicator2, "N");
  EXPECT_EQ(exchange_rates_form(&conversion, 1), -1);
  EXPECT_DOUBLE_EQ(conversion.exchange_rate1, 0.95);
  EXPECT_DOUBLE_EQ(conversion.exchange_rate2, 1.5);
  EXPECT_NE(captured(capture).find("Dollar"), std::string::npos) << captured(capture);
  // Without the right to edit the rates are only shown.
  start_script(co, "crossleg_shown", "<F9>\n");
  // Accepting still answers -1 when nothing may be edited, and the rates from the first run stay
  // in the record.
  EXPECT_EQ(exchange_rates_form(&conversion, 0), -1);
  EXPECT_DOUBLE_EQ(conversion.exchange_rate2, 1.5);
}

TEST(CurrencyBrowses, SharedTableShowsOneLinePerCurrencyAndType) {
  currency_fixture::Company co("brcurrency");
  co.currency("EUR", "Euro", 2);
  co.currency("GBP", "Pound", 2);
  co.rate_row("EUR", 20, "GBP", "01", "*", "S");  // shares key 2 with the pound
  co.type("01", "S");
  co.type("02", "Y");
  // One script serves the three calls below, each using keys up to its own <F9> or <F1>. The
  // second <DOWN> of a browse goes beyond the two lines expected, so a separate line for the rate
  // row could be reached and would show up in the key check.
  const std::string capture = start_script(co, "brcurrency", "<DOWN>\n<DOWN>\n<F9>\n<DOWN>\n<DOWN>\n<F9>\n<F1>\n");
  const int handle = FileHandle(kCencurFile, 1);
  char code[4] = "";
  cencur_rec record{};
  ASSERT_EQ(currency_browse(handle, code, &record), 1);
  EXPECT_STREQ(code, "GBP");
  // The full key proves that the pound's own row came back and not the rate row "EUR20GBP01",
  // which has the same to currency.
  EXPECT_EQ(std::string(record.key, 10), "     GBP  ");
  char type[3] = "";
  ASSERT_EQ(currency_type_lookup(handle, type, &record), 1);
  EXPECT_STREQ(type, "02");
  EXPECT_STREQ(record.frequency, "Y");
  std::strcpy(code, "EUR");
  EXPECT_EQ(currency_browse(handle, code, &record), 0);
  // Abandoning clears the record, which still held type 02 from the look-up before.
  EXPECT_EQ(record.key[0], '\0');
}

TEST(CurrencyBrowses, SeparateTablesFilterTypesByFrequencyAndBuildTheWorkList) {
  currency_fixture::Company co("brseparate");
  std::ofstream(co.dir() + "/features") << "DA0848\n";
  // The feature file is read again here, so the switch to separate currency and type tables holds
  // before the first browse.
  features_reload();
  for (const char* table : {"cecucod", "cecutyp"})
    ASSERT_GE(dictionary::create_table(table, (co.dir() + "/ce/" + table + ".m").c_str()), 0);
  for (const char* code : {"EUR", "GBP"}) {
    cecucod_rec row{};
    std::strcpy(row.currency_code, code);
    std::snprintf(row.description, sizeof row.description, "%s name", code);
    row.decimals = 2;
    co.write("cecucod", &row, sizeof row);
  }
  for (const char* type : {"01S", "02Y", "03P"}) {
    cecutyp_rec row{};
    std::snprintf(row.currency_type, sizeof row.currency_type, "%.2s", type);
    // The third character is the frequency: "03P" is stored as type 03 with frequency P.
    std::snprintf(row.frequency, sizeof row.frequency, "%.1s", type + 2);
    co.write("cecutyp", &row, sizeof row);
  }
  // The first <DOWN> and <F9> choose GBP, the next pair chooses the type, and the last <F9> takes
  // the highlighted line of the work list.
  const std::string capture = start_script(co, "brseparate", "<DOWN>\n<F9>\n<DOWN>\n<F9>\n<F9>\n");
  char code[4] = "";
  cencur_rec record{};
  // No cencur handle is passed, yet the row chosen from cecucod comes back in the cencur layout,
  // with its key built in the same form.
  ASSERT_EQ(currency_browse(-1, code, &record), 1);
  EXPECT_STREQ(code, "GBP");
  EXPECT_EQ(std::string(record.key, 10), "     GBP  ");
  EXPECT_STREQ(record.description, "GBP name");
  char type[3] = "";
  // With "SP" the list holds 01 and 03, so one <DOWN> goes from 01 straight to 03.
  ASSERT_EQ(currency_type_pick(type, &record, "SP"), 1);  // 02 (yearly) is not shown
  EXPECT_STREQ(type, "03");
  EXPECT_STREQ(record.frequency, "P");
  int handle = currency_list_file("C");
  EXPECT_EQ(currency_list_build(&handle, 0), 2);
  EXPECT_EQ(currency_list_select(handle, 2, code), 1);
  EXPECT_STREQ(code, "EUR");
  currency_list_drop();
  std::filesystem::remove(co.dir() + "/features");
  // Features are held by the process, so they are read again once the file is gone. Otherwise
  // later tests would still look for the separate tables.
  features_reload();
}

TEST(RoundRuleBrowse, ChosenRuleAndRowAreCopiedBack) {
  currency_fixture::Company co("brrule");
  co.rule("R1", "2", "", 0.25);
  co.rule("R2", "0", "T", 0.05);
  const std::string capture = start_script(co, "brrule", "<DOWN>\n<F9>\n<F1>\n");
  const int handle = FileHandle(kCerruleFile, 1);
  char code[4] = "";
  cerrule_rec row{};
  ASSERT_EQ(round_rule_browse(handle, code, &row), 1);
  EXPECT_STREQ(code, "R2");
  EXPECT_DOUBLE_EQ(row.smallest_unit, 0.05);
  EXPECT_NE(captured(capture).find("0.250000"), std::string::npos) << captured(capture);
  // The row may be null when the caller wants just the code. This browse ends with <F1>, so it
  // answers 0 and leaves "R2" in place.
  EXPECT_EQ(round_rule_browse(handle, code, nullptr), 0);
  EXPECT_STREQ(code, "R2");
}

// Work tables left in the work directory.
int work_tables_left(const currency_fixture::Company& co) {
  // The pattern counts work tables, which end in .t, and passes over the company's own .m tables.
  return static_cast<int>(fixture::TableDatabase(co.dir() + "/ce/any.t").tables_named("ce/*.t").size());
}

TEST(CalendarPeriodBrowse, StartsAtThePeriodAndWritesTheChoiceBack) {
  currency_fixture::Company co("brcalendar");
  co.monthly_calendar("FIN", 2020, 2020);
  co.monthly_calendar("OTHER", 2020, 2020);
  const std::string capture = start_script(co, "brcalendar", "<DOWN>\n<F9>\n<F1>\n");
  // Two digits of year and two of period: the browse opens on March 2020, and one <DOWN> gives
  // "2004", whose start date 01/04/2020 must be on the screen.
  char period[5] = "2003";
  ASSERT_EQ(calendar_period_browse("", period), 1);
  EXPECT_STREQ(period, "2004");
  EXPECT_NE(captured(capture).find("01/04/2020"), std::string::npos) << captured(capture);
  EXPECT_EQ(calendar_period_browse("FIN", period), 0);
  EXPECT_STREQ(period, "2004");
  // Both the chosen and the abandoned browse must have dropped their work table by now.
  EXPECT_EQ(work_tables_left(co), 0);
}

TEST(CurrencyWorkList, TaggedCurrenciesAreMarkedAndTheTableDropped) {
  currency_fixture::Company co("worklist");
  co.currency("EUR", "Euro", 2);
  co.currency("GBP", "Pound", 2);
  co.currency("USD", "Dollar", 2);
  co.rate_row("EUR", 20, "GBP", "01", "*", "S");
  // The first list tags EUR, moves down two lines to tag USD, and accepts. The second list tags
  // nothing and accepts on GBP, one line down.
  const std::string capture = start_script(co, "worklist", "<F5>\n<DOWN>\n<DOWN>\n<F5>\n<F9>\n<DOWN>\n<F9>\n");
  int handle = currency_list_file("C");
  ASSERT_GE(handle, 0);
  // Four rows are in cencur, but the EUR to GBP rate row adds no line of its own.
  EXPECT_EQ(currency_list_build(&handle, 0), 3);
  // The code starts as "x" so that the check for an empty text proves the call cleared it. Several
  // tagged currencies are reported by their count and their marks, not by a code.
  char code[4] = "x";
  EXPECT_EQ(currency_list_select(handle, 3, code), 2);
  EXPECT_STREQ(code, "");
  auto mark = [&](const char* currency) {
    char key[121] = {};
    std::strcpy(key, currency);
    currency_list_row row{};
    // A failed read returns "unread", which cannot be confused with the blank mark of an untagged
    // row.
    if (dbi_read(handle, 1, static_cast<const char*>(key), 1, 0, &row, sizeof row) != 0) return std::string("unread");
    return std::string(row.mark);
  };
  EXPECT_EQ(mark("EUR"), "Y");
  EXPECT_EQ(mark("GBP"), " ");
  EXPECT_EQ(mark("USD"), "Y");
  EXPECT_EQ(currency_list_select(handle, 3, code), 1);  // no tag: the highlighted row
  EXPECT_STREQ(code, "GBP");
  // Unlike the period browse, the work list outlives its selection so that the marks can be read,
  // and it stays until currency_list_drop is called.
  EXPECT_EQ(work_tables_left(co), 1);
  currency_list_drop();
  EXPECT_EQ(work_tables_left(co), 0);
  EXPECT_EQ(currency_list_file("?"), -1);
}

}  // namespace
