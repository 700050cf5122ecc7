// Changing the charge repository table: deleting an entity's rows, storing a
// repository list in its place or beside it, deleting by list, marking rows
// inactive and copying rows to another entity. Writes and deletes go through
// instance 2.
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/engine_support.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int repository_store_write_instance = 2;
constexpr int copy_read_instance = 1;

// A failure of a repository change: logged, and shown to an operator
// present, with the key of the row concerned on a second line.
void repository_store_report(const char* text, const char* key = nullptr) {
  printlog(text, key ? key : "", 0);
  cg_tell_operator(text, key);
}

// The first stored row of the prefix, read with lock: 1 when it belongs to
// the entity, 0 when there is none, -1 when it is held by another user, the
// table failed or the entity's rows kept going (reported) while another user
// deleted them. The row that follows the entity's last one belongs to
// another entity, maybe to another user's document: it is read without lock.
int lock_first_of(int active, const char* charge_class, const char* qualifier, const char* entity_key,
                  cgrepos_rec* row) {
  const auto not_had = [] {
    if (!cg_read_failed()) return 0;
    if (*Geterrcode() != dbstatus::locked) cg_report_failed_read(cgrepos_file);
    return -1;
  };
  // A row deleted by another user between the two reads is looked for again.
  constexpr int tries = 5;
  for (int attempt = 0; attempt < tries; ++attempt) {
    char key[121] = {};
    std::strncpy(key, CGRepKey(active, charge_class, qualifier, entity_key, ""), sizeof key - 1);
    cgrepos_rec next;
    if (!(FileFindKey(cgrepos_file, repository_store_write_instance, "D", 1, key) || !cg_read_failed()) ||
        !FileRead(cgrepos_file, repository_store_write_instance, "N", 1, key, 0, &next, 0))
      return not_had();
    if (CGRepMatch(active, charge_class, qualifier, entity_key, next.repos_key1) != 0) return 0;
    char own[121] = {};
    std::memcpy(own, next.repos_key1, sizeof next.repos_key1 - 1);
    if (FileRead(cgrepos_file, repository_store_write_instance, "D", 1, own, 1, row, 0)) return 1;
    if (cg_read_failed()) return not_had();
  }
  // Every row found was gone by its lock: the entity is in another user's
  // hands, and what the caller stores would not stand beside theirs.
  repository_store_report("Charge repository rows deleted by another user - Try again",
                          CGRepKey(active, charge_class, qualifier, entity_key, ""));
  *Geterrcode() = dbstatus::error;
  return -1;
}

// Deletes the entity's rows of each class, keeping a copy of each when asked.
// The number deleted, or -1 when a row could not be had or deleted (the rest
// stay).
int delete_entity_rows(int active, LinkedList* classes, const char* qualifier, const char* entity_key,
                       std::vector<cgrepos_rec>* deleted) {
  int count = 0;
  char charge_class[5];
  for (int first = 1; CGNextClass(classes, charge_class, &first);) {
    cgrepos_rec row;
    int found;
    while ((found = lock_first_of(active, charge_class, qualifier, entity_key, &row)) == 1) {
      if (!FileDelete(cgrepos_file, repository_store_write_instance)) return -1;
      if (deleted) deleted->push_back(row);
      ++count;
    }
    if (found < 0) return -1;
  }
  return count;
}

// Reads the stored row of the key with lock and deletes it.
bool delete_stored(const char* key_text) {
  char key[121] = {};
  std::strncpy(key, key_text, sizeof key - 1);
  cgrepos_rec stored;
  return FileRead(cgrepos_file, repository_store_write_instance, "D", 1, key, 1, &stored, 0) &&
         FileDelete(cgrepos_file, repository_store_write_instance);
}

// The changes of one store, which stand or fall together: a transaction of
// their own when none is open; inside the caller's transaction they are
// undone row by row, and a transaction that cannot be put right is marked
// failed so that it cannot commit half.
class StoreSavepoint {
 public:
  StoreSavepoint() {
    const int status = *Geterrcode();
    own_ = dbi_beginx() >= 0;
    *Geterrcode() = status;
  }
  std::vector<cgrepos_rec> deleted;
  std::vector<std::string> written;

  // A commit that fails has rolled its transaction back.
  bool commit() {
    if (!own_) return true;
    ended_ = true;
    return dbi_commitx() >= 0;
  }
  void roll_back() {
    if (ended_) return;
    const int status = *Geterrcode();
    if (own_) {
      dbi_abortx();
    } else {
      bool restored = true;
      for (const std::string& key : written) restored = delete_stored(key.c_str()) && restored;
      for (const cgrepos_rec& row : deleted) restored = FileWrite(cgrepos_file, repository_store_write_instance, &row, 0) && restored;
      if (!restored) dbi_failx("the charge repository could not be restored");
    }
    *Geterrcode() = status;
  }

 private:
  bool own_ = false;
  bool ended_ = false;
};

}  // namespace

int CGRepDeleteMaster(int active, LinkedList* classes, const char* qualifier, const char* entity_key) {
  return delete_entity_rows(active, classes, qualifier, entity_key, nullptr);
}

int CGRepDeleteFromMasterUsingList(LinkedList* list, int clear) {
  int deleted = 0;
  bool missing = false;
  cgrepos_rec row;
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &row); mode = "N") {
    if (delete_stored(row.repos_key1)) {
      ++deleted;
    } else {
      missing = true;
      repository_store_report("CGRepDeleteFromMasterUsingList - Read failed", row.repos_key1);
    }
  }
  if (clear) list_clear(list);
  return missing ? -1 : deleted;
}

int CGRepCopyToMaster(LinkedList* list, int active, LinkedList* classes, const char* qualifier,
                      const char* entity_key, int clear) {
  StoreSavepoint savepoint;
  bool failed = delete_entity_rows(active, classes, qualifier, entity_key, &savepoint.deleted) < 0;
  std::string previous;
  int sequence = 0;
  cgrepos_rec row{};
  for (const char* mode = "F"; !failed && list_read(list, mode, 0, nullptr, &row); mode = "N") {
    const std::string prefix(row.repos_key1, cg_repos_prefix_length);
    sequence = prefix == previous ? sequence + 1 : 1;
    std::memcpy(row.repos_key1 + cg_repos_prefix_length, CGRepSequenceText(sequence), 5);
    failed = !FileWrite(cgrepos_file, repository_store_write_instance, &row, 0);
    if (!failed) savepoint.written.emplace_back(row.repos_key1);
    previous = prefix;
  }
  failed = failed || !savepoint.commit();
  if (failed) {
    savepoint.roll_back();
    repository_store_report("CGRepCopyToMaster - Write failed", row.repos_key1);
  }
  if (clear) list_clear(list);
  return failed ? -1 : static_cast<int>(savepoint.written.size());
}

int CGRepAddToMaster(LinkedList* list, int clear) {
  StoreSavepoint savepoint;
  std::string previous;
  int sequence = 0;
  bool failed = false;
  cgrepos_rec row{};
  for (const char* mode = "F"; !failed && list_read(list, mode, 0, nullptr, &row); mode = "N") {
    const std::string prefix(row.repos_key1, cg_repos_prefix_length);
    sequence = prefix == previous ? sequence + 1 : CGRepNextSequence(row.repos_key1, repository_store_write_instance);
    if (sequence < 1 || sequence > cg_repos_last_sequence) {
      failed = true;
      break;
    }
    std::memcpy(row.repos_key1 + cg_repos_prefix_length, CGRepSequenceText(sequence), 5);
    failed = !FileWrite(cgrepos_file, repository_store_write_instance, &row, 0);
    if (!failed) savepoint.written.emplace_back(row.repos_key1);
    previous = prefix;
  }
  failed = failed || !savepoint.commit();
  if (failed) {
    savepoint.roll_back();
    repository_store_report("CGRepAddToMaster - Write failed", row.repos_key1);
  }
  if (clear) list_clear(list);
  return failed ? -1 : static_cast<int>(savepoint.written.size());
}

// The rows deleted and written together; -1 when the deletion or the adding
// failed (a sum would let one failure pass as a count).
int CGRepReplaceMaster(LinkedList* to_delete, LinkedList* to_add, int clear_deleted, int clear_added) {
  const int deleted = CGRepDeleteFromMasterUsingList(to_delete, clear_deleted);
  const int added = CGRepAddToMaster(to_add, clear_added);
  return deleted < 0 || added < 0 ? -1 : deleted + added;
}

// Each active row of the entity turned into an inactive one, all of them or
// none: a duplicate inactive key, an active row that cannot be had or
// deleted, or a failed table stops the marking and undoes it.
int CGRepMarkMasterInactive(LinkedList* classes, const char* qualifier, const char* entity_key) {
  StoreSavepoint savepoint;
  int marked = 0;
  bool failed = false;
  char charge_class[5];
  for (int first_class = 1; !failed && CGNextClass(classes, charge_class, &first_class);) {
    cgrepos_rec row;
    for (int first = 1; CGRepReadNext(repository_store_write_instance, 'Y', charge_class, qualifier, entity_key, &row, &first);
         first = 1) {
      const cgrepos_rec active = row;
      row.repos_key1[0] = 'N';
      if (!FileWrite(cgrepos_file, repository_store_write_instance, &row, 0)) {
        repository_store_report("CGRepMarkMasterInactive Duplicate Key - Break Out", row.repos_key1);
        failed = true;
        break;
      }
      savepoint.written.emplace_back(row.repos_key1);
      if (!delete_stored(active.repos_key1)) {
        repository_store_report("CGRepMarkMasterInactive - Delete failed", active.repos_key1);
        failed = true;
        break;
      }
      savepoint.deleted.push_back(active);
      ++marked;
    }
    failed = failed || cg_read_failed();
  }
  failed = failed || !savepoint.commit();
  if (failed) {
    savepoint.roll_back();
    return -1;
  }
  return marked;
}

// The entity's rows copied to another entity, all of them or none: a
// duplicate key or a failed table stops the copy and undoes it.
int CGRepCopyMaster(int active, LinkedList* classes, const char* qualifier, const char* entity_key,
                    const char* new_qualifier, const char* new_entity_key) {
  StoreSavepoint savepoint;
  bool failed = false;
  char charge_class[5];
  for (int first_class = 1; !failed && CGNextClass(classes, charge_class, &first_class);) {
    cgrepos_rec row;
    for (int first = 1; CGRepReadNext(copy_read_instance, active, charge_class, qualifier, entity_key, &row, &first);) {
      // The copy keeps the row's own flag (the same as the argument unless
      // that asked for any).
      const char* key = CGRepKey(row.repos_key1[0], charge_class, new_qualifier, new_entity_key,
                                 CGExtractRepSequence(row.repos_key1, cgrepos_file));
      if (std::strcmp(key, row.repos_key1) == 0) {
        repository_store_report("Same Keys!");
        continue;
      }
      cgrepos_rec copy = row;
      std::memcpy(copy.repos_key1, key, sizeof copy.repos_key1);
      if (!FileWrite(cgrepos_file, repository_store_write_instance, &copy, 0)) {
        repository_store_report("CGRepCopyMaster Duplicate Key - Break Out", copy.repos_key1);
        failed = true;
        break;
      }
      savepoint.written.emplace_back(copy.repos_key1);
    }
    failed = failed || cg_read_failed();
  }
  failed = failed || !savepoint.commit();
  if (failed) {
    savepoint.roll_back();
    return -1;
  }
  return static_cast<int>(savepoint.written.size());
}
