// For the tests of one company run from two machines at once: each machine
// is a process-id namespace of its own (its processes have the same ids as
// the other's), with a company directory and a work directory of its own
// where the store allows. On each, at once: an order load ("cyclor
// op:opogen", process 2 there) and, in process 1, the invoice run's batch
// and work tables and a cash-book batch, held until both machines have
// taken theirs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_tables.h"
#include "tools/other_process.h"
#include "tools/pid_namespace.h"
#include "tools/recurring_runs.h"

namespace several_machines {

inline constexpr int kTemplates = 40;
inline constexpr const char* kInvoiceBatch = "SB0001";
inline constexpr const char* kCashBookBatch = "00000005";

// What a machine took, told to the test while it holds it.
struct Taken {
  int process = 0;          // of the machine's process 1, in its namespace
  int load_process = 0;     // of its order load, in its namespace
  int number = 0;           // its run number in the company
  int invoice_batch = 0;    // 1 when it holds the invoice batch
  int work_table = 0;       // 1 when its invoice work table was made
  int cash_book_batch = 0;  // 1 when it holds the cash-book batch
  char work_path[256] = "";
};

struct Machine {
  std::string company;    // its company directory
  std::string work;       // its work directory
  std::string tag;
};

// Process 1 of a machine: starts the load, takes what it takes, tells the
// test, waits for its word, gives everything back; the load's status.
inline int run_machine(const Machine& machine, fixture::Signal& go, int told) {
  if (chdir(machine.company.c_str()) != 0) return 101;
  std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", machine.company.c_str());
  std::snprintf(Get_wdpath(), PATH_TEXT_SIZE, "%s", machine.work.c_str());
  const pid_t load = recurring::start_generate(machine.company, machine.tag);
  std::string error;
  const std::string keys = machine.work + "/keys.txt";
  FILE* script = std::fopen(keys.c_str(), "w");
  std::fputs("<ENTER>\n<ENTER>\n<ENTER>\n", script);
  std::fclose(script);
  if (!screen_start({keys, machine.work + "/capture.txt"}, error)) return 102;
  Taken taken;
  taken.process = static_cast<int>(::getpid());
  taken.load_process = static_cast<int>(load);
  taken.number = uniqueno();
  auto batch_run = std::make_unique<invoice_run>();
  std::snprintf(batch_run->batch_name, sizeof batch_run->batch_name, "%s", kInvoiceBatch);
  batch_run->work_dir = machine.work + "/";
  taken.invoice_batch = invoice_run_take_batch(*batch_run) == 0 ? 1 : 0;
  auto work_run = std::make_unique<invoice_run>();
  work_run->work_dir = machine.work + "/";
  taken.work_table = invoice_run_create_work_tables(*work_run) == 0 ? 1 : 0;
  std::snprintf(taken.work_path, sizeof taken.work_path, "%s", work_run->work_path.c_str());
  taken.cash_book_batch = batch_lock(kCashBookBatch, 'P');
  if (::write(told, &taken, sizeof taken) != static_cast<ssize_t>(sizeof taken)) return 103;
  go.wait();
  invoice_run_remove_work_tables(*work_run);
  invoice_run_remove_work_tables(*batch_run);
  if (taken.cash_book_batch) batch_unlock(kCashBookBatch);
  return recurring::wait_for(load);
}

// Runs the machines at once on the company and checks what they did: two
// run numbers, one holder of each batch, a work table each, and together
// every due period's order exactly once, complete.
inline void expect_machines_share_nothing(const fixture::TestCompany& company, const std::vector<Machine>& machines) {
  dbi_close(-1, 0);
  fixture::Signal go;
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  std::vector<pid_t> started;
  for (const Machine& machine : machines)
    started.push_back(fixture::start_in_pid_namespace([&] { return run_machine(machine, go, told[1]); }));
  std::vector<Taken> taken(machines.size());
  for (Taken& t : taken)
    ASSERT_EQ(::read(told[0], &t, sizeof t), static_cast<ssize_t>(sizeof t)) << "a machine did not start";
  ::close(told[0]);
  ::close(told[1]);
  for (std::size_t m = 0; m < machines.size(); ++m) go.send('g');
  for (std::size_t m = 0; m < machines.size(); ++m)
    EXPECT_EQ(fixture::namespace_result(started[m]), 0) << recurring::output_of(machines[m].company, machines[m].tag);

  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].process, 1);
  EXPECT_EQ(taken[1].process, 1);
  EXPECT_EQ(taken[0].load_process, taken[1].load_process);  // the same ids on both machines
  EXPECT_NE(taken[0].number, 0);
  EXPECT_NE(taken[0].number, taken[1].number);
  EXPECT_EQ(taken[0].invoice_batch + taken[1].invoice_batch, 1);
  EXPECT_EQ(taken[0].cash_book_batch + taken[1].cash_book_batch, 1);
  EXPECT_EQ(taken[0].work_table + taken[1].work_table, 2);
  EXPECT_STRNE(taken[0].work_path, taken[1].work_path);

  fixture::InCompany inside(company);
  const recurring::Findings found = recurring::examine(company, recurring::lines_per_order());
  EXPECT_TRUE(found.faults.empty()) << found.faults.size() << " faults, first: "
                                    << (found.faults.empty() ? "" : found.faults[0]);
  EXPECT_EQ(found.orders, kTemplates);
  EXPECT_EQ(recurring::rows_still_locked(company), 0);
  EXPECT_EQ(batch_marker_status(kCashBookBatch), ' ');  // given back
}

}  // namespace several_machines
