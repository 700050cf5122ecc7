// The background run: the command's process hands the terminal back and
// ends; a copy of it goes on, detached.
#include "platform/screen/release.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/core/output/printlog.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"

namespace {

// The terminal streams of the run that goes on read and write nothing.
void release_streams_to_null() {
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) return;
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) (void)::dup2(null, stream);
  if (null > STDERR_FILENO) ::close(null);
}

}  // namespace

int release() {
  // Nothing buffered so far may be written twice (once by each process);
  // the storage layer commits its open SQLite transactions at the fork.
  std::fflush(nullptr);
  *Get_bkgflag() = 1;
  // Every table is closed first: a database connection must not cross the
  // fork. A copy of one would share the parent's view of the file's shared
  // memory and locks, which end with the parent, and another process then
  // remaking that memory would pull it from under the run (a bus error).
  dbi_close(-1, 0);
  const pid_t child = ::fork();
  if (child < 0) {
    screen_leave(false);
    return -1;
  }
  if (child > 0) {
    // The command's own process: the screen as it stands is the last one
    // shown (and captured); its tables, locks and finish routines now belong
    // to the run that goes on, so it leaves without running them.
    screen_leave(false);
    ::_exit(0);
  }
  (void)::setsid();
  release_streams_to_null();
  screen_leave(true);
  // The run locks the command held (its number in the company, a batch, a
  // planning lock) are the run's: taken again as the command lets go. One
  // another run took meanwhile is said in the run's log.
  if (dbi_run_locks_take_over() != 0) printlog(dbi_error_text(), nullptr);
  return 0;
}
