// Built-in functions: calls by name and from SPECIAL tokens, parameter
// binding, the sums of charges, hierarchy membership and its cache, the
// quantity of an order's lines in a hierarchy, internal variables, and
// tables that fail while a function reads them.
#include <gtest/gtest.h>

#include "src/charges/charge_table_reads.h"
#include "src/charges/rules/rule_cache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/printlog.h"
#include "platform/core/output/sysopen.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/calculation_state.h"
#include "src/charges/tests/charge_order_company.h"
#include "src/charges/tests/repository_rows.h"
#include "src/charges/tests/token_records.h"
#include "src/charges/token_kinds.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/customer_hierarchy_table.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/product_group_tables.h"
#include "src/stock/rows/stock_table.h"
#include "tools/stored_tables.h"

using namespace token_records;
using repository_rows::Charge;

namespace {

// Exercises the built-in charge functions by name and through token records, against small test
// companies and in-memory lists. The helpers wrap texts in a parameter list, make the call and
// check the type of the result before handing back its content. Several tests fill the global
// cgglob first, because the functions take the order, scheme or currency from it and not from
// their parameters. Others damage a stored table once the company exists and expect an error value
// or a kept rule. Log files are read whole and searched for the expected messages.
std::string file_text(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// A parameter list of texts, as the parts of a call give them.
class Parameters {
 public:
  // The value made for each text is released again within the same pass; the list itself is
  // released by the destructor.
  Parameters(const std::vector<const char*>& texts, int kind = 0) {
    for (const char* t : texts) {
      TokenValue value = text(t);
      cg_add_parameter(list, kind, value);
      CGFreeTokenValue(&value);
    }
  }
  ~Parameters() { cg_free_parameter_list(list); }
  // This initialiser runs before the constructor's body, so the list already exists when the loop
  // adds to it.
  LinkedList* list = cg_create_parameter_list();
};

// The parameter list is destroyed on return, after the result has been formed.
TokenValue call(const char* name, const std::vector<const char*>& texts) {
  Parameters parameters(texts);
  return CGCallFunction(name, parameters.list);
}

// A wrong type is reported with the function's name but does not end the test, since EXPECT_EQ
// carries on; the return value then means nothing.
double call_number(const char* name, const std::vector<const char*>& texts) {
  const TokenValue value = call(name, texts);
  EXPECT_EQ(value.type, tvtype::number) << name;
  return tv_number(value);
}

bool call_boolean(const char* name, const std::vector<const char*>& texts) {
  const TokenValue value = call(name, texts);
  EXPECT_EQ(value.type, tvtype::boolean) << name;
  return tv_integer(value) != 0;
}

}  // namespace

// Tells three error codes apart: -101 for an unknown name, -103 for a wrong number of parameters
// and -102 for a token that is no call. The first two must also leave a message in the log.
TEST(BuiltinFunctions, UnknownNamesAndParameterCounts) {
  charge_order::Company company("", "builtins_errors");
  const TokenValue unknown = call("NoSuch", {});
  EXPECT_EQ(unknown.type, tvtype::error);
  EXPECT_EQ(tv_integer(unknown), -101);
  // One parameter too many here, and one too few for CGAfterDisc below, so both directions of a
  // wrong count are covered.
  const TokenValue two = call("ClassChargeValue", {"DISC", "SAUT"});
  EXPECT_EQ(tv_integer(two), -103);
  EXPECT_EQ(tv_integer(call("CGAfterDisc", {"O"})), -103);
  const std::string log = file_text(printlog_path());
  EXPECT_NE(log.find("no built-in function is called NoSuch"), std::string::npos) << log;
  EXPECT_NE(log.find("function ClassChargeValue was given the wrong number of parameters"), std::string::npos);
  // A token that is no call.
  Token plain("001_X", token_kind::unit_value);
  std::snprintf(plain.record.columns[0], sizeof plain.record.columns[0], "COLUMN");
  // The return of 0 says only that the token failed; the reason is put into the token's own value
  // as an error code.
  EXPECT_EQ(CGCalculateSpecialTokenValue(&plain.record), 0);
  EXPECT_EQ(tv_integer(plain.record.value), -102);
}

TEST(BuiltinFunctions, SpecialTokenCallsWithItsParts) {
  charge_order::Company company("", "builtins_special");
  std::snprintf(cgglob.BaseCurrency, sizeof cgglob.BaseCurrency, "GBP");
  // This token has no parts: the function is named by the last argument, and its result comes from
  // the base currency set just above.
  Token own("001_CGGETBASECURR", token_kind::special, {}, "CGGetBaseCurr");
  EXPECT_EQ(CGCalculateSpecialTokenValue(&own.record), -1);
  EXPECT_STREQ(tv_text(own.record.value), "GBP");
  // The first part names the function; a quoted literal loses its quotes.
  Token parts("001_PRODHIER_STOCKKEY_\"PH1\"", token_kind::special,
              {{token_kind::special, "PRODHIER", none()},
               {token_kind::condition, "STOCKKEY", text("01P1")},
               {token_kind::literal_parameter, "\"PH1\"", text("\"PH1\"")}});
  // The array is longer than the name and the language fills the rest with zeros, so copying all
  // 21 bytes below also terminates the name in the record.
  char name[21] = "ProductHierarchy";
  token_list_rec first;
  // The first part is read into a local record, changed there and written back; without the
  // rewrite the list would keep the part without its function name.
  list_read(parts.record.sub_tokens, "F", 0, nullptr, &first);
  std::memcpy(first.table, name, sizeof name);
  list_rewrite(parts.record.sub_tokens, &first);
  EXPECT_EQ(CGCalculateSpecialTokenValue(&parts.record), -1);
  EXPECT_EQ(parts.record.value.type, tvtype::boolean);
  EXPECT_EQ(tv_integer(parts.record.value), 1);
}

// The slot's letter states the type a function wants, and the parameter's kind states whether the
// text is a literal. Only a literal is converted: "12.5" binds to a number slot as a literal but
// gives -104 as an ordinary text. Literals that are no valid number or date, such as 1.2.3 or 31
// February, give -104 too, and an unknown slot letter gives -105.
TEST(BuiltinFunctions, ParametersBoundByType) {
  const struct {
    char slot;
    int kind;
    const char* text;
    int bound;
    int error;
  } cases[] = {
      {'S', 0, "ABC", 1, 0},
      {'S', token_kind::literal_parameter, "\"AB\"C", 1, 0},
      {'N', token_kind::literal_parameter, "\"12.5\"", 1, 0},
      {'D', token_kind::literal_parameter, "01/02/15", 1, 0},
      {'B', token_kind::literal_parameter, "1", 1, 0},
      {'N', 0, "12.5", 0, -104},                      // a text that is no literal
      {'N', token_kind::literal_parameter, "1.2.3", 0, -104},
      {'D', token_kind::literal_parameter, "31/02/15", 0, -104},
      {'X', 0, "ABC", 0, -105},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.slot) + " " + c.text);
    cg_parameter_rec parameter{};
    parameter.kind = c.kind;
    parameter.value = text(c.text);
    // Only the type letter is set beforehand; SetVariable has to fill in the value.
    TokenValue slot{c.slot, {}};
    TokenValue result{};
    EXPECT_EQ(SetVariable(&slot, &parameter, &result), c.bound);
    if (!c.bound) {
      EXPECT_EQ(tv_integer(result), c.error);
    } else if (c.slot == 'S') {
      // An ordinary text binds unchanged, while a literal binds only what stands between its
      // quotes, so the C after the closing quote is dropped.
      EXPECT_STREQ(tv_text(slot), c.kind ? "AB" : "ABC");
      // The text bound to the slot is released apart from the parameter's own value, which is
      // freed at the end of each pass.
      CGFree(tv_text(slot));
    } else if (c.slot == 'N') {
      EXPECT_DOUBLE_EQ(tv_number(slot), 12.5);
    } else if (c.slot == 'D') {
      // The expected day comes from datchk on the same text, so the test does not depend on how
      // days are numbered.
      EXPECT_EQ(tv_integer(slot), datchk("01/02/15"));
    } else {
      EXPECT_EQ(tv_integer(slot), 1);
    }
    CGFreeTokenValue(&parameter.value);
  }
}

TEST(BuiltinFunctions, SumsOfTheCalculationsCharges) {
  LinkedList* repository = CGCreateRepList();
  // Only rows marked 'Y' count. The DISC rows give 10 + 5 + 3 = 18 and the SAUT row 7; the 100 is
  // on an 'N' row, so a total of 118 would show that the mark was ignored.
  const Charge charges[] = {{'Y', "DISC", "ORD1", 1, "S1", "O", 10},  {'Y', "DISC", "ORD1", 2, "S2", "L", 5},
                            {'Y', "DISC", "ORD1", 3, "S3", "O", 3},   {'Y', "SAUT", "ORD1", 1, "S9", "O", 7},
                            {'N', "DISC", "ORD1", 1, "S1", "O", 100}};
  for (const Charge& c : charges) {
    cgrepos_rec row = repository_rows::row(c);
    list_write(repository, &row);
  }
  // cgglob outlives a single test, so it is reset to keep settings of an earlier one, such as a
  // current scheme, out of the sums.
  cgglob = CGGlobal{};
  cgglob.RepositoryList = repository;
  EXPECT_DOUBLE_EQ(call_number("CGGetALLDISCValue", {}), 18);
  EXPECT_DOUBLE_EQ(call_number("ClassChargeValue", {"SAUT"}), 7);
  EXPECT_DOUBLE_EQ(call_number("ClassChargeValue", {"DISC"}), 18);
  // With S3 as the current scheme its own charge of 3 is left out of the discount total, which
  // drops from 18 to 15.
  std::snprintf(cgglob.ChargeScheme, sizeof cgglob.ChargeScheme, "S3");
  EXPECT_DOUBLE_EQ(call_number("CGGetALLDISCValue", {}), 15);
  // The sum depends on both the level and the scheme. S3 gives 0 because it is the current scheme,
  // and S2 gives 0 for "O" because its only charge is an "L" one.
  const struct {
    const char* line_or_order;
    const char* scheme;
    double sum;
  } after[] = {{"O", "S1", 10}, {"L", "S2", 5}, {"O", "", 10}, {"O", "S3", 0}, {"O", "S2", 0}};
  for (const auto& a : after)
    EXPECT_DOUBLE_EQ(call_number("CGAfterDisc", {a.line_or_order, a.scheme}), a.sum) << a.line_or_order << a.scheme;
  // The global only borrows the list, so the pointer is cleared before the list is freed and later
  // tests cannot follow it.
  cgglob.RepositoryList = nullptr;
  CGFreeRepList(repository);
}

TEST(BuiltinFunctions, SumsOfChargesStoredOnTheOrdersLines) {
  // Each row that must not count has an amount of its own, so a wrong sum shows which one slipped
  // in: 10 is the order's own charge, 40 belongs to another order and 50 is on an 'N' row.
  const Charge stored[] = {{'Y', "DISC", "ORD1", 1, "S1", "O", 10},
                           {'Y', "DISC", "ORD1         1", 1, "S1", "L", 2},
                           {'Y', "DISC", "ORD1         2", 1, "S2", "L", 3},
                           {'Y', "DISC", "ORD2         1", 1, "S1", "L", 40},
                           {'N', "DISC", "ORD1         1", 1, "S1", "L", 50}};
  std::string rows = "table cgrepos.m\n";
  for (const Charge& c : stored) rows += repository_rows::text(c);
  charge_order::Company company(rows, "builtins_stored_sums");
  std::snprintf(cgglob.EntityQualifier, sizeof cgglob.EntityQualifier, "OPORD");
  // The order number is padded to ten characters, the form it has at the start of the stored line
  // keys.
  std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "ORD1      ");
  std::snprintf(cgglob.ChargeScheme, sizeof cgglob.ChargeScheme, "S2");
  // The two lines of ORD1 hold 2 and 3. The first function leaves out the 3, which belongs to the
  // current scheme S2; the second adds both and gets 5.
  EXPECT_DOUBLE_EQ(call_number("CGALLLINEDISCValue", {}), 2);
  EXPECT_DOUBLE_EQ(call_number("ClassSubChargeValue", {"DISC"}), 5);
}

TEST(BuiltinFunctions, HierarchyMembership) {
  charge_order::Company company("", "builtins_hierarchies");
  EXPECT_EQ(CGProductHierLevel(), 'C');
  // C1 belongs to H2 directly and to H1 through the level above it, so a match further up the tree
  // counts as membership as well.
  const struct {
    const char* function;
    const char* code;
    const char* hierarchy;
    bool member;
  } cases[] = {
      {"CustomerHierarchy", "C1", "H2", true},  {"CustomerHierarchy", "C1", "H1", true},
      {"CustomerHierarchy", "C1", "H9", false}, {"CustomerHierarchy", "C2", "", false},  // no code of its own
      {"CustomerHierarchy", "C9", "H1", false},  // no such customer
      {"ProductHierarchy", "01P1", "PH1", true}, {"ProductHierarchy", "01P1", "PH2", true},
      {"ProductHierarchy", "01P1", "PH9", false}, {"ProductHierarchy", "01P2", "", true},  // both empty
      {"ProductHierarchy", "01P2", "PH1", false}, {"ProductHierarchy", "01P9", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(call_boolean(c.function, {c.code, c.hierarchy}), c.member)
        << c.function << " " << c.code << " " << c.hierarchy;
  // The calls above have filled the cache, which is keyed by the hierarchy code of the customer or
  // product and not by its own number. The return value says whether an entry exists and member
  // holds the stored answer, so a remembered "no" (PH2 under PH9) differs from no entry at all.
  int member = 0;
  EXPECT_EQ(GetFromHierCache('C', "H2", "H1", &member), -1);
  EXPECT_NE(member, 0);
  EXPECT_EQ(GetFromHierCache('P', "PH2", "PH9", &member), -1);
  EXPECT_EQ(member, 0);
}

// A table that fails while a function reads it gives the function "E"
// -106 (the read itself reports the failure): never a sum of the rows read
// before it, nor "not a member" for a customer or product that could not
// be read.
TEST(BuiltinFunctions, AFailedTableGivesAnErrorNotAPartAnswer) {
  // Each case names the table to damage and a call that has to read it. The functions that add up
  // lines are included because a read that breaks off could otherwise pass for a smaller,
  // believable sum.
  const struct {
    int file;
    const char* function;
    std::vector<const char*> parameters;
  } cases[] = {
      {stpgcon_file, "ProductHierarchy", {"01P1", "PH1"}}, {stock_file, "ProductHierarchy", {"01P1", "PH1"}},
      {slcust_file_no, "CustomerHierarchy", {"C1", "H1"}}, {opdet_file, "CGHierSumQty", {"ORD1", "EA", ""}},
      {opdet_file, "CGHierSumOrdVal", {"ORD1", "EA", ""}}, {cgrepos_file, "CGALLLINEDISCValue", {}},
      {cgrepos_file, "ClassSubChargeValue", {"DISC"}},
      // Codes of their own outside the hierarchy asked for: its table is read.
      {sthier_file, "ProductHierarchy", {"01P1", "PH1"}}, {slcusths_file, "CustomerHierarchy", {"C1", "H1"}},
      {sthier_file, "CGHierSumQty", {"ORD1", "EA", "PH1"}},
  };
  for (const auto& c : cases) {
    const std::string table = FileName(c.file);
    SCOPED_TRACE(std::string(c.function) + " " + table);
    // A new company is built for each case, so damage from one does not reach the next. The added
    // heading brings in the repository table without rows, and the damage must come after this
    // line, once the tables are stored.
    charge_order::Company company(charge_order::order_text() + "table cgrepos.m\n", "builtins_failed_table");
    std::snprintf(cgglob.EntityQualifier, sizeof cgglob.EntityQualifier, "OPORD");
    std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "ORD1      ");
    EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(c.file)) + table));
    const TokenValue value = call(c.function, c.parameters);
    EXPECT_EQ(value.type, tvtype::error);
    EXPECT_EQ(tv_integer(value), cg_call_error::table_failed);
  }
}

// The same when the hierarchy table opens but its rows cannot be read: the
// walk up from the code is no answer "not below".
TEST(BuiltinFunctions, UnreadableHierarchyRowsGiveAnError) {
  charge_order::Company company("", "builtins_hierarchy_rows");
  // The test stops here if no row was damaged, since the call below would then have nothing to
  // fail on.
  ASSERT_TRUE(fixture::damage_rows((std::string(FilePrefix(sthier_file)) + FileName(sthier_file))) >= 1);
  const TokenValue value = call("ProductHierarchy", {"01P1", "PH1"});
  EXPECT_EQ(value.type, tvtype::error);
  EXPECT_EQ(tv_integer(value), cg_call_error::table_failed);
}

// The rule pre-filter keeps a rule whose hierarchy cannot be walked, for its
// criteria to decide, where a walk that reads every row drops it.
TEST(BuiltinFunctions, UnreadableHierarchyRowsKeepTheRule) {
  // Both runs ask the same question: H2 is not under H9, so the intact table gives 0 and the rule
  // is dropped. With damaged rows the answer must be -1, which keeps it.
  for (const bool damaged : {false, true}) {
    charge_order::Company company("", damaged ? "builtins_filter_damaged" : "builtins_filter");
    if (damaged) {
      ASSERT_TRUE(fixture::damage_rows((std::string(FilePrefix(slcusths_file)) + FileName(slcusths_file))) >= 1);
    }
    // Only the change in this count matters, as it may already include failures from earlier
    // tests.
    const int failed_before = cg_failed_read_count();
    EXPECT_EQ(PassedCustFilter("001_CUSTHIER==\"H9\"", "C1", "H2", 'Y', ""), damaged ? -1 : 0);
    EXPECT_EQ(cg_failed_read_count() != failed_before, damaged);
  }
}

// A product whose group level could not be read is not remembered as
// outside the hierarchy: once the table reads again, the next calculation
// counts its lines.
TEST(BuiltinFunctions, AnUnreadableGroupLevelIsNotKeptAsAnAnswer) {
  charge_order::Company company(charge_order::order_text("", ""), "builtins_level_unread");
  // The connection must stay open to the end of the test, because the temporary table holding the
  // saved rows exists only as long as it does.
  fixture::TableDatabase db((std::string(FilePrefix(stpgcon_file)) + FileName(stpgcon_file)));
  ASSERT_TRUE(db.found());
  // The rows are saved with their sequence numbers and then overwritten with a single byte, so the
  // table still opens and has its rows but their content is unusable.
  ASSERT_TRUE(db.run_on_rows("CREATE TEMP TABLE kept AS SELECT seq, record FROM rows; UPDATE rows SET record = x'00'"));
  const TokenValue failed = call("CGHierSumQty", {"ORD1", "EA", "PH1"});
  EXPECT_EQ(failed.type, tvtype::error);
  // Each row gets its own record back by sequence number, so the second call sees the same data as
  // an undamaged company.
  ASSERT_TRUE(db.run_on_rows("UPDATE rows SET record = (SELECT record FROM kept WHERE kept.seq = rows.seq)"));
  // Had the failed call stored "not in the hierarchy" for the product, its lines would be skipped
  // here and the sum would fall short of 24.
  EXPECT_DOUBLE_EQ(call_number("CGHierSumQty", {"ORD1", "EA", "PH1"}), 24);
}

TEST(BuiltinFunctions, ProductGroupCodeByLevel) {
  // Levels A and C are filled in the stock row and D and F in its extension, each with a different
  // code, so reading the wrong field or the wrong record shows up at once.
  stock_rec stock{};
  stock_xstruct extension{};
  std::snprintf(stock.analysis_a, sizeof stock.analysis_a, "GA");
  std::snprintf(stock.analysis_c, sizeof stock.analysis_c, "GC");
  std::snprintf(extension.stanald, sizeof extension.stanald, "GD");
  std::snprintf(extension.stanalf, sizeof extension.stanalf, "GF");
  const struct {
    char level;
    const char* code;
  } cases[] = {{'A', "GA"}, {'B', ""}, {'C', "GC"}, {'D', "GD"}, {'E', ""}, {'F', "GF"}, {' ', ""}};
  for (const auto& c : cases) EXPECT_STREQ(CGProductHierCode(c.level, &stock, &extension), c.code) << c.level;
}

TEST(BuiltinFunctions, HierarchyCacheRingOf200) {
  int member = 0;
  // One entry more than the ring holds: the 201st takes the place of K1. The answers alternate
  // with n % 2, so K2 must come back as 0 and K201 as 1, which shows that each key kept its own
  // answer.
  for (int n = 1; n <= 201; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "K%d", n);
    AddToHierCache('P', key, "H", n % 2);
  }
  // A return of 0 means that there is no entry, while K2 below is found and has the answer 0.
  EXPECT_EQ(GetFromHierCache('P', "K1", "H", &member), 0);  // the oldest went
  EXPECT_EQ(GetFromHierCache('P', "K2", "H", &member), -1);
  EXPECT_EQ(member, 0);
  EXPECT_EQ(GetFromHierCache('P', "K201", "H", &member), -1);
  EXPECT_EQ(member, 1);
  EXPECT_EQ(GetFromHierCache('C', "K2", "H", &member), 0);  // the customer ring is apart
}

TEST(BuiltinFunctions, QuantityOfTheLinesInAHierarchy) {
  // ORD2 adds a line of type S with unit EA and one of type C, so the type alone must keep the S
  // line out of the sum, as its unit would need no conversion.
  charge_order::Company company(
      charge_order::order_text("row\norder_no \"ORD2\"\n",
                               charge_order::line_text("ORD2", {1, "S", "", "SERV", "EA", 1, 20, 20}) +
                                   charge_order::line_text("ORD2", {2, "C", "", "", "", 0, 0, 0})),
      "builtins_hier_qty");
  // Two BOX of P1 are 24 EA; one KG of P1 has no conversion and is logged.
  cg_unit_warning = 1;
  EXPECT_DOUBLE_EQ(call_number("CGHierSumQty", {"ORD1", "EA", "PH1"}), 24);
  // The flag was set to 1 before the call, and the line without a conversion has cleared it.
  EXPECT_EQ(cg_unit_warning, 0);
  // These messages go to the system log, not to the print log searched in the first test. They
  // must name the order, warehouse, product, line and both units, enough to find the line
  // concerned.
  const std::string log = file_text(system_log_path());
  EXPECT_NE(log.find("  Order ORD1       Warehouse 01 Product P1"), std::string::npos) << log;
  EXPECT_NE(log.find("Line number    5"), std::string::npos) << log;
  EXPECT_NE(log.find("has no conversion from unit     KG ->     EA"), std::string::npos) << log;
  // Without a hierarchy every stock line counts that converts: P2 is one EA.
  EXPECT_DOUBLE_EQ(call_number("CGHierSumQty", {"ORD1", "EA", ""}), 25);
  // Service and comment lines count nothing.
  EXPECT_DOUBLE_EQ(call_number("CGHierSumQty", {"ORD2", "EA", ""}), 0);
}

// The first line of a calculation without a conversion into the unit is
// told to the operator, and inside a document's transaction only once that
// has ended.
TEST(BuiltinFunctions, AMissingConversionIsToldAfterTheTransaction) {
  charge_order::Company company(charge_order::order_text("", ""), "builtins_hier_qty_told");
  // The scripted key answers the message that appears once the transaction has ended.
  company.script("<ENTER>\n");
  // Whether the run is attended is a setting shared with other tests, so it is saved here and put
  // back at the end.
  const bool attended = run_attended();
  set_run_attended(true);
  cg_unit_warning = 1;
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_DOUBLE_EQ(call_number("CGHierSumQty", {"ORD1", "EA", "PH1"}), 24);
  // The sum is already complete at this point, but the message must still be held back; only after
  // the commit below may it appear on the screen.
  EXPECT_EQ(company.capture().find("no conversion into the unit"), std::string::npos) << company.capture();
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("no conversion into the unit"), std::string::npos) << company.capture();
  set_run_attended(attended);
}

TEST(BuiltinFunctions, InternalVariablesByKind) {
  cgglob = CGGlobal{};
  std::snprintf(cgglob.ChargeScheme, sizeof cgglob.ChargeScheme, "S1");
  std::snprintf(cgglob.Year, sizeof cgglob.Year, "2015");
  std::snprintf(cgglob.Period, sizeof cgglob.Period, "7");
  cgglob.CalculationMode = 1;
  // The token's kind decides what a variable may become. Period is the number 7 as a unit value,
  // the text "7 " as its qualifier, and refused with -15 as a unit code. Two columns under a
  // condition are joined as texts, the first padded: "S1  2015". A number or an unknown name
  // cannot be joined and gives -17, whereas an unknown name alone is undefined and still returns
  // 1.
  const struct {
    const char* first;
    const char* second;
    int kind;
    int result;
    char type;
    const char* text;
    // For rows of type 'E' this holds the expected error code instead of a value.
    double number;
  } cases[] = {
      {"ChargeScheme", "Year", token_kind::condition, 1, 'S', "S1  2015", 0},
      {"ChargeScheme", "CalculationMode", token_kind::condition, 0, 'E', "", -17},
      {"CalculationMode", "", token_kind::condition, 1, 'N', "", 1},
      {"Period", "", token_kind::unit_value, 1, 'N', "", 7},
      {"Period", "", token_kind::unit_value_qualifier, 1, 'S', "7 ", 0},
      {"CalculationMode", "", token_kind::currency_value_qualifier, 0, 'E', "", -15},
      {"Period", "", token_kind::unit_code, 0, 'E', "", -15},
      {"NoSuchVariable", "Year", token_kind::condition, 0, 'E', "", -17},
      {"NoSuchVariable", "", token_kind::condition, 1, 'U', "", 0},
      {"EmptyString", "Year", token_kind::condition, 1, 'S', "2015", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "+" + c.second);
    Token token("T", c.kind);
    std::snprintf(token.record.columns[0], sizeof token.record.columns[0], "%s", c.first);
    std::snprintf(token.record.columns[1], sizeof token.record.columns[1], "%s", c.second);
    EXPECT_EQ(CGInternalTokenValue(&token.record), c.result);
    // ASSERT_EQ ends the test on a wrong type, so the branches below never read a value as
    // something it is not. Type 'U' has no branch, as there is no content to compare.
    ASSERT_EQ(token.record.value.type, c.type);
    if (c.type == 'S') {
      EXPECT_STREQ(tv_text(token.record.value), c.text);
    } else if (c.type == 'N') {
      EXPECT_DOUBLE_EQ(token.number(), c.number);
    } else if (c.type == 'E') {
      EXPECT_EQ(tv_integer(token.record.value), static_cast<int>(c.number));
    }
  }
}
