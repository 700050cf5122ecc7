// For the end-to-end tests of whole runs on generated standard-order
// companies: starting "op:opogen" as a child process (to kill it or to run
// several at once), and the checks that every due period became exactly one
// complete order.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "tools/other_process.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

namespace recurring {

inline constexpr const char* run_date = "2025-01-31 09:30:00";

// The lines of each order made from a generated template: its stock lines
// and the service line.
inline int lines_per_order(const fixture::RecurringCompanyShape& shape = {}) { return shape.stock_lines + 1; }
inline constexpr const char* generate_keys = "1\nFEB<F9>\n";

// Starts "cyclor -d COMPANY -k KEYS op:opogen O" in the company directory,
// its output into a file of its own; the child's process id. With an end
// date only the standard orders dated up to it are due (else every one is,
// whatever its date).
inline pid_t start_generate(const std::string& company, const std::string& tag, const std::string& end_date = "") {
  const std::string keys = company + "/keys-" + tag + ".txt";
  // Multiplier, month, an empty start date, the end date.
  std::ofstream(keys) << (end_date.empty() ? std::string(generate_keys)
                                           : "1\nFEB\n<ENTER>\n" + end_date + "<F9>\n");
  const std::string output = company + "/output-" + tag + ".txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(company.c_str()) != 0) _exit(120);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("CYCLOR_NOW", run_date, 1);
    execl(CYCLOR_PROGRAM, "cyclor", "-d", company.c_str(), "-k", keys.c_str(), "op:opogen", "O",
          static_cast<char*>(nullptr));
    _exit(121);
  }
  return pid;
}

// Waits for a child; its exit status, or -signal when a signal ended it.
inline int wait_for(pid_t pid) {
  int raw = 0;
  waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
}

inline int generate(const std::string& company, const std::string& tag = "run") {
  return wait_for(start_generate(company, tag));
}

inline std::string output_of(const std::string& company, const std::string& tag = "run") {
  std::ifstream in(company + "/output-" + tag + ".txt");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using fixture::rows_of;

// The first schedule dates a monthly template dated 01/01/25 has had before
// the date it holds now: the periods that must each have one order.
inline std::vector<std::string> periods_before(const std::string& current) {
  std::vector<std::string> periods;
  for (int month = 1, year = 25; periods.size() < 240; ++month) {
    if (month > 12) month = 1, ++year;
    char date[32];
    std::snprintf(date, sizeof date, "01/%02d/%02d", month, year);
    if (current == date) break;
    periods.push_back(date);
  }
  return periods;
}

// What the company's rows say about the orders made from its templates.
struct Findings {
  int templates = 0;
  int orders = 0;        // made from the templates
  int typed_orders = 0;  // made otherwise (an operator's)
  std::vector<std::string> faults;  // empty when every period has one complete order
  long last_number = 0;             // the highest order number made
};

inline Findings examine(const fixture::TestCompany& company, int lines_per_order) {
  Findings found;
  std::map<std::string, std::string> template_dates;
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> orders_by_period;
  for (const ophead_rec& head : rows_of<ophead_rec>(company.file("op/ophead.m"))) {
    const std::string number = trimmed_right(row_text(head.order_no));
    if (head.status[0] == 'S') {
      template_dates[number] = trimmed_right(row_text(head.date_received));
    } else if (trimmed_right(row_text(head.tran_code3)).empty()) {
      ++found.typed_orders;
    } else {
      ++found.orders;
      orders_by_period[{trimmed_right(row_text(head.tran_code3)), trimmed_right(row_text(head.date_received))}].push_back(number);
      found.last_number = std::max(found.last_number, std::atol(number.c_str()));
    }
  }
  std::map<std::string, int> lines;
  for (const opdet_rec& line : rows_of<opdet_rec>(company.file("op/opdet.m")))
    ++lines[trimmed_right(std::string_view(line.order_no, sizeof line.order_no))];
  found.templates = static_cast<int>(template_dates.size());
  int expected_orders = 0;
  for (const auto& [number, date] : template_dates) {
    for (const std::string& period : periods_before(date)) {
      ++expected_orders;
      const auto made = orders_by_period.find({number, period});
      const std::size_t count = made == orders_by_period.end() ? 0 : made->second.size();
      if (count != 1) {
        found.faults.push_back(number + " " + period + ": " + std::to_string(count) + " orders");
        continue;
      }
      const int order_lines = lines[made->second[0]];
      if (order_lines != lines_per_order)
        found.faults.push_back(made->second[0] + " has " + std::to_string(order_lines) + " lines");
    }
  }
  if (expected_orders != found.orders)
    found.faults.push_back(std::to_string(found.orders) + " orders for " + std::to_string(expected_orders) +
                           " periods");
  return found;
}

// The number the series would give next must follow every number given.
inline long series_value(const fixture::TestCompany& company) {
  const int sysdir = dbi_open(company.file("sysdir.m").c_str(), 0, 0, 0);
  char value[32] = "";
  t_rdsys(sysdir, "OPLASTORD", value, 0, syskey_quiet);
  dbi_close(sysdir, 0);
  return std::atol(value);
}

// Rows of the tables the runs lock that another process still holds.
inline int rows_still_locked(const fixture::TestCompany& company) {
  return fixture::in_child([&] {
    int held = 0;
    for (const char* table : {"op/ophead.m", "sysdir.m", "st/stock.m", "sl/slcust.m"}) {
      const int handle = dbi_open(company.file(table).c_str(), 1, 0, 0);
      char key[128] = {};
      for (int st = dbi_read(handle, 4, key, 1, 0, nullptr, 0); st >= 0; st = dbi_read(handle, 2, key, 1, 0, nullptr, 0)) {
        const std::string found = key;
        if (dbi_read(handle, 1, found.c_str(), 1, 1, nullptr, 0) == -8) ++held;
        dbi_unlock(handle, 0);
        std::snprintf(key, sizeof key, "%s", found.c_str());
      }
      dbi_close(handle, 0);
    }
    return held > 100 ? 100 : held;
  });
}

}  // namespace recurring
