// For the report language's tests: the dictionary tables of money reference
// data, units in the stock unit tables, the table "mtest" with money and unit columns and their
// companions, and the stock and group tables "stk" and "grp", registered
// here and filled from fixture text in a company made the run's own (and
// "dlv", days by code, and "dly", codes by day, that tests fill themselves). The
// report language's run state is forgotten with each company.
#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <vector>
#include <string>
#include <string_view>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "src/common/units/unit_tables.h"
#include "src/qel/state.h"
#include "tools/run_company.h"

namespace qel_test {

#pragma pack(push, 1)
// Builds a small company for report language tests out of packed row structs, table definitions
// and fixture text. The structs supply the column offsets and sizes from which register_qel_tables
// describes the tables, and this has to happen before the fixture text that names those tables is
// loaded. QelCompany runs the steps in order: it fixes the day, registers the tables, loads the
// reference data with the test's own text, writes the units through write_units and resets the run
// state. A new column needs both a struct member and an entry in its table's definition.
struct currency_code_row {
  char currency_code[3];
  char base_currency[3];
  char description[21];
  char conversion_method[2];
  char display_precision[2];
  double smallest_unit;
  char rounding_method[2];
};
// "SPOT" fills all four bytes of the code and leaves no room for a closing zero, so a reader must
// stop at the column's length. The same code in currency_def_type_row has a fifth byte.
struct currency_type_row {
  char currency_type[4];
  char description[21];
  char frequency[2];
};
struct currency_def_type_row {
  char module[2];
  char transaction_type[4];
  char currency_type[5];
};
struct currency_rate_row {
  char year[2];
  char currency_code[3];
  char currency_type[4];
  char base_currency[3];
  char from_date[8];
  char period[2];
  double rate;
};
struct mtest_row {
  char name[10];
  double amt;
  char amt_c[4];
  char amt_t[5];
  double qty;
  char qty_n[7];
  char qty_d[2];
};
struct mline_row {
  char name[10];
  double amt;
  double qty;
};
struct stk_row {
  char code[10];
  char grp[5];
  std::int32_t qty;
  double price;
};
// The code has four bytes here but five in stk_row, so a join of the two tables compares texts of
// different widths. Stock C3 names group G9, which has no row in the reference data, so a lookup
// from it finds no group.
struct grp_row {
  char grp[4];
  char descr[21];
};
struct dlv_row {
  char code[6];
  std::int32_t due;  // a day number
};
struct dly_row {
  std::int32_t due;  // a day number, the key
  char code[6];
};
#pragma pack(pop)

// Takes the column name from the member itself, so the two cannot differ. The structs are packed,
// which makes an offset the sum of the sizes before it: amt in mtest_row follows the 10 bytes of
// name, giving {"amt", 6, 10, 8}.
#define QEL_TEST_COLUMN(row, column, type) {#column, type, offsetof(row, column), sizeof(row::column)}

inline dictionary::TableDefinition qel_test_table(const char* name, const char* file, int length,
                                                  std::vector<dictionary::ColumnDef> columns,
                                                  std::vector<std::string> key) {
  // The table name is cut to 16 characters before "_key" is added, which keeps the key's name
  // within 20: "currency_def_type" gives "currency_def_typ_key".
  dictionary::TableDefinition d{-1, name, file, "", name, 'S', length, std::move(columns),
                                {{std::string(name).substr(0, 16) + "_key", std::move(key), true}}, {}};
  d.blank_padded_keys = true;
  return d;
}

inline dictionary::CompanionDef companions_of(const char* code_table, const char* code_column,
                                              const char* type_column, const char* decimals_column,
                                              int default_decimals) {
  dictionary::CompanionDef d;
  d.code_table = code_table;
  // The key numbers are set only when the codes lie in another table. For mline that table is
  // mtest, and each of the two has a single key, name, by which their rows are matched.
  if (*code_table) d.own_key = d.code_key = 1;
  d.code_column = code_column;
  d.type_column = type_column;
  d.decimals_column = decimals_column;
  d.default_decimals = default_decimals;
  return d;
}

// Column definitions keep the addresses of these objects, so they must have static lifetime and
// not be locals of the registering function.
inline const dictionary::CompanionDef mtest_money = companions_of("", "amt_c", "amt_t", "", -1);
inline const dictionary::CompanionDef mtest_unit = companions_of("", "qty_n", "", "qty_d", 3);
// mline: amounts and quantities whose codes lie in the mtest row of the
// same name.
inline const dictionary::CompanionDef mline_money = companions_of("mtest", "amt_c", "", "", -1);
inline const dictionary::CompanionDef mline_unit = companions_of("mtest", "qty_n", "", "qty_d", 1);

inline void register_qel_tables() {
  // The static initialiser runs the lambda once per process, so each later QelCompany finds the
  // tables registered and does not register them again.
  static const bool done = [] {
    using R = currency_code_row;
    dictionary::register_table(qel_test_table(
        "currency_code", "qelcucod.m", sizeof(R),
        {QEL_TEST_COLUMN(R, currency_code, 1), QEL_TEST_COLUMN(R, base_currency, 1),
         QEL_TEST_COLUMN(R, description, 1), QEL_TEST_COLUMN(R, conversion_method, 1),
         QEL_TEST_COLUMN(R, display_precision, 1), QEL_TEST_COLUMN(R, smallest_unit, 5),
         QEL_TEST_COLUMN(R, rounding_method, 1)},
        {"currency_code", "base_currency"}));
    using T = currency_type_row;
    dictionary::register_table(qel_test_table(
        "currency_type", "qelcutyp.m", sizeof(T),
        {QEL_TEST_COLUMN(T, currency_type, 1), QEL_TEST_COLUMN(T, description, 1), QEL_TEST_COLUMN(T, frequency, 1)},
        {"currency_type"}));
    using D = currency_def_type_row;
    dictionary::register_table(qel_test_table(
        "currency_def_type", "qelcudef.m", sizeof(D),
        {QEL_TEST_COLUMN(D, module, 1), QEL_TEST_COLUMN(D, transaction_type, 1),
         QEL_TEST_COLUMN(D, currency_type, 1)},
        {"module", "transaction_type"}));
    using X = currency_rate_row;
    // All columns but the rate are in the key, so one pair of currencies can have separate rows by
    // year, type, date and period.
    dictionary::register_table(qel_test_table(
        "currency_rate", "qelcurat.m", sizeof(X),
        {QEL_TEST_COLUMN(X, year, 1), QEL_TEST_COLUMN(X, currency_code, 1), QEL_TEST_COLUMN(X, currency_type, 1),
         QEL_TEST_COLUMN(X, base_currency, 1), QEL_TEST_COLUMN(X, from_date, 1), QEL_TEST_COLUMN(X, period, 1),
         QEL_TEST_COLUMN(X, rate, 5)},
        {"year", "currency_code", "currency_type", "base_currency", "from_date", "period"}));
    using M = mtest_row;
    dictionary::TableDefinition mtest = qel_test_table(
        "mtest", "qelmtest.m", sizeof(M),
        {QEL_TEST_COLUMN(M, name, 1), QEL_TEST_COLUMN(M, amt, 6), QEL_TEST_COLUMN(M, amt_c, 1),
         QEL_TEST_COLUMN(M, amt_t, 1), QEL_TEST_COLUMN(M, qty, 12), QEL_TEST_COLUMN(M, qty_n, 1),
         QEL_TEST_COLUMN(M, qty_d, 1)},
        {"name"});
    // Companions are attached by position: 1 is amt and 4 is qty in the list above. A column
    // inserted before either one shifts these numbers.
    mtest.columns[1].companions = &mtest_money;
    mtest.columns[4].companions = &mtest_unit;
    dictionary::register_table(mtest);
    using L = mline_row;
    dictionary::TableDefinition mline = qel_test_table(
        "mline", "qelmline.m", sizeof(L),
        {QEL_TEST_COLUMN(L, name, 1), QEL_TEST_COLUMN(L, amt, 6), QEL_TEST_COLUMN(L, qty, 12)}, {"name"});
    mline.columns[1].companions = &mline_money;
    mline.columns[2].companions = &mline_unit;
    dictionary::register_table(mline);
    using S = stk_row;
    dictionary::register_table(qel_test_table(
        "stk", "qelstk.m", sizeof(S),
        {QEL_TEST_COLUMN(S, code, 1), QEL_TEST_COLUMN(S, grp, 1), QEL_TEST_COLUMN(S, qty, 3),
         QEL_TEST_COLUMN(S, price, 5)},
        {"code"}));
    using G = grp_row;
    dictionary::register_table(qel_test_table(
        "grp", "qelgrp.m", sizeof(G), {QEL_TEST_COLUMN(G, grp, 1), QEL_TEST_COLUMN(G, descr, 1)}, {"grp"}));
    using V = dlv_row;
    dictionary::register_table(qel_test_table(
        "dlv", "qeldlv.m", sizeof(V), {QEL_TEST_COLUMN(V, code, 1), QEL_TEST_COLUMN(V, due, 7)}, {"code"}));
    using Y = dly_row;
    dictionary::register_table(qel_test_table(
        "dly", "qeldly.m", sizeof(Y), {QEL_TEST_COLUMN(Y, due, 7), QEL_TEST_COLUMN(Y, code, 1)}, {"due"}));
    return true;
  }();
  (void)done;
}

// The reference data: GBP the base currency, EUR and USD (type SPOT the default
// of module "sy", BUY that of module "op" for "INV", PER by period), units
// BOX, EACH and PACK; rates are the test's own.
inline constexpr std::string_view reference_data = R"(
system BASECURR "GBP"
system RWOUTPUTDD "."
system RWTRANSDD "."
system WORKDD "."
system SPOOLDD "."
table currency_code
row
  currency_code "GBP"
  base_currency "GBP"
  description "Pound Sterling"
  conversion_method "*"
  display_precision "2"
  smallest_unit 0.01
  rounding_method "2"
row
  currency_code "EUR"
  base_currency "GBP"
  description "Euro"
  conversion_method "/"
  display_precision "2"
  smallest_unit 0.05
  rounding_method "0"
row
  currency_code "USD"
  base_currency "GBP"
  description "US Dollar"
  conversion_method "/"
  display_precision "2"
  smallest_unit 0.01
  rounding_method "2"
table currency_type
row
  currency_type "BUY"
  frequency "Y"
row
  currency_type "PER"
  frequency "P"
row
  currency_type "SPOT"
  description "Spot rates"
  frequency "S"
table currency_def_type
row
  module "op"
  transaction_type "INV"
  currency_type "BUY"
row
  module "sy"
  currency_type "SPOT"
table stunitd
table stunitc
table stk
row
  code "A1"
  grp "G1"
  qty 5
  price 2.5
row
  code "B2"
  grp "G2"
  qty 0
  price 10.0
row
  code "C3"
  grp "G9"
  qty 12
  price 0.75
table grp
row
  grp "G1"
  descr "Bolts"
row
  grp "G2"
  descr "Nuts"
)";

// Units as the stock unit tables hold them, written as the unit routines
// write them ("%-6.6s" codes).
struct unit_row_def {
  const char* code;
  const char* decimals;
};
// The method tells how the factor is used. With "*", 2 BOX are 2 * 12 = 24 EACH; with "/", 24 EACH
// are 24 / 12 = 2 BOX; with "R" the factor is divided by the quantity, so 5 PACK are 100 / 5 = 20
// EACH.
struct unit_conversion_def {
  const char* from;
  const char* to;
  const char* kind;
  double factor;
  const char* method;
};
inline const std::vector<unit_row_def> reference_units = {{"BOX", "3"}, {"EACH", "0"}, {"PACK", "1"}};
// A box holds 12 each; a pack is 100 divided by the quantity of each.
inline const std::vector<unit_conversion_def> unit_conversions = {
    {"BOX", "EACH", " ", 12.0, "*"}, {"EACH", "BOX", " ", 12.0, "/"}, {"PACK", "EACH", " ", 100.0, "R"}};

// Needs a company whose unit tables already exist; the reference data names both without rows for
// this purpose. The units are always reference_units, while the conversions are the caller's. A
// failed write throws, so a test does not go on with half the units.
inline void write_units(const fixture::RunCompany& company, const std::vector<unit_conversion_def>& conversions) {
  const int units = dbi_open(company.file("st/stunitd.m").c_str(), 2, 0, 0);
  for (const unit_row_def& u : reference_units) {
    ::unit_rec row{};  // the stock unit row, not the report value
    std::snprintf(row.unit_code, sizeof row.unit_code, "%-6.6s", u.code);
    std::snprintf(row.description, sizeof row.description, "%s", u.code);
    std::snprintf(row.no_of_decs, sizeof row.no_of_decs, "%s", u.decimals);
    if (dbi_write(units, &row, sizeof row, 0) < 0) throw std::runtime_error("stunitd.m not written");
  }
  dbi_close(units, 0);
  const int table = dbi_open(company.file("st/stunitc.m").c_str(), 2, 0, 0);
  for (const unit_conversion_def& c : conversions) {
    unit_conv_rec row{};
    // Both codes are padded or cut to six characters and the kind to one, so the key text has 13
    // characters: "BOX" to "EACH" gives "BOX   EACH   ", ending in the blank kind.
    std::snprintf(row.key, sizeof row.key, "%-6.6s%-6.6s%-1.1s", c.from, c.to, c.kind);
    row.factor = c.factor;
    std::snprintf(row.method, sizeof row.method, "%s", c.method);
    if (dbi_write(table, &row, sizeof row, 0) < 0) throw std::runtime_error("stunitc.m not written");
  }
  dbi_close(table, 0);
}

// A company of the reference data, the current period and more fixture
// text, on a fixed day (15 May 2026 unless given).
class QelCompany {
 public:
  // The comma expression registers the tables before the fixture text is put together and handed
  // to company_. The test's own text comes last, after the reference data and the period. The
  // units can be written only once the company exists, and the reset then drops whatever an
  // earlier company left in the run state.
  explicit QelCompany(std::string_view more, const std::string& tag, const char* period = "05",
                      const std::vector<unit_conversion_def>& conversions = unit_conversions,
                      const char* now = "2026-05-15 12:00:00")
      : now_(now),
        company_((register_qel_tables(),
                  std::string(reference_data) + "system NLPERIOD \"" + period + "\"\n" + std::string(more)),
                 tag) {
    write_units(company_, conversions);
    qel::run_state_reset();
  }
  // The body runs before the members are destroyed, so the run state is forgotten while the
  // company is still there.
  ~QelCompany() { qel::run_state_reset(); }
  // A copy would unset the day in its own destructor while the first object still relied on it.
  QelCompany(const QelCompany&) = delete;
  QelCompany& operator=(const QelCompany&) = delete;
  const fixture::RunCompany& company() const { return company_; }

 private:
  // Replaces any value already set and removes the variable at the end without restoring the
  // earlier one, so companies should live one after another, not nested.
  struct Now {
    explicit Now(const char* when) { setenv("CYCLOR_NOW", when, 1); }
    ~Now() { unsetenv("CYCLOR_NOW"); }
  } now_;
  // Must stay declared after now_: members are built in this order and destroyed in reverse, so
  // the day is fixed for the whole life of the company, its loading included.
  fixture::RunCompany company_;
};

}  // namespace qel_test
