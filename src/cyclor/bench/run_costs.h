// For the benchmarks of whole runs: what a run or a floor cost (wall and CPU
// seconds) and the SQLite statements a run said it ran.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace run_costs {

// The SQLite statements a run said it ran (CYCLOR_COUNT_STATEMENTS), or -1.
inline double statements_of(const std::string& output) {
  const std::string mark = "sqlite statements: ";
  const std::size_t at = output.rfind(mark);
  return at == std::string::npos ? -1 : std::strtod(output.c_str() + at + mark.size(), nullptr);
}

// User and system seconds of this process (RUSAGE_SELF) or of the children
// waited for so far (RUSAGE_CHILDREN).
inline double cpu_seconds(int who) {
  rusage use{};
  getrusage(who, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

struct Cost {
  double wall = 0, cpu = 0;
};

// Times work: its wall seconds, and the CPU seconds of this process
// (RUSAGE_SELF, a floor run here) or of the children it waited for
// (RUSAGE_CHILDREN, a program it ran).
template <class Work>
Cost timed(int who, Work&& work) {
  const double cpu_start = cpu_seconds(who);
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(), cpu_seconds(who) - cpu_start};
}

}  // namespace run_costs
