// Checks of a dead run's journal before its replay.
#include "platform/core/journal_trust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "platform/core/dictionary.h"
#include "platform/core/dictionary_rows.h"
#include "platform/core/paths.h"
#include "platform/core/storage_failure.h"
#include "platform/core/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

namespace storage::journal {
namespace {

// The table files of the company: the path each row of its table directory
// gives (its directory key's data directory, its file name).
class CompanyTables {
 public:
  // "" when the table directory was read (a company without one has no tables).
  std::string read() {
    // Without a table directory paths_ stays empty, so holds refuses every path although the read
    // itself succeeded.
    int status = dbstatus::ok;
    TableFile* directory = TableFile::acquire(dictionary::dictionary_table_path(1), status);
    if (!directory) return status == dbstatus::missing ? "" : "its table directory cannot be read: " + TableFile::last_error();
    FoundRow row;
    // Walks index 0 from one end, each step continuing from the key and row number of the row just
    // read. The walk ends on missing, its normal end; another status means a partial list and is
    // reported.
    for (status = directory->find_end(0, false, row); status == dbstatus::ok;
         status = directory->find_next(0, Direction::after, directory->key_of(0, row.row.data()), row.seq, row))
      add(row.row);
    directory->release();
    return status == dbstatus::missing ? "" : "its table directory cannot be read: " + TableFile::last_error();
  }
  // Both sides go through canonical, so two spellings of one path compare equal.
  bool holds(const std::string& path) const { return paths_.count(canonical(path)) != 0; }

 private:
  void add(const std::string& bytes) {
    dbtable_rec row;
    std::memcpy(&row, bytes.data(), sizeof row);
    const std::string key = dictionary::get_text(row.directory_key, sizeof row.directory_key);
    const std::string file = dictionary::get_text(row.file, sizeof row.file);
    // A row without a directory key has its file in the master data directory itself.
    const std::string directory = key.empty() ? std::string(Get_mdpath()) : system_directory(key.c_str());
    if (directory.empty() || file.empty()) return;  // names no file of this company
    paths_.insert(canonical(table_path((directory + "/" + file).c_str())));
  }
  std::set<std::string> paths_;
};

std::size_t image_length(const Entry& e, bool before) {
  return before ? e.before.size() : e.after.size();
}

// Whether the entry's images are those its change has, rows of the table.
std::string image_refusal(const Entry& e, const TableFile& table) {
  const std::size_t length = static_cast<std::size_t>(table.layout().record_length);
  const bool has_before = e.op != Op::inserted, has_after = e.op != Op::erased;
  for (bool before : {true, false}) {
    // An insert has no before-image and an erase no after-image. With rows of 80 bytes, an insert
    // must hold 0 and 80 bytes, an update 80 and 80, an erase 80 and 0.
    const std::size_t wanted = (before ? has_before : has_after) ? length : 0;
    if (image_length(e, before) != wanted)
      return "holds a row image of " + std::to_string(image_length(e, before)) + " bytes for " + table.path() +
             ", whose rows are " + std::to_string(length) + " bytes";
  }
  return e.seq > 0 ? "" : "names no row of " + table.path();
}

}  // namespace

// Empty accepts the file; otherwise the text completes a sentence about it. The open descriptor is
// examined, not a path, so the answer holds even if the name moves to another file.
std::string owner_refusal(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::string("cannot be examined: ") + std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "is not a plain file";
  if (st.st_uid == ::geteuid()) return "";
  struct stat company;
  if (::stat(Get_mdpath(), &company) == 0 && st.st_uid == company.st_uid) return "";
  return "belongs to user " + std::to_string(st.st_uid) +
         ", neither the account running nor the owner of the company directory";
}

// On success tables matches entries by index, with null for a table that is missing, and the
// caller must release the others: a table named by three entries is acquired three times. On
// refusal all are released and the list is empty.
std::string open_for_replay(const std::vector<Entry>& entries, std::vector<TableFile*>& tables) {
  tables.clear();
  CompanyTables company;
  std::string why = entries.empty() ? "" : company.read();
  for (std::size_t i = 0; i < entries.size() && why.empty(); ++i) {
    const Entry& e = entries[i];
    const std::string entry = "entry " + std::to_string(i + 1) + " ";
    int status = dbstatus::ok;
    TableFile* table = nullptr;
    // Looked up before acquire, so a path outside the company's tables is not opened.
    const bool ours = company.holds(e.path);
    if (ours) {
      const FailuresUnnoted unnoted;  // the journal is what failed, not the file it names
      table = TableFile::acquire(e.path, status);
    }
    if (!ours) why = entry + "names " + e.path + ", which is not a table of this company";
    else if (!table && status != dbstatus::missing) why = entry + "names " + e.path + ": " + TableFile::last_error();
    else if (table && !(why = image_refusal(e, *table)).empty()) why = entry + why;
    // Added even when refused, so that the release below reaches this table too.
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
