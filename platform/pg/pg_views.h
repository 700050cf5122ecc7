// The process's views of its company's tables on the server: the company's
// session (when its directory names a server) and one shared view per
// table, as the table files have one per file.
#pragma once

#include <functional>
#include <string>

#include "platform/pg/pg_session.h"
#include "platform/pg/pg_table.h"

namespace pg {

// The session of the company the run works in (its working directory):
// 0 with null when the company's tables are table files, 0 with the session,
// or -9 when the company names a server that cannot be used (its file
// refused, the server unreachable: the reason in Session::last_error(),
// kept as the run's storage failure).
int company_session(Session*& session);

// For the copy tool: the company's tables are read as table files even
// though its directory names a server.
void read_table_files(bool files);

// The process's shared view of a server table under a table path (named by
// table_name_of): made on first use, released by its last user. Status 0,
// -2 no such table, -1 a path that names no table there, or the failure.
Table* acquire(Session& session, const std::string& path, int& status);
void retain(Table* table);  // one user more of a view acquired
void release(Table* table);
// Whether the process has a view of the table open (it cannot be dropped).
bool is_open(const Session& session, const std::string& path);

// Runs steps on a server table on a session of the process's own beside
// the company's, in a transaction that commits at once, outside the run
// transaction (a counter, as a table file's counter commits at once); the
// steps of all processes on one table take turns. 0, or the first failure.
int apart(Session& company, const std::string& name, const std::function<int(storage::TableRows&)>& steps);

// In a forked child: the parent's views are left to it, never used or closed,
// and its sessions too (Session::forget_inherited).
void forget_inherited();

}  // namespace pg
