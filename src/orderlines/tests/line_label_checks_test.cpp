// The label fields of product lines, the warehouse codes that make a line a
// comment line, the memo rows of a line and the EC trade row of a new line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/orderentry/shipping/no_ds_warehouse.h"
#include "src/orderlines/line_checks/despatch_doc_code.h"
#include "src/orderlines/line_checks/line_ectrade_record.h"
#include "src/orderlines/line_checks/line_label_check.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/line_checks/order_memo_line.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/tests/ec_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr int kTypeField = 7;
constexpr int kNumberField = 8;

opdet_rec label_line(char type, const char* label_type, const char* label_number) {
  opdet_rec line = opdet_new();
  line.line_type[0] = type;
  std::memcpy(line.load_mark, label_type, std::strlen(label_type));
  std::memset(line.label_qty, 0, sizeof line.label_qty);
  std::memcpy(line.label_qty, label_number, std::strlen(label_number));
  return line;
}

}  // namespace

TEST(LineLabelCheck, TypeAndNumberOfProductLines) {
  const struct {
    const char* name;
    char line_type;
    const char* label_type;
    const char* number;
    int check_type;
    int expected;
    int field;
    const char* message;
  } cases[] = {
      {"two digits", 'P', "L", "12", 1, 1, 0, nullptr},
      {"blank number", 'P', "B", "", 1, 1, 0, nullptr},
      {"five digits", 'P', "L", "12345", 1, 1, 0, nullptr},
      {"digits and a letter", 'P', "L", "12a", 1, 0, kNumberField, "may hold only digits"},
      {"bad type checked", 'P', "X", "12", 1, 0, kTypeField, "must be L or B"},
      {"bad type unchecked", 'P', "X", "12", 0, 1, 0, nullptr},
      {"service line", 'S', "X", "1?", 1, 1, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company("", std::string("label_") + std::to_string(&c - cases), {}, "<ENTER>\n");
    const opdet_rec line = label_line(c.line_type, c.label_type, c.number);
    int field = 0;
    EXPECT_EQ(line_label_check(&line, c.check_type, &field, kTypeField, kNumberField), c.expected);
    EXPECT_EQ(field, c.field);
    if (c.message) {
      EXPECT_NE(company.capture().find(c.message), std::string::npos);
    }
  }
}

TEST(DespatchDocCode, CommentWarehousesAndTheDsWarehouse) {
  const struct {
    const char* name;
    const char* fixture;
    int ds_answer;
  } cases[] = {
      {"stock not installed", "system ST_INSTAL \"NO\"\ntable stkwh.m\nrow\nwarehouse \"ds\"\n", -1},
      {"no ds warehouse", "system ST_INSTAL \"YES\"\ntable stkwh.m\nrow\nwarehouse \"01\"\n", 1},
      {"real ds warehouse", "system ST_INSTAL \"YES\"\ntable stkwh.m\nrow\nwarehouse \"ds\"\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(c.fixture, std::string("ds_code_") + std::to_string(&c - cases));
    no_ds_warehouse_forget();
    EXPECT_EQ(no_ds_warehouse("ds"), c.ds_answer);
    EXPECT_EQ(no_ds_warehouse("ds"), c.ds_answer);  // the kept answer
    EXPECT_EQ(no_ds_warehouse("01"), 0);
    EXPECT_EQ(is_despatch_doc_code("ds"), c.ds_answer != 0 ? 1 : 0);
    for (const char* code : {"d ", "dx", "di"}) EXPECT_EQ(is_despatch_doc_code(code), 1) << code;
    EXPECT_EQ(is_despatch_doc_code("01"), 0);
    no_ds_warehouse_forget();
  }
}

TEST(DespatchDocCode, FailedWarehouseReadIsNotAMissingWarehouse) {
  // Stock installed but no warehouse table at all: the read fails, so "ds"
  // is not taken for a despatch document, and the answer is not kept.
  fixture::RunCompany company("system ST_INSTAL \"YES\"\n", "ds_code_no_table");
  no_ds_warehouse_forget();
  EXPECT_EQ(no_ds_warehouse("ds"), 0);
  no_ds_warehouse_forget();
}

TEST(OrderMemoLine, FindsTheLinesRowOfTheNumber) {
  // Memo rows of ORD1 line 2 (numbers 5 and 7) between rows of other lines.
  fixture::RunCompany company(R"(
table opmem.m
row
0 "Q1"
48 "ORD1         1"
64 "9"
row
0 "Q2"
48 "ORD1         2"
64 "5"
row
0 "Q3"
48 "ORD1         2"
64 "7"
row
0 "Q4"
48 "ORD1         3"
64 "8"
)",
                              "memo_line");
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", 2);
  EXPECT_EQ(order_memo_line_exists(&line, 5), 1);
  EXPECT_EQ(order_memo_line_exists(&line, 7), 1);
  EXPECT_EQ(order_memo_line_exists(&line, 9), 0);  // another line's number
  EXPECT_EQ(order_memo_line_exists(&line, 8), 0);
  opdet_set_key(line, "ORD1", 4);
  EXPECT_EQ(order_memo_line_exists(&line, 8), 0);  // a line without memo rows
}

// A memo row that cannot be read is no "no such row": the lines counted by it
// would stand short, so the failure is told (the document in hand fails,
// or the run's log says so outside one).
TEST(OrderMemoLine, UnreadableRowIsToldNotTakenForNone) {
  fixture::RunCompany company(R"(
table opmem.m
row
0 "Q2"
48 "ORD1         2"
64 "5"
row
0 "Q3"
48 "ORD1         2"
64 "7"
)",
                              "memo_line_damaged");
  FileCloseAll();
  ASSERT_EQ(fixture::damage_rows(company.file("op/opmem.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 2) = 'Q3'"), 1);
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", 2);
  EXPECT_EQ(order_memo_line_exists(&line, 7), 0);
  EXPECT_NE(fixture::run_log_text().find("opmem"), std::string::npos) << fixture::run_log_text();
}

// A new line of an order made from another takes the EC trade row of its
// source line: moved (the source's row goes) or copied (it stays). A source
// row another user holds cannot be moved: the document in hand fails
// rather than keep the row twice.
TEST(LineEctradeRecord, TheSourceLinesRowIsMovedOrCopied) {
  struct Case {
    const char* name;
    bool move;
    bool held;
    bool source_stays;
  };
  const Case cases[] = {
      {"moved", true, false, false},
      {"copied", false, false, true},
      {"held source, moved", true, true, true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    ec_fixture::EcCompany company("", std::string("ectrade_record_") + std::to_string(&t - cases));
    ASSERT_EQ(ec_trade_active(), -1);
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    opdete_rec source{};
    ec_set(source.line_key, "QUO1         3");
    ec_set(source.deliv_terms, "FOB");
    ASSERT_EQ(ec_detail_write(&source, "W", ec_line_kind::sales_order, -1, 0), -1);
    opdet_rec line = opdet_new();
    opdet_set_key(line, "ORD1", 1);
    line.line_type[0] = 'P';
    const ophead_rec header{};
    const auto create = [&] {
      ASSERT_GE(dbi_beginx(), 0);
      line_ectrade_record("QUO1         3", line, header, 2, t.move);
      EXPECT_EQ(dbi_failedx() != nullptr, t.held);
      if (t.held) dbi_abortx();
      else EXPECT_GE(dbi_commitx(), 0);
    };
    if (t.held)
      fixture::while_row_held_elsewhere(company.file("op/opdete.m"), "QUO1         3" + std::string(16, ' '), create);
    else
      create();
    opdete_rec found{};
    EXPECT_EQ(ec_detail_read("ORD1         1", &found, ec_line_kind::sales_order, -1, 0), t.held ? 0 : -1);
    if (!t.held) {
      EXPECT_STREQ(found.deliv_terms, "FOB");
    }
    EXPECT_EQ(ec_detail_read("QUO1         3", &found, ec_line_kind::sales_order, -1, 0), t.source_stays ? -1 : 0);
    unsetenv("CYCLOR_LOCKWAIT");
  }
}
