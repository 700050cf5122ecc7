// Select inputs compiled in the test's own process on the tables of the
// report-language fixture: their SQL text in each driver's dialect (values
// only as bound parameters, names quoted, outer joins) and their plans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "src/qel/compile/parameters.h"
#include "src/qel/compile/parser.h"
#include "src/qel/compile/source.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/value_heap.h"
#include "src/qel/eval/variables.h"
#include "src/qel/input/input_read.h"
#include "src/qel/input/inputs_internal.h"
#include "src/qel/input/sql_text.h"
#include "src/qel/input/value_names.h"
#include "src/qel/state.h"
#include "src/qel/tests/qel_company.h"

namespace {

class SqlText : public testing::Test {
 public:
  void SetUp() override { ASSERT_EQ(dictionary::install(), 0); }

  // The first input of the report, compiled with its plan and the
  // parameters given.
  const qel::input_entry& compile(const char* text, std::vector<std::string> parameters = {}) {
    qel::run_state_reset();
    qel::state().source_names.clear();
    qel::value_heap_init();
    qel::basic_types_setup();
    qel::src_push_string(text, "s");
    EXPECT_EQ(qel::qel_parse(), 0);
    qel::compiled_report report;
    EXPECT_EQ(qel::qel_compiled_report(report), 0);
    qel::inputs_check(report.inputs);
    std::vector<char*> argv;
    for (std::string& p : parameters) argv.push_back(p.data());
    qel::params_from_args(static_cast<int>(argv.size()), argv.data());
    qel::vars_init();
    qel::inputs_compile();
    return qel::run_inputs().front();
  }
  std::string text(const qel::input_entry& entry, int driver, std::string* why = nullptr) {
    qel::sql_statement statement;
    std::string reason;
    const bool built =
        qel::sql_generate(entry, driver, [](const DbTable* t) { return "main." + t->name; }, statement, reason);
    if (why) *why = reason;
    else EXPECT_EQ(reason, "");
    bindings_ = statement.bindings;
    return built ? statement.text : "";
  }
  std::vector<qel::sql_binding> bindings_;

 private:
  qel_test::QelCompany company_{"table mline\nrow\n  name \"x\"\n", "qelsql"};
};

TEST_F(SqlText, OuterJoinsInEachDialect) {
  const qel::input_entry& e = compile(
      "input r select code, qty, descr from stk, outer grp where stk.grp = grp.grp order by qty decreasing "
      "end input program end program");
  struct {
    int driver;
    const char* sql;
  } cases[] = {
      // Ties in the order of the native engine's keyed reads; nulls (of
      // an outer row) where the native sort puts them, on every server.
      {qel::kSqlLite,
       "select a.\"code\", a.\"qty\", b.\"descr\" from main.stk a left outer join main.grp b on "
       "(a.\"grp\" = b.\"grp\") order by a.\"qty\" desc nulls last, a.\"cyclor_k1\", a.\"cyclor_seq\", b.\"cyclor_k1\", "
       "b.\"cyclor_seq\""},
      {qel::kSqlServerJoins,
       "select a.\"code\", a.\"qty\", b.\"descr\" from main.stk a left outer join main.grp b on "
       "(a.\"grp\" = b.\"grp\") order by a.\"qty\" desc"},
      {qel::kSqlOuterKeyword,
       "select a.\"code\", a.\"qty\", b.\"descr\" from main.stk a, outer main.grp b where "
       "(a.\"grp\" = b.\"grp\") order by a.\"qty\" desc"},
      {qel::kSqlPlusMarks,
       "select a.\"code\", a.\"qty\", b.\"descr\" from main.stk a, main.grp b where "
       "(a.\"grp\" = b.\"grp\"(+)) order by a.\"qty\" desc"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(e, c.driver), c.sql) << c.driver;
  // Without an outer-join rendering the rows would differ: no SQL.
  std::string why;
  EXPECT_EQ(text(e, qel::kSqlNoOuter, &why), "");
  EXPECT_EQ(why, "Database: Watcom SQL: outer join not supported");
  // Ascending, the null of an outer row comes first, as natively.
  const qel::input_entry& up = compile(
      "input r select code, descr from stk, outer grp where stk.grp = grp.grp order by descr end input program "
      "end program");
  EXPECT_NE(text(up, qel::kSqlLite).find(" order by b.\"descr\" asc nulls first, "), std::string::npos);
}

TEST_F(SqlText, ValuesAreBoundNeverText) {
  const qel::input_entry& e =
      compile("parameter p char(20) input r select code, qty from stk where code = p and qty > 2 or code = \"x\" "
              "end input program end program",
              {"p=A1' or 'a'='a"});
  EXPECT_EQ(text(e, qel::kSqlServerJoins),
            "select a.\"code\", a.\"qty\" from main.stk a where (((a.\"code\" = ?) and (a.\"qty\" > ?)) or "
            "(a.\"code\" = ?))");
  ASSERT_EQ(bindings_.size(), 3u);
  EXPECT_EQ(bindings_[0].type, qel::sql_binding::text);
  EXPECT_EQ(bindings_[0].text_value, "A1' or 'a'='a");
  EXPECT_EQ(bindings_[1].type, qel::sql_binding::integer);
  EXPECT_EQ(bindings_[1].integer_value, 2);
  EXPECT_EQ(bindings_[2].text_value, "x");
}

TEST_F(SqlText, MoneyColumnsStayNative) {
  const qel::input_entry& e = compile("input r select name, amt from mline end input program end program");
  std::string why;
  EXPECT_EQ(text(e, qel::kSqlLite, &why), "");
  EXPECT_EQ(why, "unsupported column KIND 4");
}

// Terms SQL would compare otherwise than the report language does (a text
// against a number, money) go to the native engine; a division is never
// an integer one.
TEST_F(SqlText, TermsOfOtherMeaningsStayNative) {
  struct {
    const char* select;
    const char* why;  // null: put into SQL
  } cases[] = {
      {"code, qty from stk where qty = \"5\"", "a text compared with a number"},
      {"code, qty from stk where code > 3", "a text compared with a number"},
      {"code, qty from stk where code = qty", "a text compared with a number"},
      {"name from mline where amt > 5", "money or units in the where clause"},
      {"code, qty from stk where qty + code > 5", "arithmetic on a text"},
      {"code, qty from stk where qty < u", "object(u): unexpected kind V_PROGPAR / type T_CASH"},
      {"code, qty from stk where code = \"A1\" and qty / 2 > 2", nullptr},
  };
  for (const auto& c : cases) {
    const qel::input_entry& e =
        compile((std::string("parameter u money input r select ") + c.select + " end input program end program")
                    .c_str(),
                {"u=5"});
    std::string why;
    const std::string sql = text(e, qel::kSqlLite, &why);
    EXPECT_EQ(why, c.why ? c.why : "") << c.select;
    if (!c.why) {
      EXPECT_NE(sql.find("(a.\"qty\" * 1.0 / ?)"), std::string::npos) << sql;
    }
  }
}

// The same compiled plans: a sort only when the chosen keys do not deliver
// the order.
TEST_F(SqlText, PlansSortOnlyWhenTheKeysDoNotOrder) {
  struct {
    const char* select;
    bool sorted;
  } cases[] = {
      {"select code, qty from stk order by code", false},
      {"select code, qty from stk order by code decreasing", true},
      {"select code, qty from stk order by qty", true},
      {"select code, descr from stk, outer grp where stk.grp = grp.grp order by code", false},
      {"select code, qty from stk where code = \"A1\"", false},
  };
  for (const auto& c : cases) {
    const qel::input_entry& e =
        compile((std::string("input r ") + c.select + " end input program end program").c_str());
    ASSERT_NE(e.plan, nullptr);
    EXPECT_EQ(e.plan->sort_needed, c.sorted) << c.select;
  }
  const qel::input_entry& keyed = compile("input r select code from stk where code = \"A1\" end input program end program");
  EXPECT_EQ(keyed.plan->accesses.front().mode, 1);  // the whole unique key by equality
  EXPECT_EQ(keyed.plan->cost, 4);
}

TEST(QelSqlNames, AliasesAndIdentifiers) {
  EXPECT_EQ(qel::get_alias_name(0), "a");
  EXPECT_EQ(qel::get_alias_name(14), "o");
  EXPECT_EQ(qel::get_alias_name(25), "z");
  EXPECT_EQ(qel::get_alias_name(26), "ba");
  EXPECT_EQ(qel::sql_identifier("stk_code2"), "\"stk_code2\"");
  for (const char* bad : {"", "2x", "a b", "a\"b", "x;drop"}) EXPECT_EQ(qel::sql_identifier(bad), "") << bad;
}

// The kinds print with their own numbers, whatever the symbol table's are.
TEST(QelValueNames, KindsAndTypesByTheirPrintedNumbers) {
  const struct {
    int kind;
    const char* name;
  } kinds[] = {{qel::V_VAR, "V_VAR"},     {qel::V_CONST, "V_VAR"}, {qel::V_FIELD, "V_FIELD"},
               {qel::V_PROGPAR, "V_PROGPAR"}, {qel::V_TABLE, "V_TABLE"}, {-1, "V_UNK"}};
  for (const auto& k : kinds) EXPECT_STREQ(qel::get_Rvkind(qel::printed_kind_of(k.kind)), k.name) << k.kind;
  EXPECT_EQ(qel::printed_kind_of(qel::V_TABLE), 4);
  testing::internal::CaptureStderr();
  EXPECT_STREQ(qel::get_Rvkind(5), "badcase:get_Rvkind");
  qel::type_node odd{};
  odd.code = 12;
  EXPECT_STREQ(qel::get_Rtype(&odd), "get_Rtype(null arg!)");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("unexpected case in get_Rtype"), std::string::npos);
  EXPECT_STREQ(qel::get_Rtype(nullptr), "get_Rtype(null arg!)");
  odd.code = qel::T_UNIT;
  EXPECT_STREQ(qel::get_Rtype(&odd), "T_UNIT");
}

}  // namespace
