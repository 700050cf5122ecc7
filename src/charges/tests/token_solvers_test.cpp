// Token solvers: the choice of a solver by template, unit and currency
// conversions, part and full units, summed values, dates and the charges of
// a scheme.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "src/charges/calculation_state.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/charges/tests/token_records.h"
#include "src/charges/token_kinds.h"
#include "src/common/units/unit_tables.h"
#include "src/charges/tests/unit_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

using namespace token_records;

namespace {

// One currency row with two decimals. The rows for types and rates share its table but fill other
// fields.
std::string currency(const char* code) { return std::string("row\nto_currency \"") + code + "\"\ndecimals 2\n"; }

// The key of the pair (first, second) for 2015 and type 01.
std::string pair(const char* first, const char* second) {
  // Both rate_row and rate start with these fields, so the operator in one table and the value in
  // the other meet under the same key. The year has two digits here, as in the calls to
  // CGGetRateAndConvert.
  return std::string("row\nfrom_currency \"") + first + "\"\nyear \"15\"\nto_currency \"" + second +
         "\"\ncurrency_type \"01\"\n";
}

// The rate row of the pair: an amount in the second currency times (or
// divided by) the rate is the amount in the first.
std::string rate_row(const char* first, const char* second, const char* rate_operator) {
  return pair(first, second) + "operator \"" + rate_operator + "\"\nfrequency \"Y\"\ndecimals 2\n";
}

// Holds the bare value. Whether it multiplies or divides stands in the rate_row of the same pair,
// so a rate needs both rows.
std::string rate(const char* first, const char* second, const char* value) {
  return pair(first, second) + "rate " + value + "\n";
}

// Currencies of yearly type 01: EUR per USD, GBP per EUR (divided), GBP per JPY.
std::string currencies() {
  // Rows belong to the table line before them, so the order of the pieces matters. The three unit
  // tables are left empty here, and the constructor of SolverCompany writes rows to them
  // afterwards.
  return "system STALTUNIT \"YES\"\ntable cencur.m\n" + currency("GBP") + currency("EUR") + currency("USD") +
         currency("JPY") + "row\ncurrency_type \"01\"\nfrequency \"Y\"\n" + rate_row("EUR", "USD", "*") +
         rate_row("GBP", "EUR", "/") + rate_row("GBP", "JPY", "*") + "table cerate.m\n" + rate("EUR", "USD", "1.1") +
         rate("GBP", "EUR", "1.25") + rate("GBP", "JPY", "0.005") + "table stunitd.m\ntable stunitc.m\ntable stunitp.m\n";
}

// Units EA, BOX (12 EA, or 10 EA of product P1) and KG.
class SolverCompany : public fixture::RunCompany {
 public:
  // The base class has to set up the company first, since the unit rows are written into its
  // directory.
  explicit SolverCompany(const char* tag) : fixture::RunCompany(currencies(), tag, {"DA0514", "DA0326"}) {
    unit_rows::write(path(), 2);
    product_conv_row own{};
    // The key has fixed widths: 22 for the product, 6 for each unit and one closing blank, 35
    // characters in all. A product's own row is found only if the padding agrees.
    std::snprintf(own.key, sizeof own.key, "%-22.22s%-6.6s%-6.6s ", "P1", "BOX", "EA");
    // One BOX of P1 is 10 EA, against 12 in general, so a result tells which of the two rows was
    // used.
    own.method[0] = '*';
    own.factor = 10;
    // A constructor can't use ASSERT, which returns from the function, so a failed write is
    // reported and the test goes on.
    EXPECT_TRUE(fixture::write_row(path() + "/st/stunitp.m", &own, sizeof own));
    // The solvers get nothing but a token record, so they take the year, period, type, date and
    // base currency from these globals.
    std::snprintf(cgglob.Year, sizeof cgglob.Year, "2015");
    std::snprintf(cgglob.Period, sizeof cgglob.Period, "01");
    std::snprintf(cgglob.CurrencyType, sizeof cgglob.CurrencyType, "01");
    std::snprintf(cgglob.EffectiveDate, sizeof cgglob.EffectiveDate, "01/01/15");
    std::snprintf(cgglob.BaseCurrency, sizeof cgglob.BaseCurrency, "GBP");
  }
};

}  // namespace

// A solver returns -1 when it has solved the token and 0 when it has not. The table of templates
// gives back the function itself, or null for a template without one.
TEST(TokenSolvers, TemplateChoosesTheSolver) {
  EXPECT_EQ(CGFindTokenSolver("ABCND"), ABCNDSolver);
  EXPECT_EQ(CGFindTokenSolver("MGH"), MGHSolver);
  EXPECT_EQ(CGFindTokenSolver("ABX"), nullptr);
  // A scheme without parts takes "M", a function without parts "L".
  cgglob.RepositoryList = nullptr;
  // There is no repository list at this point, and the scheme still comes out as solved, with a
  // number.
  Token scheme("001_SCH1", token_kind::scheme);
  EXPECT_EQ(CalcValOfCombSpecialOrSchemeToken(&scheme.record), -1);
  EXPECT_EQ(scheme.record.value.type, tvtype::number);
  Token function("001_X", token_kind::special, {}, "TestFunction");
  EXPECT_EQ(CalcValOfCombSpecialOrSchemeToken(&function.record), -1);
  // The call counts as solved although the function failed. The failure is carried in the type of
  // the value, so the return code alone doesn't show it.
  EXPECT_EQ(function.record.value.type, tvtype::error);  // one parameter wanted, none given
  // A leading number (kind 16) is no letter: «FJ»; the sum is written into
  // the first part.
  Token summed("001_1_LINEVALUE_SUM", 0,
               {{token_kind::condition_group, "1", number(2.5)}, {token_kind::currency_value, "LINEVALUE", none()},
                {token_kind::sum, "SUM", none()}});
  EXPECT_EQ(CalcValOfCombSpecialOrSchemeToken(&summed.record), -1);
  EXPECT_DOUBLE_EQ(summed.number(), 2.5);
  // Neither parts nor a call nor a table: not solved here.
  Token plain("001_WAREHOUSE", 0);
  // Returning 0 leaves the token to other ways of finding its value.
  EXPECT_EQ(CalcValOfCombSpecialOrSchemeToken(&plain.record), 0);
}

TEST(TokenSolvers, SummedValuesTakenOverRoundedOrNot) {
  // AJ and FGHJ hand the value on as it is, while ABCJ and FJ round it to six decimals: 1.23456789
  // becomes 1.234568.
  const struct {
    TokenSolver solver;
    double result;
  } cases[] = {{AJSolver, 1.23456789}, {FGHJSolver, 1.23456789}, {ABCJSolver, 1.234568}, {FJSolver, 1.234568}};
  for (const auto& c : cases) {
    // The solvers are called directly, so the kind of the part doesn't have to fit their
    // templates. They take the value of the first part.
    Token token("T", 0, {{token_kind::unit_value, "A", number(1.23456789)}});
    EXPECT_EQ(c.solver(&token.record), -1);
    EXPECT_DOUBLE_EQ(token.number(), c.result);
  }
  Token empty("T", 0);
  // Without a part list there is no value to take over.
  EXPECT_EQ(FJSolver(&empty.record), 0);
}

TEST(TokenSolvers, UnitsConvertedThenPartOrFull) {
  SolverCompany company("solvers_units");
  // ABC uses the general factor, 2 * 12 = 24, and ABCN the one of the product, 2 * 10 = 20. The
  // last three cases are not solved: a qualifier that is neither PART nor FULL, units with no
  // conversion between them, and an empty unit.
  const struct {
    TokenSolver solver;
    double quantity;
    const char* from;
    const char* to;
    const char* qualifier;
    int result;
    double value;
  } cases[] = {
      {ABCSolver, 2, "BOX", "EA", "", -1, 24},     {ABCNSolver, 2, "BOX", "EA", "", -1, 20},
      {ABCDSolver, 7.25, "EA", "EA", "PART", -1, 0.25}, {ABCDSolver, 7.25, "EA", "EA", "FULL", -1, 7},
      {ABCDSolver, 7.25, "EA", "EA", "HALF", 0, 0}, {ABCSolver, 1, "KG", "EA", "", 0, 0},
      {ABCSolver, 1, "", "EA", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "->" + c.to + " " + c.qualifier);
    // Each solver gets all five parts and picks out its own. ABC passes over the product, or its
    // result would be 20. The texts are allocated anew for each case, since the token frees them.
    Token token("T", 0,
                {{token_kind::unit_value, "QTY", number(c.quantity)},
                 {token_kind::unit_value_qualifier, "UNIT", text(c.from)},
                 {token_kind::unit_code, c.to, text(c.to)},
                 {token_kind::condition, "STOCKCODE", text("P1")},
                 {token_kind::unit_code_qualifier, c.qualifier, text(c.qualifier)}});
    EXPECT_EQ(c.solver(&token.record), c.result);
    // The value is compared only where the solver reports success.
    if (c.result) {
      EXPECT_DOUBLE_EQ(token.number(), c.value);
    }
  }
  // An amount alone, with neither the unit it is in nor the one wanted.
  Token missing("T", 0, {{token_kind::unit_value, "QTY", number(1)}});
  EXPECT_EQ(ABCSolver(&missing.record), 0);
  // «ABCD» chosen by its parts' kinds.
  Token part("T", 0,
             {{token_kind::unit_value, "QTY", number(7.25)}, {token_kind::unit_value_qualifier, "UNIT", text("EA")},
              {token_kind::unit_code, "EA", text("EA")}, {token_kind::unit_code_qualifier, "PART", text("PART")}});
  EXPECT_EQ(CalcValOfCombSpecialOrSchemeToken(&part.record), -1);
  EXPECT_DOUBLE_EQ(part.number(), 0.25);
}

TEST(TokenSolvers, PartAndFullUnits) {
  // FULL rounds down and PART is what remains above that, so -1.5 gives -2 and 0.5, and the two
  // add up to the value again. 2.9999999 counts as 3 before it is split, or FULL would give 2 and
  // PART nearly 1.
  const struct {
    double value;
    const char* qualifier;
    double result;
  } cases[] = {{7.25, "PART", 0.25}, {7.25, "FULL", 7}, {-1.5, "PART", 0.5}, {-1.5, "FULL", -2},
               {2.9999999, "FULL", 3}, {2.9999999, "PART", 0}};
  for (const auto& c : cases) {
    // 99 is no expected result, so a call that writes nothing is noticed.
    double result = 99;
    EXPECT_EQ(CGResolvePartFull(c.value, &result, c.qualifier), -1);
    EXPECT_DOUBLE_EQ(result, c.result) << c.value << " " << c.qualifier;
  }
  double result = 99;
  EXPECT_EQ(CGResolvePartFull(7.25, &result, "HALF"), 0);
}

TEST(TokenSolvers, RatesDirectReverseAndThroughTheBase) {
  SolverCompany company("solvers_rates");
  // The way through the base takes two steps: 20000 JPY * 0.005 = 100 GBP, then 100 * 1.25 = 125
  // EUR, because the EUR rate divides towards GBP. From JPY to USD the second step has no rate,
  // and no further way through EUR is tried. Equal currencies need no rate, but the amount is
  // still rounded to six decimals.
  const struct {
    const char* to;
    const char* from;
    const char* base;
    double value;
    int result;
    double converted;
  } cases[] = {
      {"EUR", "USD", "GBP", 100, -1, 110},      // direct
      {"USD", "EUR", "GBP", 110, -1, 100},      // reverse: the operator inverted
      {"EUR", "JPY", "GBP", 20000, -1, 125},    // GBP per JPY, then GBP per EUR inverted
      {"EUR", "JPY", "", 20000, 0, 0},          // no base currency
      {"GBP", "GBP", "GBP", 12.3456789, -1, 12.345679},
      {"USD", "JPY", "GBP", 1, 0, 0},           // no rate of the base to USD
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "->" + c.to);
    double converted = 0;
    // The target currency comes before the source, the other way round from the trace text above.
    EXPECT_EQ(CGGetRateAndConvert(c.to, "15", c.from, "01", "01", "01/01/15", c.base, c.value, &converted), c.result);
    if (c.result) {
      EXPECT_DOUBLE_EQ(converted, c.converted);
    }
  }
  // A rate of 0 gives 0 even where it would be the divisor. The last argument is the number of
  // decimals kept.
  EXPECT_DOUBLE_EQ(CGApplyRate(50, 0, "/", 6), 0);
  EXPECT_DOUBLE_EQ(CGApplyRate(10, 3, "/", 6), 3.333333);
  EXPECT_DOUBLE_EQ(CGApplyRate(10, 3, "*", 2), 30);
}

TEST(TokenSolvers, CurrencySolversFindTheirParts) {
  SolverCompany company("solvers_currency");
  // FGG: from the first qualifier after the amount to the next one; the
  // only rate is of the second currency to the first.
  Token fgg("T", 0,
            {{token_kind::currency_value_qualifier, "CURR", text("GBP")},
             {token_kind::currency_value, "AMOUNT", number(100)},
             {token_kind::currency_value_qualifier, "CURR", text("EUR")},
             {token_kind::currency_value_qualifier, "CURR", text("USD")}});
  // GBP stands before the amount and is passed over, so the conversion runs from EUR to USD: 100 /
  // 1.1 = 90.909091.
  EXPECT_EQ(FGGSolver(&fgg.record), -1);
  EXPECT_DOUBLE_EQ(fgg.number(), 90.909091);
  Token fgh("T", 0,
            {{token_kind::currency_value, "AMOUNT", number(20000)},
             {token_kind::currency_value_qualifier, "CURR", text("JPY")},
             {token_kind::currency_code, "EUR", text("EUR")}});
  // The currency code names the target. No rate joins JPY and EUR directly, so this goes through
  // the base currency set in cgglob.
  EXPECT_EQ(FGHSolver(&fgh.record), -1);
  EXPECT_DOUBLE_EQ(fgh.number(), 125);
  Token mgh("T", 0,
            {{token_kind::scheme, "SCH1", number(10)},
             {token_kind::currency_value_qualifier, "CURR", text("EUR")},
             {token_kind::currency_code, "USD", text("USD")}});
  // Here the amount is the value of the scheme part: 10 / 1.1 = 9.090909.
  EXPECT_EQ(MGHSolver(&mgh.record), -1);
  EXPECT_DOUBLE_EQ(mgh.number(), 9.090909);
  Token missing("T", 0, {{token_kind::currency_value, "AMOUNT", number(1)}});
  EXPECT_EQ(FGHSolver(&missing.record), 0);
  Token no_rate("T", 0,
                {{token_kind::currency_value, "AMOUNT", number(1)},
                 {token_kind::currency_value_qualifier, "CURR", text("USD")},
                 {token_kind::currency_code, "XXX", text("XXX")}});
  // All the parts are there, but XXX has no rate, so the solver reports the token as unsolved.
  EXPECT_EQ(FGHSolver(&no_rate.record), 0);
}

TEST(TokenSolvers, DatesReadAsTheQualifierSays) {
  // JULIAN takes digits or a number and drops the fraction, so 12345.9 gives day 12345. DATESTR
  // needs text. A qualifier that is neither still solves the token, with day 0, while a boolean is
  // not solved.
  const struct {
    TokenValue value;
    const char* qualifier;
    int result;
    // For the date text the expected day is taken from datchk, so the case checks that both agree
    // and not a fixed number.
    std::int32_t day;
  } cases[] = {
      {text("01/02/15"), "DATESTR", -1, static_cast<std::int32_t>(datchk("01/02/15"))},
      {text("42000"), "JULIAN", -1, 42000},
      {number(12345.9), "JULIAN", -1, 12345},
      {number(12345.9), "DATESTR", 0, 0},
      {number(12345.9), "OTHER", -1, 0},
      {TokenValue{tvtype::boolean, {}}, "JULIAN", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qualifier);
    // The token takes over the text of the case and frees it, so a value from the table must not
    // go into a second token.
    Token token("T", 0, {{token_kind::condition, "VALUE", c.value}, {token_kind::date_value_qualifier, c.qualifier, none()}});
    EXPECT_EQ(CalcValOfCombSpecialOrSchemeToken(&token.record), c.result);  // «NK»
    if (c.result) {
      // The result is a date whatever the type of the value it was read from.
      EXPECT_EQ(token.record.value.type, tvtype::date);
      EXPECT_EQ(tv_integer(token.record.value), c.day);
    }
  }
  Token alone("T", 0, {{token_kind::unit_value, "VALUE", text("01/02/15")}});
  // Without the qualifier nothing says how the text is to be read.
  EXPECT_EQ(NKSolver(&alone.record), 0);
}

TEST(TokenSolvers, SchemeChargesOfTheEntity) {
  LinkedList* repository = CGCreateRepList();
  // The first two rows count: 10.004 + 5.0000004, rounded to six decimals, is 15.004. Each of the
  // others differs from the first in one respect, the active flag, the scheme or the entity, and
  // must stay out of the sum.
  const struct {
    char active;
    const char* entity;
    const char* scheme;
    double value;
  } rows[] = {{'Y', "ORD1", "SCH1", 10.004}, {'Y', "ORD1", "SCH1", 5.0000004}, {'N', "ORD1", "SCH1", 100},
              {'Y', "ORD1", "SCH2", 7}, {'Y', "ORD2", "SCH1", 9}};
  for (const auto& r : rows) {
    cgrepos_rec row{};
    // Copies the full width of the key field, so the key must be built at that width. The active
    // flag is part of this key but not of the next, so the inactive row shares its entity and
    // scheme key with the first two.
    std::memcpy(row.repos_key1, CGRepKey(r.active, "DISC", "OPORD", r.entity, ""), sizeof row.repos_key1);
    std::memcpy(row.repos_key3, CGEntitySchemeKey("OPORD", r.entity, r.scheme), sizeof row.repos_key3);
    row.trancurrval = r.value;
    CGRepAddToList(repository, &row);
  }
  // MSolver finds the list and the entity through these globals, so all three must be set before
  // it is called.
  cgglob.RepositoryList = repository;
  std::snprintf(cgglob.EntityQualifier, sizeof cgglob.EntityQualifier, "OPORD");
  std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "ORD1");
  Token scheme("001_SCH1", token_kind::scheme);
  // The rows hold the code as "SCH1", so the group prefix of the token has to be dropped before
  // they are compared.
  EXPECT_EQ(MSolver(&scheme.record), -1);
  EXPECT_DOUBLE_EQ(scheme.number(), 15.004);
  Token other("SCH3", token_kind::scheme);
  // A scheme without charges is solved with the value 0, which is not the same as being unsolved.
  EXPECT_EQ(MSolver(&other.record), -1);
  EXPECT_DOUBLE_EQ(other.number(), 0);
  // Cleared before the list is freed, so that the global doesn't keep pointing at freed memory
  // when a later test solves a scheme.
  cgglob.RepositoryList = nullptr;
  CGFreeRepList(repository);
}
