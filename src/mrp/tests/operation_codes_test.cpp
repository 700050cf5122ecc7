// Default expense codes of works-scheduling operations by breakdown: blank
// codes filled from their keys, codes a breakdown leaves out blanked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/mrp/costing/operation_codes.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

// Five code buffers that the default functions edit in place. A test hands over only some of them,
// so the others keep the constructor's text and show that a call wrote nowhere else.
struct OperationCodes {
  char c[5][22] = {};
  explicit OperationCodes(const char* held) {
    for (auto& code : c) std::snprintf(code, sizeof code, "%s", held);
  }
  // The bar follows each code, the last one too, so a blank keeps its position: "OSLAB|||||" is
  // one code and four blanks.
  std::string text() const {
    std::string joined;
    for (const auto& code : c) joined += std::string(code) + "|";
    return joined;
  }
};

// Each value is its key less the leading "WSPR", so an expected text names the key a code was
// filled from.
const stock_fixture::Keys kOperationKeys = {
    {"WSPRMWOVR", "MWOVR"}, {"WSPRMWSET", "MWSET"}, {"WSPRMWRUN", "MWRUN"}, {"WSPRMWDEL", "MWDEL"},
    {"WSPROPOVR", "OPOVR"}, {"WSPROPLAB", "OPLAB"}, {"WSPROPSET", "OPSET"}, {"WSPROPRUN", "OPRUN"},
    {"WSPROPDEL", "OPDEL"}, {"WSPROSLAB", "OSLAB"}, {"WSPROSSET", "OSSET"}, {"WSPROSRUN", "OSRUN"}};

}  // namespace

TEST(OperationCodes, BreakdownsFillOrBlankTheCodes) {
  stock_fixture::StockCompany company("operation-codes");
  stock_fixture::Keys keys = kOperationKeys;
  keys.insert(keys.end(), {{"WSPROVRBRK", "TOTAL"}, {"WSPRLABBRK", "TOTAL"}, {"WSPROPBRK", "SETUP/RUN"}});
  company.build(keys);

  OperationCodes machine("HELD");
  ws_machine_expense_defaults(machine.c[0], machine.c[1], machine.c[2]);
  EXPECT_EQ(machine.text(), "HELD|||HELD|HELD|");  // total: codes 1 and 2 blanked although held
  // Starting blank lets the keys show. Under TOTAL the separate set and run calls both take
  // WSPROSLAB.
  OperationCodes blank("");
  ws_machine_expense_defaults(blank.c[0], blank.c[1], blank.c[2]);
  ws_labour_set_expense_default(blank.c[3]);
  ws_labour_run_expense_default(blank.c[4]);
  EXPECT_EQ(blank.text(), "MWOVR|||OSLAB|OSLAB|");
  OperationCodes labour("");
  ws_labour_expense_defaults(labour.c[0], labour.c[1]);
  EXPECT_EQ(labour.text(), "OSLAB|||||");  // the two-code form blanks the run code
  OperationCodes operation("");
  ws_op_expense_defaults(operation.c[0], operation.c[1], operation.c[2]);
  EXPECT_EQ(operation.text(), "OPSET|OPRUN|OPDEL|||");

  // Changes the three breakdowns in the company already built; the expectations below hold only if
  // later calls in this process see the new values.
  for (const auto& [key, value] : {std::pair{"WSPROVRBRK", "ELEMENTS"}, std::pair{"WSPRLABBRK", "ELEMENTS"},
                                   std::pair{"WSPROPBRK", "OVERHEAD/LABOUR"}})
    fixture::put_syskey(company.sysdir(), key, value);
  OperationCodes elements("");
  ws_machine_expense_defaults(elements.c[0], elements.c[1], elements.c[2]);
  ws_labour_set_expense_default(elements.c[3]);
  ws_labour_run_expense_default(elements.c[4]);
  EXPECT_EQ(elements.text(), "MWSET|MWRUN|MWDEL|OSSET|OSRUN|");
  OperationCodes overhead("");
  // Held beforehand to prove that OVERHEAD/LABOUR blanks the third code, which SETUP/RUN filled
  // with OPDEL.
  std::snprintf(overhead.c[2], sizeof overhead.c[2], "HELD");
  ws_op_expense_defaults(overhead.c[0], overhead.c[1], overhead.c[2]);
  EXPECT_EQ(overhead.text(), "OPOVR|OPLAB||||");
}
