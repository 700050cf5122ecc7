// Company building: every row is checked and built before anything is
// written; the company's database is made in a temporary directory beside
// the target.
#include "tools/company_builder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include <sys/stat.h>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/storage/database.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_company.h"
#include "tools/company_copy.h"
#include "tools/fixture_rows.h"

namespace fs = std::filesystem;

namespace fixture {
namespace {

// Turns a parsed fixture into a finished company directory in two stages. plan() resolves each
// table to its definition, directory and record bytes, so a faulty line throws while the disk is
// still untouched. write_company() then creates the database and tables and inserts the planned
// rows. build_company() runs both, optionally hands the result to a server, and renames the
// directory into place last. The working directory and the master path belong to the whole process
// and are switched for parts of this work, so it must not run beside code that relies on them.
struct PlannedTable {
  const dictionary::TableDefinition* definition = nullptr;
  int line = 0;
  std::string directory;  // relative to the company directory; "" the company directory itself
  std::vector<std::pair<int, std::string>> rows;  // line and record bytes
};

// A data directory named by a system key: relative, inside the company.
std::string company_directory(const std::string& key, const std::string& value, int line) {
  // An empty value is refused too, since it would silently mean the company directory itself.
  fs::path p(value);
  if (value.empty() || p.is_absolute())
    throw Error(line, "system key " + key + " must name a directory inside the company (a relative path), not '" +
                          value + "'");
  // Compares whole path parts, so "a..b" is accepted, while "ce/../reg" is refused although it
  // would stay inside.
  for (const auto& part : p)
    if (part == "..") throw Error(line, "system key " + key + " may not lead out of the company ('" + value + "')");
  return p.lexically_normal().string();
}

// Keeps the fixture's table order, on which write_company() relies when it pairs tables with
// paths. The first fault throws, with the line it was found on.
std::vector<PlannedTable> plan(const Fixture& fixture) {
  std::map<std::string, const SystemKey*> keys;
  // The map points into the fixture, and a name given twice resolves to its last entry.
  for (const auto& k : fixture.system_keys) keys[k.name] = &k;
  std::vector<PlannedTable> tables;
  // Holds definitions rather than names, so two names that lead to the same definition also count
  // as one table given twice.
  std::set<const dictionary::TableDefinition*> seen;
  for (const auto& t : fixture.tables) {
    PlannedTable p;
    p.line = t.line;
    p.definition = find_definition(t.name);
    if (!p.definition) throw Error(t.line, "no table definition is registered for " + t.name);
    if (p.definition->file_number == SYSDIR_FILE_NUMBER)
      throw Error(t.line, "sysdir.m is made from the 'system' lines, not as a table");
    if (!seen.insert(p.definition).second) throw Error(t.line, "table " + t.name + " is given twice");
    const std::string& dir_key = p.definition->directory_key;
    // A definition without a directory key leaves the directory empty, which places the table in
    // the company directory itself.
    if (!dir_key.empty()) {
      auto k = keys.find(dir_key);
      if (k == keys.end())
        throw Error(t.line, "table " + t.name + " lies in the directory of system key " + dir_key +
                                ", which the fixture does not give");
      // Passes the line of the system key, not of the table, because a bad directory has to be
      // corrected there.
      p.directory = company_directory(dir_key, k->second->value, k->second->line);
    }
    for (const auto& r : t.rows) p.rows.emplace_back(r.line, build_row(*p.definition, r));
    tables.push_back(std::move(p));
  }
  return tables;
}

// The copies use the texts' own lengths, so name and value must fit their fields. The zeroed row
// fills the rest.
sysdir_rec system_row(const SystemKey& k) {
  sysdir_rec row{};
  std::memcpy(row.key_name, k.name.data(), k.name.size());
  std::memcpy(row.value, k.value.data(), k.value.size());
  return row;
}

// A table opened for the fixture's rows (an open failure names the fixture
// line), closed when it goes out of scope.
class OpenTable {
 public:
  OpenTable(const std::string& path, int line) : table_(dbi_open(path.c_str(), 2, 0, 0)) {
    // A negative handle is the failed open. The throw happens in the constructor, so callers hold
    // only tables that are open.
    if (table_.handle() < 0) throw Error(line, "cannot open " + path + ": " + dbi_error_text());
  }

  void write(const void* row, int length, int line, const std::string& table) {
    int status = dbi_write(table_.handle(), row, length, 0);
    // A duplicate key gets its own message, naming the repeated row's line, before the general
    // failure is considered.
    if (status == dbstatus::duplicate) throw Error(line, "a row of " + table + " with this key is already given");
    if (status < 0) throw Error(line, "cannot write a row of " + table + ": " + dbi_error_text());
  }

 private:
  TableHandle table_;
};

void create(const std::string& name, const std::string& path, int line) {
  if (dictionary::create_table(name, path.c_str()) != 0)
    throw Error(line, "cannot create " + path + ": " + dbi_error_text());
}

// The rows go in as one transaction, which a failure rolls back.
struct RowsTransaction {
  RowsTransaction() {
    if (dbi_beginx() != dbstatus::ok) throw Error(0, std::string("cannot begin the company's rows: ") + dbi_error_text());
  }
  ~RowsTransaction() {
    // After a successful commit there is no transaction left and this does nothing. When an
    // exception unwinds, or a failed commit leaves the transaction open, the rows are rolled back
    // here.
    if (dbi_in_transaction()) dbi_abortx();
  }
  void commit() {
    if (dbi_commitx() != dbstatus::ok) throw Error(0, std::string("cannot write the company's rows: ") + dbi_error_text());
  }
};

// The database must exist before tables are created in it, and the tables before the transaction
// that fills them.
void write_company(const Fixture& fixture, const std::vector<PlannedTable>& tables, const fs::path& dir) {
  if (storage::Database::create(dir.string()) != dbstatus::ok)
    throw Error(0, "cannot create the company database: " + storage::Database::last_error());
  const std::string sysdir = (dir / SYSDIR_TABLE).string();
  create("sysdir", sysdir, 0);
  // Runs parallel to tables: paths[i] is the file of tables[i], so both loops must keep the same
  // order.
  std::vector<std::string> paths;
  for (const auto& t : tables) {
    fs::path where = t.directory.empty() ? dir : dir / t.directory;
    std::error_code ec;
    fs::create_directories(where, ec);
    if (ec) throw Error(t.line, "cannot create the directory " + where.string() + ": " + ec.message());
    paths.push_back((where / t.definition->file).string());
    create(t.definition->name, paths.back(), t.line);
  }
  // Declared outside the scopes of the open tables, so each table is closed before the commit and,
  // on a failure, before the rollback.
  RowsTransaction rows;
  {
    OpenTable table(sysdir, 0);
    for (const auto& k : fixture.system_keys) {
      sysdir_rec row = system_row(k);
      table.write(&row, sizeof row, k.line, SYSDIR_TABLE);
    }
  }
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const PlannedTable& t = tables[i];
    OpenTable table(paths[i], t.line);
    for (const auto& [line, bytes] : t.rows)
      table.write(bytes.data(), static_cast<int>(bytes.size()), line, t.definition->file);
  }
  rows.commit();
}

// The directory a company is made in as the current one for a scope: the
// table calls take the working directory's company when it names a server,
// so one made while the process works in such a company would otherwise
// go there.
class WorkingIn {
 public:
  // The old directory is recorded before the change. If the change throws, the destructor does not
  // run and there is nothing to restore.
  explicit WorkingIn(const fs::path& dir) : before_(fs::current_path()) { fs::current_path(dir); }
  ~WorkingIn() {
    // The error code form keeps a failed return from throwing out of a destructor, which would end
    // the program during unwinding.
    std::error_code ignored;
    fs::current_path(before_, ignored);
  }
  WorkingIn(const WorkingIn&) = delete;
  WorkingIn& operator=(const WorkingIn&) = delete;

 private:
  fs::path before_;
};

void check_target(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_directory(target.parent_path(), ec))
    throw Error(0, "the directory " + target.parent_path().string() + " does not exist");
  if (!fs::exists(target, ec)) return;
  // An empty directory is acceptable because the final rename can replace it. If its contents
  // cannot be read it counts as not empty and is refused.
  if (!fs::is_directory(target, ec) || !fs::is_empty(target, ec))
    throw Refused(target.string() + " already exists and is not an empty directory: nothing changed");
}

}  // namespace

Refused::Refused(const std::string& message) : Error(0, message) {}

void move_to_server(const std::string& directory, const std::string& server, const std::string& replace_schema) {
  const fs::path dir(directory);
  // This is the process's own buffer, not a copy, so its text is saved first and written back once
  // the server copy is done.
  char* const master = Get_mdpath();
  const std::string master_before = master;
  // Equal length is refused as well, because the terminating zero needs a place.
  if (dir.string().size() >= PATH_TEXT_SIZE) throw Error(0, "the company's path is too long");
  // Collects a refusal or failure instead of throwing at once, so the master path and working
  // directory are back in place before the checks below throw.
  company_copy::Outcome out;
  {
    const WorkingIn in(dir);
    std::strcpy(master, ".");
    if (pg::Session* session = pg::Session::of(server)) out = company_copy::to_server(*session, replace_schema);
    else out.failure = pg::Session::last_error();
    // Closes the open tables while the company is still the working directory, before its database
    // is removed.
    dbi_close(-1, 0);
    std::strcpy(master, master_before.c_str());
  }
  if (out.refused) throw Refused(company_copy::refusal_text(out));
  if (!out.failure.empty()) throw Error(0, "cannot make the company on the server: " + out.failure);
  // Reached only when the server holds the copy, so a refused or failed copy leaves the local
  // database in place.
  if (!storage::Database::remove(dir.string()))
    throw Error(0, "cannot remove the company database once on the server: " + storage::Database::last_error());
  {
    std::ofstream file(dir / pg::kServerFile);
    file << server << "\n";
    // The flush brings a write error, such as a full disk, to light here instead of losing it in
    // the destructor.
    if (!file.flush()) throw Error(0, "cannot write " + (dir / pg::kServerFile).string());
  }
  ::chmod((dir / pg::kServerFile).c_str(), 0600);
}


void build_company(const Fixture& fixture, const std::string& target_text, const std::string& server,
                   const std::string& replace_schema) {
  if (target_text.empty()) throw Error(0, "no company directory given");
  if (!server.empty()) {
    if (const std::string refusal = pg::connection_refusal(server); !refusal.empty())
      throw Refused("the connection " + refusal);
  }
  // Made absolute now, because the working directory changes while the company is written.
  const fs::path target = fs::absolute(fs::path(target_text)).lexically_normal();
  // Planning and the target check both come before the temporary directory, so their errors need
  // no cleaning up.
  const std::vector<PlannedTable> tables = plan(fixture);
  check_target(target);

  // For /data/demo the pattern is /data/.demo.tmp-XXXXXX, and mkdtemp writes the chosen name into
  // this string. A sibling lies on the same file system as the target, which the rename needs.
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw Error(0, "cannot create a directory beside " + target.string() + ": " + std::strerror(errno));
  const fs::path work(pattern);
  try {
    {
      const WorkingIn in(work);
      write_company(fixture, tables, work);
    }
    // Done before the rename, so the target appears only once its tables are on the server.
    if (!server.empty()) move_to_server(work.string(), server, replace_schema);
    // The temporary directory is private; the company gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(work.c_str(), 0777 & ~mask);
    std::error_code ec;
    // Replaces an empty target in one step. The mode is already set by now: 0755 under a umask of
    // 022.
    fs::rename(work, target, ec);
    if (ec) throw Error(0, "cannot move the company into " + target.string() + ": " + ec.message());
  } catch (...) {
    // A failed clean-up is ignored so that the caller receives the original exception.
    std::error_code ignored;
    fs::remove_all(work, ignored);
    throw;
  }
}

// Gathers the unknown names in fixture order, where plan() would stop at the first.
std::vector<std::string> missing_definitions(const Fixture& fixture) {
  std::vector<std::string> missing;
  for (const auto& t : fixture.tables)
    if (!find_definition(t.name)) missing.push_back(t.name);
  return missing;
}

}  // namespace fixture
