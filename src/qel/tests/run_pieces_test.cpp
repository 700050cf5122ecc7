// Pieces of the run-time checked in the process: the result types of the
// operator type rules, and the terminal progress line rewritten in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/qel/compile/tree.h"
#include "src/qel/eval/type_rules.h"
#include "src/qel/eval/values.h"
#include "src/qel/run/run_log.h"

namespace {

TEST(OperatorTypeRules, ResultTypesOfAllowedPairs) {
  struct Case {
    int op, left, right, result;
  };
  using namespace qel;
  const std::vector<Case> cases = {
      {O_SUB, T_DATE, T_DATE, T_DUR},  {O_ADD, T_INT, T_INT, T_INT},    {O_DIV, T_INT, T_INT, T_FLOAT},
      {O_MDIV, T_INT, T_INT, T_INT},   {O_MUL, T_CASH, T_CASH, T_FLOAT}, {O_DIV, T_CASH, T_CASH, T_FLOAT},
      {O_MUL, T_UNIT, T_UNIT, T_FLOAT}, {O_SUB, T_TIME, T_TIME, T_DUR},  {O_ADD, T_TIME, T_DUR, T_TIME},
      {O_ADD, T_STR, T_STR, T_FLOAT},  {O_ADD, T_STR, T_DATE, T_DATE},  {O_ADD, T_DUR, T_DATE, T_DATE},
      {O_REM, T_DUR, T_DUR, T_FLOAT},  {O_MOD, T_CASH, T_CASH, T_INT},  {O_LT, T_STR, T_TIME, T_INT},
      {O_CAT, T_DATE, T_UNIT, T_STR},  {O_USING, T_TIME, T_STR, T_STR},
      {O_NEG, T_CASH, kNoOperand, T_CASH}, {O_NOT, T_DUR, kNoOperand, T_INT},
      {O_TRUNC, T_DUR, kNoOperand, T_FLOAT}, {O_SPACE, T_FLOAT, kNoOperand, T_STR},
      {O_TOLOWER, T_DATE, kNoOperand, T_STR},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ty_op(c.op, c.left, c.right), c.result)
        << opname_short(c.op) << " " << type_name(c.left) << " " << (c.right >= 0 ? type_name(c.right) : "-");
  }
  EXPECT_STREQ(opname_short(O_MDIV), "div");
  EXPECT_STREQ(opname_short(O_LIST), "unknown");
  EXPECT_STREQ(type_name(T_DUR), "duration");
}

TEST(ProgressLine, RewritesOnlyWhatChanged) {
  qel::progress_reset();
  EXPECT_EQ(std::string(qel::progress_rewrite("Execution: start")), "Execution: start");
  // The common beginning stays; backspaces reach the first difference.
  EXPECT_EQ(std::string(qel::progress_rewrite("Execution: step 2")), "\b\b\bep 2");
  EXPECT_EQ(std::string(qel::progress_rewrite("Execution: step 3")), "\b3");
  // A shorter line leaves nothing of the longer one: blanks cover it and
  // backspaces return to the new end.
  EXPECT_EQ(std::string(qel::progress_rewrite("Execution")), std::string(8, '\b') + std::string(8, ' ') +
                                                                std::string(8, '\b'));
  // The terminal line holds 49 characters.
  qel::progress_reset();
  EXPECT_EQ(std::string(qel::progress_rewrite(std::string(80, 'x').c_str())), std::string(49, 'x'));
  qel::progress_reset();
}

}  // namespace
