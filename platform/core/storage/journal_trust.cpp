// Checks of a dead run's journal before its replay.
#include "platform/core/storage/journal_trust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/run/file_policy.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

namespace storage::journal {
namespace {

// Calls visit with the bytes of each row of a table file; "" once every row
// was visited (a table that does not exist has none), else what failed.
template <class Visit>
std::string each_row(const std::string& path, Visit visit) {
  int status = dbstatus::ok;
  TableFile* table = TableFile::acquire(path, status);
  if (!table) return status == dbstatus::missing ? "" : path + " cannot be read: " + TableFile::last_error();
  FoundRow row;
  for (status = table->find_end(0, false, row); status == dbstatus::ok;
       status = table->find_next(0, Direction::after, table->key_of(0, row.row.data()), row.seq, row))
    visit(row.row);
  table->release();
  return status == dbstatus::missing ? "" : path + " cannot be read: " + TableFile::last_error();
}

template <class Row>
bool copy_row(const std::string& bytes, Row& row) {
  if (bytes.size() < sizeof row) return false;
  std::memcpy(&row, bytes.data(), sizeof row);
  return true;
}

// The directories whose table files are the company's: the run's working
// directory (sysdir.m), the master and work data directories, each
// directory a system key "...DD" names (module tables, work tables, files
// sent out), and the directory of each key the table directory names. Not
// their subdirectories: another company may lie below.
class CompanyDirectories {
 public:
  // "" when sysdir.m and the table directory were read.
  std::string read() {
    std::map<std::string, std::string> keys;  // of sysdir.m, with their values
    std::string why = each_row(sysdir_path(), [&](const std::string& bytes) {
      sysdir_rec row;
      if (!copy_row(bytes, row)) return;
      const std::string key(row.key_name, strnlen(row.key_name, sizeof row.key_name));
      keys[key] = trimmed_right(std::string(row.value, strnlen(row.value, sizeof row.value)));
    });
    if (!why.empty()) return why;
    add(".");
    add(Get_mdpath());
    add(Get_wdpath());
    for (const auto& [key, value] : keys)
      if (key.size() > 2 && key.ends_with("DD")) add(value);
    return each_row(dictionary::dictionary_table_path(1), [&](const std::string& bytes) {
      dbtable_rec row;
      if (!copy_row(bytes, row)) return;
      const auto key = keys.find(dictionary::get_text(row.directory_key, sizeof row.directory_key));
      if (key != keys.end()) add(key->second);
    });
  }
  bool holds(const std::string& path) const {
    return directories_.count(std::filesystem::path(canonical(path)).parent_path().string()) != 0;
  }

 private:
  void add(const std::string& directory) {
    if (!directory.empty()) directories_.insert(canonical(rmc(directory.c_str())));
  }
  std::set<std::string> directories_;
};

// Whether the entry's images are those its change has, rows of the table.
std::string image_refusal(const Entry& e, const TableFile& table) {
  const std::size_t length = static_cast<std::size_t>(table.layout().record_length);
  const bool has_before = e.op != Op::inserted, has_after = e.op != Op::erased;
  for (bool before : {true, false}) {
    const std::size_t found = before ? e.before.size() : e.after.size();
    const std::size_t wanted = (before ? has_before : has_after) ? length : 0;
    if (found != wanted)
      return "holds a row image of " + std::to_string(found) + " bytes for " + table.path() + ", whose rows are " +
             std::to_string(length) + " bytes";
  }
  return e.seq > 0 ? "" : "names no row of " + table.path();
}

}  // namespace

std::string owner_refusal(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::string("cannot be examined: ") + std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "is not a plain file";
  if (st.st_uid == ::geteuid()) return "";
  // A company set up for several accounts: only its group's members can make
  // a file in its journal directory, and each journal gets the group.
  const file_policy::Sharing sharing = file_policy::company_sharing();
  if (sharing.shared && st.st_gid == sharing.group) return "";
  struct stat company;
  if (::stat(Get_mdpath(), &company) == 0 && st.st_uid == company.st_uid) return "";
  return "belongs to user " + std::to_string(st.st_uid) +
         ", neither the account running, nor the owner of the company directory, nor of its shared group";
}

std::string open_for_replay(const std::vector<Entry>& entries, std::vector<TableFile*>& tables) {
  tables.clear();
  CompanyDirectories company;
  std::string why = entries.empty() ? "" : company.read();
  if (!why.empty()) why = "the company's directories are not known: " + why;
  for (std::size_t i = 0; i < entries.size() && why.empty(); ++i) {
    const Entry& e = entries[i];
    const std::string entry = "entry " + std::to_string(i + 1) + " ";
    int status = dbstatus::ok;
    TableFile* table = nullptr;
    const bool ours = company.holds(e.path);
    if (ours) {
      const FailuresUnnoted unnoted;  // the journal is what failed, not the file it names
      table = TableFile::acquire(e.path, status);
    }
    if (!ours) why = entry + "names " + e.path + ", which is not a table of this company";
    else if (!table && status != dbstatus::missing) why = entry + "names " + e.path + ": " + TableFile::last_error();
    else if (table && !(why = image_refusal(e, *table)).empty()) why = entry + why;
    tables.push_back(table);
  }
  if (!why.empty()) {
    for (TableFile* table : tables)
      if (table) table->release();
    tables.clear();
  }
  return why;
}

}  // namespace storage::journal
