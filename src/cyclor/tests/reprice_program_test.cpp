// The reprice run end to end: the real program on a company made for the
// test, F9 on the empty range form.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/cyclor/tests/reprice_company.h"
#include "tools/other_process.h"
#include "tools/pricing_fixture.h"

namespace {

using pricing_fixture::Company;

// The company of the tests: VAT code S at 20 %, customer C1, standard order
// SO1 (band A) with a product line at 50 and a comment line, SO2 without a
// band, and price list A with P1 at 60.
void build_company(Company& company) {
  company.build();
  company.add_vat_code("S", 20);
  company.add_customer("C1", "");
  reprice_company::add_template(company, "SO1", "A");
  company.add_line(reprice_company::product_line("SO1", 1));
  company.add_line(reprice_company::comment_line("SO1", 2));
  reprice_company::add_template(company, "SO2", "");
  company.add_line(reprice_company::product_line("SO2", 1));
  reprice_company::add_list_price(company, "A", "P1", "", 60);
}

// Runs "op:recreprice" in the company directory with F9 on the range form.
ProgramRun run_reprice(const std::string& directory) { return run_cyclor(directory, "op:recreprice", "<F9>\n"); }

opdet_rec read_line(Company& company, const char* order_no, int lineno) {
  opdet_rec line{};
  const int handle = dbi_open(company.path_of("opdet").c_str(), 0, 0, 0);
  EXPECT_GE(handle, 0);
  const std::string key = opdet_key(order_no, lineno);
  EXPECT_GE(dbi_read(handle, readmode::exact, key.c_str(), 1, lockflag::none, &line, sizeof line), 0) << key;
  dbi_close(handle, 0);
  return line;
}

}  // namespace

TEST(RepriceProgram, RepricesTheTemplatesLinesAndCountsThem) {
  Company company("reprice-program");
  build_company(company);
  const opdet_rec comment_before = read_line(company, "SO1", 2);
  const opdet_rec unpriced_before = read_line(company, "SO2", 1);

  const ProgramRun run = run_reprice(std::filesystem::current_path().string());
  ASSERT_EQ(run.status, 0) << run.capture;
  EXPECT_EQ(reprice_company::updated_field(run.capture), "     1") << run.capture;
  EXPECT_EQ(run.capture.find("%%"), std::string::npos) << "a message key without its text\n" << run.capture;

  const opdet_rec line = read_line(company, "SO1", 1);
  EXPECT_DOUBLE_EQ(line.list_price, 60);
  EXPECT_DOUBLE_EQ(line.net_price, 60);
  EXPECT_DOUBLE_EQ(line.unit_list_price, 60);
  EXPECT_DOUBLE_EQ(line.unit_net_price, 60);
  EXPECT_DOUBLE_EQ(line.search_list_price, 60);
  EXPECT_DOUBLE_EQ(line.search_net_price, 60);
  EXPECT_DOUBLE_EQ(line.value, 100.00);
  EXPECT_DOUBLE_EQ(line.vat_amount, 20.00);
  EXPECT_DOUBLE_EQ(line.vat_rate, 20);
  EXPECT_DOUBLE_EQ(line.margin, 40.00000);

  const opdet_rec comment_after = read_line(company, "SO1", 2);
  EXPECT_EQ(std::memcmp(&comment_before, &comment_after, sizeof comment_after), 0);
  const opdet_rec unpriced_after = read_line(company, "SO2", 1);
  EXPECT_EQ(std::memcmp(&unpriced_before, &unpriced_after, sizeof unpriced_after), 0);
}

TEST(RepriceProgram, ASecondRunChangesNothing) {
  Company company("reprice-again");
  build_company(company);
  ASSERT_EQ(run_reprice(std::filesystem::current_path().string()).status, 0);
  const opdet_rec first = read_line(company, "SO1", 1);

  const ProgramRun again = run_reprice(std::filesystem::current_path().string());
  ASSERT_EQ(again.status, 0) << again.capture;
  EXPECT_EQ(reprice_company::updated_field(again.capture), "     0") << again.capture;
  const opdet_rec second = read_line(company, "SO1", 1);
  EXPECT_EQ(std::memcmp(&first, &second, sizeof second), 0);
}

// The run starts at the start order itself, the first template of the
// table included, or at the first one after a start that is not there.
TEST(RepriceProgram, TheRunStartsAtTheStartOrder) {
  struct Case {
    const char* start;
    bool repriced[3];  // SO0, SO1, SO2
  };
  const Case cases[] = {
      {"SO1", {false, true, true}},
      {"SO0", {true, true, true}},
      {"SO15", {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const std::string name = std::string("reprice-start-") + c.start;
    Company company(name.c_str());
    company.build();
    company.add_vat_code("S", 20);
    company.add_customer("C1", "");
    const char* const orders[3] = {"SO0", "SO1", "SO2"};
    for (const char* order : orders) {
      reprice_company::add_template(company, order, "A");
      company.add_line(reprice_company::product_line(order, 1));
    }
    reprice_company::add_list_price(company, "A", "P1", "", 60);

    const ProgramRun run =
        run_cyclor(std::filesystem::current_path().string(), "op:recreprice", std::string(c.start) + "<F9>\n");
    ASSERT_EQ(run.status, 0) << run.capture;
    for (int n = 0; n < 3; ++n)
      EXPECT_DOUBLE_EQ(read_line(company, orders[n], 1).list_price, c.repriced[n] ? 60 : 50) << orders[n];
  }
}

// Another user holds line 1 of SO1 with a change of its own (5 ordered)
// while the run reprices it: the run waits for the line and prices it as
// the other user left it, or, once its wait has passed its bound, leaves it
// and says so; the run ends as it always does.
TEST(RepriceProgram, ALineAnotherUserHoldsIsWaitedFor) {
  struct Case {
    const char* name;
    const char* wait_bound;  // CYCLOR_LOCKWAIT
    bool commits;            // the other user commits after about a second; else it rolls back after the run
    const char* keys;        // the pop-up of a line left is answered
    const char* updated;
    double quantity, list_price;
  };
  const Case cases[] = {
      {"waited for", "20", true, "<F9>\n", "     1", 5, 60},
      {"past the bound", "0.3", false, "<F9>\n<ENTER>\n", "     0", 2, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company((std::string("reprice-held-") + c.wait_bound).c_str());
    build_company(company);
    const std::string path = company.path_of("opdet");
    fixture::Signal held, finished;
    const pid_t pid = fork();
    if (pid == 0) {
      const int handle = dbi_open(path.c_str(), 2, 0, 0);
      char key[32] = {};
      std::snprintf(key, sizeof key, "%s", opdet_key("SO1", 1).c_str());
      opdet_rec line{};
      if (handle < 0 || dbi_beginx() < 0 ||
          dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &line, sizeof line) < 0)
        _exit(1);
      line.unit_qty_ordered = line.qty_ordered = 5;
      if (dbi_rewrt(handle, &line, sizeof line, 0) < 0) _exit(2);
      held.send('h');
      if (!c.commits) {
        finished.wait();
        dbi_abortx();
        _exit(0);
      }
      usleep(1000 * 1000);
      _exit(dbi_commitx() < 0 ? 3 : 0);
    }
    ASSERT_EQ(held.wait(), 'h');
    const ProgramRun run = run_cyclor(std::filesystem::current_path().string(), "op:recreprice", c.keys,
                                      std::string("CYCLOR_LOCKWAIT=") + c.wait_bound);
    finished.send('f');
    int exit_status = -1;
    waitpid(pid, &exit_status, 0);
    EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0) << exit_status;
    EXPECT_EQ(run.status, 0) << run.capture;
    EXPECT_EQ(reprice_company::updated_field(run.capture), c.updated) << run.capture;
    EXPECT_EQ(run.capture.find("Standard order SO1 line 1 is in use by another user: left as it was") !=
                  std::string::npos,
              !c.commits)
        << run.capture;
    const opdet_rec line = read_line(company, "SO1", 1);
    EXPECT_DOUBLE_EQ(line.unit_qty_ordered, c.quantity);
    EXPECT_DOUBLE_EQ(line.list_price, c.list_price);
    EXPECT_DOUBLE_EQ(line.unit_net_price, c.list_price);
  }
}
