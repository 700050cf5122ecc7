/* For crash tests: preloaded into a program of the build, kills it with
 * SIGKILL just before the Nth SQLite statement that changes a table file
 * (a write, or the commit of a write transaction), so that a test can stop a
 * run at every such moment in turn. CYCLOR_KILL_AT_STEP=N names the moment;
 * CYCLOR_STEP_COUNT_FILE names a file that receives, at a normal exit, how
 * many such statements the run made. Neither set: the program runs as it is. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

typedef int (*step_fn)(sqlite3_stmt*);

static long steps_made;
static long kill_at = -1;
static int configured;

static void configure(void) {
  const char* at = getenv("CYCLOR_KILL_AT_STEP");
  if (at && *at) kill_at = atol(at);
  configured = 1;
}

static int changes_a_file(sqlite3_stmt* statement) {
  if (!sqlite3_stmt_readonly(statement)) return 1;
  const char* sql = sqlite3_sql(statement);
  if (!sql) return 0;
  while (*sql == ' ' || *sql == '\n' || *sql == '\t') ++sql;
  return strncasecmp(sql, "COMMIT", 6) == 0 || strncasecmp(sql, "END", 3) == 0 ||
         strncasecmp(sql, "RELEASE", 7) == 0;
}

int sqlite3_step(sqlite3_stmt* statement) {
  static step_fn real_step;
  if (!real_step) real_step = (step_fn)dlsym(RTLD_NEXT, "sqlite3_step");
  if (!configured) configure();
  if (changes_a_file(statement)) {
    ++steps_made;
    if (steps_made == kill_at) kill(getpid(), SIGKILL);
  }
  return real_step(statement);
}

__attribute__((destructor)) static void report_steps(void) {
  const char* path = getenv("CYCLOR_STEP_COUNT_FILE");
  if (!path || !*path) return;
  FILE* file = fopen(path, "a");
  if (!file) return;
  fprintf(file, "%ld\n", steps_made);
  fclose(file);
}
