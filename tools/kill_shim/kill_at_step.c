/* For crash tests: preloaded into a program of the build, kills it with
 * SIGKILL just before the Nth statement that changes a table (a write, or the
 * commit of a write transaction): of SQLite on a table file, or of libpq on a
 * company's PostgreSQL server (an insert, rewrite or erase of a row, a
 * COMMIT), so that a test can stop a run at every such moment in turn. CYCLOR_KILL_AT_STEP=N names the moment;
 * CYCLOR_STEP_COUNT_FILE names a file that receives, at a normal exit, how
 * many such statements the run made. Neither set: the program runs as it is. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

/* The server's statements, declared here so that the shim needs no libpq
 * headers: the prepared row changes are named ".../insert", ".../update...",
 * ".../erase" (platform/pg/pg_table.cpp); COMMIT is a plain statement. Each
 * is run alone (PQexec...) or sent with others in one exchange
 * (PQsendQuery...). */
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
typedef PGresult* (*exec_prepared_fn)(PGconn*, const char*, int, const char* const*, const int*, const int*, int);
typedef PGresult* (*exec_params_fn)(PGconn*, const char*, int, const unsigned int*, const char* const*, const int*,
                                    const int*, int);

static void count_server_change(void) {
  if (!configured) configure();
  ++steps_made;
  if (steps_made == kill_at) kill(getpid(), SIGKILL);
}

static int changes_a_row(const char* name) {
  const char* what = name ? strrchr(name, '/') : NULL;
  return what && (strncmp(what, "/insert", 7) == 0 || strncmp(what, "/update", 7) == 0 ||
                  strncmp(what, "/erase", 6) == 0);
}

PGresult* PQexecPrepared(PGconn* conn, const char* name, int count, const char* const* values, const int* lengths,
                         const int* formats, int result_format) {
  static exec_prepared_fn real_exec;
  if (!real_exec) real_exec = (exec_prepared_fn)dlsym(RTLD_NEXT, "PQexecPrepared");
  if (changes_a_row(name)) count_server_change();
  return real_exec(conn, name, count, values, lengths, formats, result_format);
}

PGresult* PQexecParams(PGconn* conn, const char* command, int count, const unsigned int* types,
                       const char* const* values, const int* lengths, const int* formats, int result_format) {
  static exec_params_fn real_exec;
  if (!real_exec) real_exec = (exec_params_fn)dlsym(RTLD_NEXT, "PQexecParams");
  if (command && strncasecmp(command, "COMMIT", 6) == 0) count_server_change();
  return real_exec(conn, command, count, types, values, lengths, formats, result_format);
}

typedef int (*send_prepared_fn)(PGconn*, const char*, int, const char* const*, const int*, const int*, int);
typedef int (*send_params_fn)(PGconn*, const char*, int, const unsigned int*, const char* const*, const int*,
                              const int*, int);

int PQsendQueryPrepared(PGconn* conn, const char* name, int count, const char* const* values, const int* lengths,
                        const int* formats, int result_format) {
  static send_prepared_fn real_send;
  if (!real_send) real_send = (send_prepared_fn)dlsym(RTLD_NEXT, "PQsendQueryPrepared");
  if (changes_a_row(name)) count_server_change();
  return real_send(conn, name, count, values, lengths, formats, result_format);
}

int PQsendQueryParams(PGconn* conn, const char* command, int count, const unsigned int* types,
                      const char* const* values, const int* lengths, const int* formats, int result_format) {
  static send_params_fn real_send;
  if (!real_send) real_send = (send_params_fn)dlsym(RTLD_NEXT, "PQsendQueryParams");
  if (command && strncasecmp(command, "COMMIT", 6) == 0) count_server_change();
  return real_send(conn, command, count, types, values, lengths, formats, result_format);
}

__attribute__((destructor)) static void report_steps(void) {
  const char* path = getenv("CYCLOR_STEP_COUNT_FILE");
  if (!path || !*path) return;
  FILE* file = fopen(path, "a");
  if (!file) return;
  fprintf(file, "%ld\n", steps_made);
  fclose(file);
}
