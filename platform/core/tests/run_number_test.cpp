// The run's number in its company: no two live processes of the company
// have one, also when their process ids are the same (two process-id
// namespaces, as two machines or containers); a number held is passed over.
#include <sys/wait.h>

#include "platform/core/run/run.h"
#include "platform/core/run/run_number.h"
#include "platform/core/tests/storage_fixture.h"
#include "tools/pid_namespace.h"

namespace {

using RunNumber = StorageTest;

// Two runs that are process 1 each, at once: each reports its number and
// its process id, then waits until both have reported.
TEST_F(RunNumber, TwoRunsWithOneProcessIdGetTwoNumbers) {
  REQUIRE_PID_NAMESPACES();
  dbi_close(-1, 0);
  Pipe reports, go;
  std::vector<pid_t> runs;
  for (int r = 0; r < 2; ++r)
    runs.push_back(fixture::start_in_pid_namespace([&] {
      const int report[2] = {uniqueno(), static_cast<int>(::getpid())};
      if (::write(reports.fd[1], report, sizeof report) != sizeof report) return 1;
      return go.receive() == 'g' ? 0 : 2;
    }));
  int numbers[2] = {};
  for (int& number : numbers) {
    int report[2] = {};
    ASSERT_EQ(::read(reports.fd[0], report, sizeof report), static_cast<ssize_t>(sizeof report));
    EXPECT_EQ(report[1], 1);
    number = report[0];
  }
  for (std::size_t r = 0; r < runs.size(); ++r) go.send('g');
  for (pid_t run : runs) EXPECT_EQ(fixture::namespace_result(run), 0);
  EXPECT_GE(numbers[0], 1);
  EXPECT_LE(numbers[0], run_number_highest);
  EXPECT_NE(numbers[0], numbers[1]);
}

// A number another run holds is passed over (after the highest comes 1); it
// is free again once that run ends.
TEST_F(RunNumber, ANumberHeldElsewhereIsPassedOverUntilItsRunEnds) {
  dbi_close(-1, 0);
  Pipe taken, done;
  const pid_t holder = ::fork();
  if (holder == 0) {
    int number = 0;
    taken.send(take_run_number(run_number_highest, number) == 0 && number == run_number_highest ? 't' : 'x');
    done.receive();
    _exit(0);
  }
  ASSERT_EQ(taken.receive(), 't');
  int number = 0;
  EXPECT_EQ(take_run_number(run_number_highest, number), 0);
  EXPECT_EQ(number, 1);
  done.send('d');
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(take_run_number(run_number_highest, number), 0);
  EXPECT_EQ(number, run_number_highest);
}

// The number stays the run's at every call; a forked child takes its own.
TEST_F(RunNumber, ARunKeepsItsNumberAndAForkedChildTakesItsOwn) {
  const int number = uniqueno();
  ASSERT_NE(number, 0);
  EXPECT_EQ(uniqueno(), number);
  Pipe told;
  const pid_t child = ::fork();
  if (child == 0) {
    const int own = uniqueno();
    told.send(own != 0 && own != number ? 'o' : 's');
    _exit(0);
  }
  EXPECT_EQ(told.receive(), 'o');
  ::waitpid(child, nullptr, 0);
}

}  // namespace
