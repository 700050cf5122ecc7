// Messages told after the run transaction: shown at once with none open,
// kept while one is open and told in order, under the program they were met
// in, once it has ended - committed, rolled back or failed, by whoever ends
// it - nested scopes telling at the outermost end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "tools/run_company.h"

namespace {

// What the shown messages were, each as "module/program key text ...".
std::vector<std::string>& shown() {
  static std::vector<std::string> all;
  return all;
}

void note_shown(const char* key, const std::vector<const char*>& texts) {
  std::string line = std::string(Get_module()) + "/" + Getc_appid() + " " + key;
  for (const char* text : texts) line += std::string(" ") + text;
  shown().push_back(line);
}

// Two messages met in two programs inside the transaction that begin opens.
void tell_two() {
  setapp("st", "st_reserve_stock", 0);
  tell_after_transaction_list("first", {"A1", "B2"}, note_shown);
  setapp("cb", "cb_batch_post", 0);
  tell_after_transaction_list("second", {}, note_shown);
  setapp("op", "order_entry", 10);
}

const std::vector<std::string> two_told = {"st/st_reserve_stock first A1 B2", "cb/cb_batch_post second"};

}  // namespace

TEST(ToldAfter, KeptWhileOpenAndToldInOrderOnceItHasEnded) {
  struct Case {
    const char* name;
    std::function<void()> run;  // tells inside a transaction and ends it; answers nothing
  };
  const Case cases[] = {
      {"committed",
       [] {
         ASSERT_GE(dbi_beginx(), 0);
         tell_two();
         EXPECT_TRUE(shown().empty());
         EXPECT_GE(dbi_commitx(), 0);
       }},
      {"rolled back",
       [] {
         ASSERT_GE(dbi_beginx(), 0);
         tell_two();
         EXPECT_TRUE(shown().empty());
         dbi_abortx();
       }},
      {"failed, so its commit rolls back",
       [] {
         ASSERT_GE(dbi_beginx(), 0);
         tell_two();
         dbi_failx("a row held too long");
         EXPECT_LT(dbi_commitx(), 0);
       }},
      {"a scope of its own left half written",
       [] {
         TransactionScope rows;
         ASSERT_TRUE(rows.owns());
         tell_two();
         EXPECT_TRUE(shown().empty());
       }},
      {"nested scopes inside the run transaction",
       [] {
         ASSERT_GE(dbi_beginx(), 0);
         {
           TransactionScope outer;
           {
             TransactionScope inner;
             tell_two();
             EXPECT_TRUE(inner.commit());
           }
           EXPECT_TRUE(outer.commit());
         }
         EXPECT_TRUE(shown().empty()) << "told only once the run transaction is over";
         EXPECT_GE(dbi_commitx(), 0);
       }},
  };
  fixture::RunCompany company("", "told_after");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown().clear();
    c.run();
    EXPECT_FALSE(dbi_in_transaction());
    EXPECT_EQ(shown(), two_told);
    EXPECT_STREQ(Get_module(), "op") << "the program is as it was before the telling";
    EXPECT_STREQ(Getc_appid(), "order_entry");
  }
}

TEST(ToldAfter, ShownAtOnceWithNoneOpen) {
  fixture::RunCompany company("", "told_after_at_once");
  shown().clear();
  tell_two();
  EXPECT_EQ(shown(), two_told);
  shown().clear();
  ASSERT_GE(dbi_beginx(), 0);
  dbi_abortx();
  EXPECT_TRUE(shown().empty()) << "nothing is told twice";
}

// The pop-up, unless another routine is named: in a run without a terminal
// the messages go where the pop-up sends them, the capture, in order, and
// the status code of the commit stays.
TEST(ToldAfter, ThePopUpTellsThemOnceTheCommitIsOver) {
  fixture::RunCompany company("", "told_after_pop_up", {}, "<ENTER>\n<ENTER>\n");
  ASSERT_GE(dbi_beginx(), 0);
  tell_after_transaction("told_first_message", "one", 0);
  tell_after_transaction("told_second_message", 0);
  EXPECT_EQ(company.capture().find("told_first_message"), std::string::npos) << company.capture();
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(*Geterrcode(), 0);
  const std::string told = company.capture();
  const auto first = told.find("told_first_message");
  ASSERT_NE(first, std::string::npos) << told;
  EXPECT_NE(told.find("told_second_message", first), std::string::npos) << told;
}

// A document rolled back to be run again after a question: what the
// rollback told is not told again by the runs again that meet it, each
// notice as often as it was told; what they meet anew, or more often, is
// told; a notice met only by a try rolled back stays told. Once a run again
// has ended (or with no scope), notices are told each time as ever.
TEST(ToldAfter, ARunAgainAfterAQuestionTellsNoNoticeTwice) {
  fixture::RunCompany company("", "told_after_rerun");
  setapp("op", "order_entry", 10);
  const auto tell = [](const std::vector<const char*>& keys) {
    for (const char* key : keys) tell_after_transaction_list(key, {"X"}, note_shown);
  };
  // A try: the notices it meets, whether it is rolled back to run again,
  // and what its end tells.
  struct Try {
    std::vector<const char*> met;
    bool run_again;
    std::vector<std::string> told;
  };
  const auto run_tries = [&](const std::vector<Try>& tries) {
    for (const Try& t : tries) {
      shown().clear();
      ASSERT_GE(dbi_beginx(), 0);
      tell(t.met);
      if (t.run_again) {
        told_after_run_again();
        dbi_abortx();
      } else {
        EXPECT_GE(dbi_commitx(), 0);
      }
      EXPECT_EQ(shown(), t.told);
    }
  };
  const std::string a = "op/order_entry a X", b = "op/order_entry b X", c = "op/order_entry c X";
  {
    SCOPED_TRACE("within a scope");
    const told_after_rerun_scope rerun;
    run_tries({{{"a", "b"}, true, {a, b}},
               {{"a", "c"}, true, {c}},
               {{"a", "b", "a"}, false, {a}},  // a second a: told once before
               {{"a"}, false, {a}}});          // past the runs again
    // The same notice with other texts is another notice.
    ASSERT_GE(dbi_beginx(), 0);
    tell({"a"});
    told_after_run_again();
    dbi_abortx();
    shown().clear();
    ASSERT_GE(dbi_beginx(), 0);
    tell_after_transaction_list("a", {"Y"}, note_shown);
    EXPECT_GE(dbi_commitx(), 0);
    EXPECT_EQ(shown(), std::vector<std::string>{"op/order_entry a Y"});
    // A routine kept under no key runs after the run again's end as well:
    // what it asks belongs to the try that kept it.
    for (const bool run_again : {true, false}) {
      shown().clear();
      ASSERT_GE(dbi_beginx(), 0);
      tell_after_transaction_list("", {}, note_shown);
      if (run_again) {
        told_after_run_again();
        dbi_abortx();
      } else {
        EXPECT_GE(dbi_commitx(), 0);
      }
      EXPECT_EQ(shown(), std::vector<std::string>{"op/order_entry "});
    }
  }
  {
    SCOPED_TRACE("the scope's end forgets");
    {
      const told_after_rerun_scope rerun;
      run_tries({{{"a"}, true, {a}}});
    }
    run_tries({{{"a"}, false, {a}}});
  }
  SCOPED_TRACE("no scope");
  run_tries({{{"a"}, true, {a}}, {{"a"}, false, {a}}});
}

// A notice told once (a missing rate each step of a document meets) is kept
// once by a transaction, and a run again that meets it after its rollback
// told it tells it no more.
TEST(ToldAfter, ANoticeToldOnceIsKeptOnceAndNotToldAgainByARunAgain) {
  fixture::RunCompany company("", "told_after_once");
  setapp("op", "order_entry", 10);
  const auto meet_twice = [] {
    for (int n = 0; n < 2; ++n) tell_after_transaction_list("rate", {"USD"}, note_shown, true);
  };
  const told_after_rerun_scope rerun;
  shown().clear();
  ASSERT_GE(dbi_beginx(), 0);
  meet_twice();
  told_after_run_again();
  dbi_abortx();
  EXPECT_EQ(shown(), std::vector<std::string>{"op/order_entry rate USD"});
  shown().clear();
  ASSERT_GE(dbi_beginx(), 0);
  meet_twice();
  EXPECT_GE(dbi_commitx(), 0);
  EXPECT_TRUE(shown().empty()) << shown().front();
}
