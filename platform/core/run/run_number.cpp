// The run's number in its company: a run lock on the number, taken at the
// first call and held by the process until it ends (a run let go to the
// background takes it over).
#include "platform/core/run/run_number.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/table_places.h"
#include "platform/globals/status.h"
#include "platform/globals/status_kept.h"

namespace {

struct RunNumber {
  std::string company;  // the store it was taken in: the master data directory and the working directory
  int number = 0;
};

RunNumber& held_number() {
  static RunNumber held;
  return held;
}

std::string lock_name(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "run number %05d", number);
  return name;
}

// The store a run lock is taken in: the master data directory's database,
// or the server that the working directory's company names.
std::string company_of_run() {
  std::error_code error;
  return storage::master_directory() + '\n' + std::filesystem::current_path(error).string();
}

// At the run's end the number is let go with the rest the run holds, so
// that the company's database closes as the run's last table does.
void let_number_go() {
  RunNumber& held = held_number();
  if (held.number) dbi_run_unlock(lock_name(held.number).c_str());
  held = RunNumber{};
}

int random_start() {
  std::random_device device;
  return static_cast<int>(device() % run_number_highest) + 1;
}

}  // namespace

int take_run_number(int start, int& number) {
  number = 0;
  if (start < 1 || start > run_number_highest) start = 1;
  for (int tried = 0; tried < run_number_highest; ++tried) {
    const int candidate = (start - 1 + tried) % run_number_highest + 1;
    const int status = dbi_run_lock(lock_name(candidate).c_str(), 1);
    if (status == dbstatus::ok) {
      number = candidate;
      return dbstatus::ok;
    }
    if (status != dbstatus::table_held) return status;
  }
  return dbstatus::table_held;
}

int company_run_number(int& number) {
  RunNumber& held = held_number();
  const std::string company = company_of_run();
  // Still the process's: a forked child holds none of its parent's run
  // locks, unless it goes on with the parent's run (taken over).
  if (held.number && held.company == company && dbi_run_lock_held(lock_name(held.number).c_str())) {
    number = held.number;
    return dbstatus::ok;
  }
  // A process moved to another company (a test's next company) lets the
  // number of the last go.
  let_number_go();
  const int status = take_run_number(random_start(), number);
  if (status != dbstatus::ok) return status;
  held = {company, number};
  onfinish_release(let_number_go);
  return status;
}

int uniqueno() {
  const StatusKept kept;
  int number = 0;
  (void)company_run_number(number);  // 0 when none: no table can be made then either
  return number;
}
