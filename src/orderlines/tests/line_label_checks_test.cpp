// The label fields of product lines, the warehouse codes that make a line a
// comment line, and the memo rows of a line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/cyclor/rows/order_line.h"
#include "src/orderentry/shipping/no_ds_warehouse.h"
#include "src/orderlines/line_checks/despatch_doc_code.h"
#include "src/orderlines/line_checks/line_label_check.h"
#include "src/orderlines/line_checks/order_memo_line.h"
#include "tools/run_company.h"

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
