// The order read of the runs without the order screen: which orders each
// mode takes, the refusals and their messages, and the header lock.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/other_process.h"

namespace {

using despatch_fixture::DespatchCompany;

// An order header as fixture text. The two holds are separate columns: 340 holds the order itself,
// 747 its ship note, and each has its own refusal.
std::string order_row(const char* number, const char* status, const char* hold, const char* ship) {
  return std::string("row\n  0 \"") + number + "\"\n  22 \"C1\"\n  338 \"" + status + "\"\n  340 \"" + hold +
         "\"\n  747 \"" + ship + "\"\n";
}

// Puts the number into the run, replacing the one given at start-up, and reads it through the
// gosub stack. The 99 is neither of the results expected here, so a read that never sets the
// result fails the test.
int read_order(despatch_run& run, const char* order_no) {
  run.order_no = order_no;
  int result = 99;
  run.gosub.call("ordread", [&] { result = ordread(run); });
  return result;
}

TEST(DespatchOrderRead, OrdersEachModeTakesOrRefuses) {
  const std::string orders = "table ophead.m\n" + order_row("0000000004", "4", "", "") +
                             order_row("0000000005", "5", "", "") + order_row("0000000006", "6", "", "") +
                             order_row("0000000007", "7", "", "") + order_row("0000000016", "6", "H", "") +
                             order_row("0000000026", "6", "", "H");
  // Orders 16 and 26 have status 6, which would otherwise be taken, so only their hold can refuse
  // them. Order 5 is taken in mode "N" but refused in "B", and order 99 has no row at all.
  const struct {
    const char* mode;
    const char* order;
    int result;
    const char* shown;  // the refusal's message, or none
  } cases[] = {
      {"N", "0000000004", 0, nullptr},
      {"N", "0000000005", 0, nullptr},
      {"I", "0000000006", 0, nullptr},
      {"B", "0000000006", 0, nullptr},
      {"B", "0000000005", -1, "No despatch note has been sent"},
      {"N", "0000000007", -1, "status does not allow despatch"},
      {"N", "0000000016", -1, "Order held"},
      {"N", "0000000026", -1, "ship note is held"},
      {"N", "0000000099", -1, "order cannot be found"},
  };
  for (const auto& c : cases) {
    DespatchCompany company(orders, "desp_ordread", {}, "<ENTER>\n");
    despatch_run run;
    // The number given here is not in the table, so a header found later can only come from
    // read_order.
    ASSERT_FALSE(despatch_start_up(run, c.mode, "0000000001", "").has_value());
    EXPECT_EQ(read_order(run, c.order), c.result) << c.mode << " " << c.order;
    // The error code has to agree with the returned result, for taken and refused orders alike.
    EXPECT_EQ(*Geterrcode(), c.result);
    if (c.shown) {
      EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
    }
    if (c.result == 0) {
      EXPECT_EQ(row_text(run.header.order_no), c.order);
    }
  }
}

// A taken order stays locked; another run meeting the lock is asked to wait
// and gives up with F1.
TEST(DespatchOrderRead, TakenOrderStaysLockedAndF1GivesUp) {
  DespatchCompany company("table ophead.m\n" + order_row("0000000006", "6", "", ""), "desp_ordread_lock");
  fixture::Signal taken;
  // The company and the signal are made before the fork, so both processes work on the same files
  // and share the signal.
  const pid_t child = fork();
  if (child == 0) {
    // Without this wait the child could reach the order first and take the lock itself.
    taken.wait();
    // <ENTER> answers the first notice by waiting again, and <F1> then gives up, which makes the
    // read return -1.
    company.script("<ENTER>\n<F1>\n");
    despatch_run run;
    despatch_start_up(run, "N", "0000000006", "");
    const int result = read_order(run, "0000000006");
    // A failed expectation in the child would not reach the parent's test, so the outcome travels
    // as the exit code. _exit also skips destructors, leaving the shared company to the parent.
    _exit(result == -1 && company.capture().find("in use by another user") != std::string::npos ? 0 : 1);
  }
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "N", "0000000006", "").has_value());
  ASSERT_EQ(read_order(run, "0000000006"), 0);
  // Sent only once the order has been read and locked. The parent's run stays in scope until the
  // child has ended, so the lock is still held while the child tries.
  taken.send('x');
  int status = 0;
  waitpid(child, &status, 0);
  // The exit code means something only after a normal exit, so a child ended by a signal fails
  // too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
