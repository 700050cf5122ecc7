// Money and unit columns read with their companions and written back, over
// the table "mtest"; units and their conversions; date texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/qel/column_read.h"
#include "src/qel/column_write.h"
#include "src/qel/date_texts.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/conversions.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/units.h"
#include "src/qel/eval/value.h"
#include "src/qel/state.h"
#include "src/qel/tests/qel_company.h"

namespace {

using qel::code_intern;

// Each row covers one situation: W1 has a currency, a unit and the given override of the decimals,
// W2 has a blank currency and a blank override, and W3 names a unit that does not exist. The
// argument lands in W1's qty_d, so a test can plant an illegal override there.
std::string mtest_rows(const char* w1_override) {
  return std::string(R"(
table currency_rate
row
  year "26"
  currency_code "USD"
  currency_type "SPOT"
  base_currency "GBP"
  from_date "20260301"
  rate 1.25
table mtest
row
  name "W1"
  amt 12.5
  amt_c "USD"
  amt_t ""
  qty 3.0
  qty_n "BOX"
  qty_d ")") + w1_override + R"("
row
  name "W2"
  amt 7.0
  amt_c ""
  qty 4.0
  qty_n "EACH"
  qty_d " "
row
  name "W3"
  amt 1.0
  qty 1.0
  qty_n "NONE"
  qty_d " "
)";
}

// The rows of mtest in key order, described.
struct Mtest {
  // Described by the member's initialiser, so the table is ready when the constructor body opens
  // it.
  DbTable* table = db_describe("mtest", nullptr);
  qel_test::mtest_row rows[3] = {};
  Mtest() {
    db_open(table, 0);
    char key[121] = "";
    int n = 0;
    for (int s = db_read(table, 4, 0, 0, key, &rows[0], -1); s >= 0 && n < 3;) {
      // The count is raised before the next read, so that after the third row no read is made into
      // rows[3], which is past the end.
      if (++n < 3) s = db_next(table, 0, key, &rows[n]);
    }
    // The rows are copies and outlast the close. The description stays until the destructor,
    // because column() still searches it.
    db_close(table);
  }
  ~Mtest() { db_undescribe(table); }
  const DbColumn* column(const char* name) const { return db_findcol(table, name); }
};

// A null gets a text of its own, so that a failed expectation tells it from an empty string.
std::string text_of(const qel::val& v) {
  const qel::val s = qel::val_cast(v, qel::new_string_type(20));
  return qel::val_isnull(s) ? "<null>" : s.payload.text;
}

// The payload must point to a money record before col_read runs, since the read fills the record
// behind the pointer.
qel::val money_of(const Mtest& m, int row) {
  qel::val v;
  v.type = qel::basic().money;
  v.payload = *qel::rval_new(v.type);
  qel::col_read(m.column("amt"), &m.rows[row], &v.payload);
  return v;
}

// As with money_of, the returned value refers to a record made here, which can still be changed
// through a const val.
qel::val unit_of(const Mtest& m, int row) {
  qel::val v;
  v.type = qel::basic().unit;
  v.payload = *qel::rval_new(v.type);
  qel::col_read(m.column("qty"), &m.rows[row], &v.payload);
  return v;
}

TEST(QelColumns, MoneyAndUnitColumnsWithTheirCompanions) {
  qel_test::QelCompany company(mtest_rows("2"), "qel_mtest");
  Mtest m;
  ASSERT_NE(m.table, nullptr);
  const qel::val w1 = money_of(m, 0);
  EXPECT_EQ(w1.payload.money->amount, 12.5);
  EXPECT_STREQ(w1.payload.money->currency, "USD");
  EXPECT_STREQ(w1.payload.money->currency_type, "SPOT");
  // Twelve and a half shows as "12.50": the text takes the currency's decimals.
  EXPECT_EQ(text_of(w1), "12.50");
  // The rate of 1.25 dollars to the pound divides: 12.5 / 1.25 = 10.
  const qel::val w1_base = qel::to_base_currency(w1);
  EXPECT_EQ(text_of(w1_base), "10.00");
  EXPECT_STREQ(w1_base.payload.money->currency, "GBP");

  const qel::val box = unit_of(m, 0);
  EXPECT_EQ(box.payload.unit->amount, 3.0);
  // The override "2" wins over the 3 decimals that BOX has itself.
  EXPECT_EQ(box.payload.unit->decimals, 2);
  EXPECT_STREQ(box.payload.unit->unit, "BOX");
  EXPECT_EQ(text_of(box), "3.00");
  // Twelve to a box: 3 boxes become 36. The override belonged to the box quantity, so the result
  // takes the 0 decimals of EACH.
  const qel::val each = qel::to_unit(box, code_intern("EACH"), ' ');
  EXPECT_EQ(each.payload.unit->amount, 36.0);
  EXPECT_EQ(each.payload.unit->decimals, 0);
  EXPECT_EQ(text_of(each), "36");

  // A blank currency reads as the base currency, with the default type.
  const qel::val w2 = money_of(m, 1);
  EXPECT_EQ(w2.payload.money->amount, 7.0);
  EXPECT_STREQ(w2.payload.money->currency, "GBP");
  EXPECT_STREQ(w2.payload.money->currency_type, "SPOT");
  // The blank override leaves the decimals to the unit, and EACH has none.
  EXPECT_EQ(unit_of(m, 1).payload.unit->decimals, 0);
  EXPECT_EQ(text_of(unit_of(m, 1)), "4");

  const qel::val none = unit_of(m, 2);
  EXPECT_EQ(none.payload.unit->decimals, 3);  // NONE is no unit: the column's default
  EXPECT_EQ(text_of(none), "1.000");

  // Written back: decimals -1 write a blank override, 4 writes "4".
  qel_test::mtest_row row = m.rows[2];
  // Filled with another character first, so that the blank found afterwards must come from
  // col_write.
  std::memset(row.qty_d, 'z', sizeof row.qty_d);
  none.payload.unit->decimals = -1;
  EXPECT_EQ(qel::col_write(m.column("qty"), &row, &none.payload), 1);
  EXPECT_STREQ(row.qty_d, " ");
  EXPECT_STREQ(row.qty_n, "NONE");
  none.payload.unit->decimals = 4;
  // A null unit is written as an empty text, replacing the "NONE" that the row still holds.
  none.payload.unit->unit = nullptr;
  none.payload.unit->amount = 2.5;
  qel::col_write(m.column("qty"), &row, &none.payload);
  EXPECT_STREQ(row.qty_d, "4");
  EXPECT_STREQ(row.qty_n, "");
  EXPECT_EQ(double{row.qty}, 2.5);
  qel::money_rec written{9.5, code_intern("USD"), nullptr};
  // The slot only points at the local record, which must outlive the write.
  qel::rval slot{};
  slot.money = &written;
  qel::col_write(m.column("amt"), &row, &slot);
  EXPECT_EQ(double{row.amt}, 9.5);
  EXPECT_STREQ(row.amt_c, "USD");
  EXPECT_STREQ(row.amt_t, "");  // no currency type: the empty text
}

// Without a currency-type column the type is the default of the link's
// module and transaction type (fixed, or read from a column); a blank
// currency-type column ends the read with the run's default even when a
// transaction-type column is there too.
TEST(QelColumns, MoneyTypesFromTheTransactionType) {
  qel_test::QelCompany company("", "qel_money_types");
  Mtest m;
  // Built by hand, with no table read. The columns amt_c and amt_t are borrowed as the transaction
  // type and currency type, so amt_c holds "INV" here and not a currency.
  qel_test::mtest_row row{};
  row.amt = 4.0;
  std::snprintf(row.amt_c, sizeof row.amt_c, "INV");
  std::snprintf(row.amt_t, sizeof row.amt_t, "    ");
  struct Case {
    const char* type_column;
    const char* tran_column;
    const char* fixed;
    const char* module;
    const char* expected;
  } cases[] = {
      {"", "amt_c", "", "op", "BUY"},        // op/INV
      {"", "", "INV", "op", "BUY"},          // the fixed transaction type
      {"amt_t", "amt_c", "", "op", "SPOT"},  // blank type: the default stays
      {"", "amt_t", "", "op", "SPOT"},       // op without a type: sy
      {"", "amt_c", "", "", "SPOT"},         // no module: sy/INV, then sy
  };
  for (const Case& c : cases) {
    dictionary::CompanionDef link;
    link.type_column = c.type_column;
    link.tran_column = c.tran_column;
    link.transaction_type = c.fixed;
    link.module = c.module;
    // The column is copied so that each case can attach its own companions without changing the
    // table's description. The link is a local too and must last through the read.
    DbColumn amt = *m.column("amt");
    amt.companions = &link;
    qel::money_rec money{};
    qel::moneycol_read(&amt, &row, &money);
    EXPECT_EQ(money.amount, 4.0);
    // The link names no currency column, so each case falls back to the base currency.
    EXPECT_STREQ(money.currency, "GBP") << c.tran_column;
    EXPECT_STREQ(money.currency_type, c.expected) << c.type_column << "/" << c.tran_column << "/" << c.fixed;
  }
}

TEST(QelColumnsDeathTest, AnIllegalOverrideEndsTheRun) {
  // The statement runs in a child process, so the company is set up there and the exit does not
  // end the test program. The pattern is anchored at both ends, so the message must be all that
  // the child writes to stderr.
  EXPECT_EXIT(
      {
        qel_test::QelCompany company(mtest_rows("x"), "qel_mtest_x");
        Mtest m;
        unit_of(m, 0);
      },
      testing::ExitedWithCode(1), "^fatal error: unitcol_read: illegal override dp x\n$");
}

// The rows of mline take their currency and unit from the mtest row of the same name. W1 has one
// there and W9 does not, which gives both the linked values and the defaults.
TEST(QelColumns, CompanionsInALinkedRow) {
  qel_test::QelCompany company(mtest_rows("2") + R"(
table mline
row
  name "W1"
  amt 5.0
  qty 2.0
row
  name "W9"
  amt 6.0
  qty 1.0
)", "qel_linked_columns");
  DbTable* mline = db_describe("mline", nullptr);
  qel_test::mline_row rows[2] = {};
  db_open(mline, 0);
  char key[121] = "W1";
  ASSERT_GE(db_read(mline, 1, 0, 0, key, &rows[0], -1), 0);
  std::snprintf(key, sizeof key, "W9");
  ASSERT_GE(db_read(mline, 1, 0, 0, key, &rows[1], -1), 0);
  db_close(mline);
  // Both records are reused for W1 and then W9, so the later expectations also show that a read
  // without a linked row overwrites what the previous one left.
  qel::money_rec money;
  qel::unit_rec unit;
  qel::moneycol_read(db_findcol(mline, "amt"), &rows[0], &money);
  EXPECT_STREQ(money.currency, "USD");
  EXPECT_EQ(money.amount, 5.0);
  EXPECT_EQ(qel::unitcol_read(db_findcol(mline, "qty"), &rows[0], &unit), 1);
  EXPECT_STREQ(unit.unit, "BOX");
  EXPECT_EQ(unit.decimals, 2);
  qel::moneycol_read(db_findcol(mline, "amt"), &rows[1], &money);  // no W9 in mtest: the defaults
  EXPECT_STREQ(money.currency, "GBP");
  EXPECT_STREQ(money.currency_type, "SPOT");
  // A return of 0 tells that no linked row was found; the unit is then null and the decimals -1.
  EXPECT_EQ(qel::unitcol_read(db_findcol(mline, "qty"), &rows[1], &unit), 0);
  EXPECT_EQ(unit.unit, nullptr);
  EXPECT_EQ(unit.decimals, -1);
  // The linked table is opened once for all those reads, and closed with
  // the run's state.
  const DbTable* linked = qel::state().linked_tables.at("mtest");
  // Copied now because run_state_reset undescribes the linked table, after which the pointer must
  // not be used.
  const int handle = linked->handle;
  EXPECT_GE(handle, 0);
  qel::moneycol_read(db_findcol(mline, "amt"), &rows[0], &money);
  EXPECT_EQ(linked->handle, handle);
  EXPECT_STREQ(money.currency, "USD");
  // A forked child, which starts with no table open, opens it again; it
  // ends as a report run ends, letting go of the tables it linked.
  EXPECT_EXIT(
      {
        qel::moneycol_read(db_findcol(mline, "amt"), &rows[0], &money);
        qel::qel_exit(std::strcmp(money.currency, "USD") == 0 ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
  qel::rval slot{};
  slot.money = &money;
  // Money whose currency lives in another table's row can be read but not written: the attempt
  // ends the run, here in a child process.
  EXPECT_EXIT(qel::col_write(db_findcol(mline, "amt"), &rows[0], &slot), testing::ExitedWithCode(1),
              "^fatal error: col_write: cannot update foreign money code info\n$");
  qel::run_state_reset();
  // Closing the saved handle a second time must fail, which shows that the reset had closed it.
  EXPECT_EQ(dbi_close(handle, 0), dbstatus::error) << "closed with the run's state";
  db_undescribe(mline);
}

TEST(QelColumns, PlainColumnsByType) {
  qel_test::QelCompany company("", "qel_plain_columns");
  DbTable* stk = db_describe("stk", nullptr);
  qel_test::stk_row row{};
  db_open(stk, 0);
  char key[121] = "C3";
  ASSERT_GE(db_read(stk, 1, 0, 0, key, &row, -1), 0);
  db_close(stk);
  // Ten characters and the terminator. For a text column col_read writes into the buffer that the
  // slot points to, while numbers go into the slot itself.
  char code[11];
  qel::rval slot{};
  slot.text = code;
  qel::col_read(db_findcol(stk, "code"), &row, &slot);
  EXPECT_STREQ(code, "C3        ");  // the text as stored
  qel::col_read(db_findcol(stk, "qty"), &row, &slot);
  EXPECT_EQ(slot.integer, 12);
  qel::col_read(db_findcol(stk, "price"), &row, &slot);
  EXPECT_EQ(slot.real, 0.75);
  slot.real = 1.5;
  EXPECT_EQ(qel::col_write(db_findcol(stk, "price"), &row, &slot), 1);
  EXPECT_EQ(double{row.price}, 1.5);
  // A copy of the column with a type that the column code does not handle. Reading and writing
  // both report it on stderr and carry on, and the write returns 0.
  DbColumn odd = *db_findcol(stk, "qty");
  odd.type = 13;
  testing::internal::CaptureStderr();
  // Differs from the 12 in the row, so a write that went through would show below.
  slot.integer = 77;
  qel::col_read(&odd, &row, &slot);
  EXPECT_EQ(qel::col_write(&odd, &row, &slot), 0);
  const std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("col_read"), std::string::npos);
  EXPECT_NE(reported.find("_col_write"), std::string::npos);
  EXPECT_EQ(int{row.qty}, 12);  // nothing written
  db_undescribe(stk);
}

TEST(QelUnits, ConversionsAndTheCommonUnit) {
  qel_test::QelCompany company("", "qel_units");
  const qel::unit_entry* box = qel::qel_unit_lookup(code_intern("BOX"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->decimals, 3);
  EXPECT_EQ(qel::qel_unit_lookup(code_intern("CARTONS")), nullptr);  // seven characters
  // BOX converts to EACH, so EACH serves both. A null unit yields to the other one, and two units
  // with no conversion between them have no common unit.
  EXPECT_EQ(qel::common_unit(code_intern("BOX"), code_intern("EACH")), code_intern("EACH"));
  EXPECT_EQ(qel::common_unit(nullptr, code_intern("BOX")), code_intern("BOX"));
  EXPECT_EQ(qel::common_unit(code_intern("PACK"), code_intern("BOX")), nullptr);
  qel::unit_rec packs{4, -1, code_intern("PACK")};
  // This method divides the factor by the amount, so more packs give a smaller result.
  qel::un_convert(&packs, code_intern("EACH"), ' ');
  EXPECT_EQ(packs.amount, 25);  // "R" 100: 100 / 4
  qel::unit_rec loose{2, -1, nullptr};
  qel::un_convert(&loose, code_intern("BOX"), ' ');  // no unit: it takes the target
  EXPECT_EQ(loose.amount, 2);
  // The -1 is replaced by the decimals of BOX, while the amount stays as it was.
  EXPECT_EQ(loose.decimals, 3);
  qel::un_convert(&loose, code_intern("PACK"), ' ');  // no conversion: null
  // A quantity that cannot be converted becomes null: the amount is 1e37 and the unit is cleared.
  EXPECT_EQ(loose.amount, 1e37);
  EXPECT_EQ(loose.unit, nullptr);
}

TEST(QelUnitsDeathTest, AZeroDivisorEndsTheRun) {
  // Looking the unit up is enough to end the run; no quantity has to be converted.
  EXPECT_EXIT(
      {
        qel_test::QelCompany company("", "qel_zero_factor", "05", {{"BOX", "EACH", "Z", 0.0, "/"}});
        qel::qel_unit_lookup(code_intern("BOX"));
      },
      testing::ExitedWithCode(1), "^fatal error: unit error: zero conversion factor from `BOX' to `EACH'\n$");
}

// A unit's row that holds no digit for its decimals, and a conversion by
// an unknown method, end the run when the unit is first looked up.
TEST(QelUnitsDeathTest, BadDecimalsOrMethodEndTheRun) {
  EXPECT_EXIT(
      {
        qel_test::QelCompany company("", "qel_bad_method", "05", {{"BOX", "EACH", " ", 12.0, "?"}});
        qel::qel_unit_lookup(code_intern("BOX"));
      },
      testing::ExitedWithCode(1), "^fatal error: unit error: bad method `\\?' for unit `BOX'\n$");
  EXPECT_EXIT(
      {
        qel_test::QelCompany company("", "qel_bad_decimals");
        const int units = dbi_open(company.company().file("st/stunitd.m").c_str(), 2, 0, 0);
        ::unit_rec row{};
        std::snprintf(row.unit_code, sizeof row.unit_code, "%-6.6s", "ODD");
        std::snprintf(row.no_of_decs, sizeof row.no_of_decs, "%s", "x");
        if (units < 0 || dbi_write(units, &row, sizeof row, 0) < 0) std::_Exit(2);
        dbi_close(units, 0);
        qel::qel_unit_lookup(code_intern("ODD"));
      },
      testing::ExitedWithCode(1), "^fatal error: unit error: bad precision `x' for unit `ODD'\n$");
}

// Conversion rows of a unit that has no row of its own are never read: a
// quantity of it converts to null.
TEST(QelUnits, AUnitWithoutItsRowHasNoConversions) {
  // The row would turn 3 GONE into 6 EACH if it were used, so the null result shows that it was
  // not.
  qel_test::QelCompany company("", "qel_unit_gone", "05", {{"GONE", "EACH", " ", 2.0, "*"}});
  EXPECT_EQ(qel::qel_unit_lookup(code_intern("GONE")), nullptr);
  qel::unit_rec gone{3, -1, code_intern("GONE")};
  qel::un_convert(&gone, code_intern("EACH"), ' ');
  EXPECT_EQ(gone.amount, 1e37);
  EXPECT_EQ(gone.unit, nullptr);
}

TEST(QelDateTexts, NormalisedToFourDigitYears) {
  struct Case {
    const char* given;
    const char* expected;
  } cases[] = {{"15/03/07", "15/03/2007"}, {"1/2/2020", "01/02/2020"}, {"31/02/07", ""}, {"", ""}};
  for (const Case& c : cases) {
    // The text is changed in place and may grow, "15/03/07" from 8 characters to 10, so the buffer
    // has room for ten and the terminator.
    char text[11];
    std::snprintf(text, sizeof text, "%s", c.given);
    qel::date_text_normalise(text);
    // A day that does not exist, such as 31 February, leaves an empty text, and an empty text
    // stays empty.
    EXPECT_STREQ(text, c.expected) << c.given;
  }
}

}  // namespace
