// Provisional protocol numbers of a run and their renumbering in one block
// from a counter system key at the end of the run.
#include "src/tax/registers/vat_protocol_numbering.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/tax/locked_reads.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "src/tax/registers/vat_register_rows.h"

namespace {

// Rows first carry provisional numbers counted 1, 2, 3 through the run, and at the end each gets
// the counter's old value advanced by its own provisional number. The list pointers, the count and
// the current document key are file-level state shared by all callers, so one run at a time can
// use them. The run list has to be stored with type 3, and the document key set with mode 0,
// before VatRunListAdd is called for a row. AssignVatProtocolNumbers comes last, when the rows and
// their list entries exist.
constexpr int register_instance = 2;
constexpr int protocol_width = 6;

// Just the pointers are kept, so a list must stay alive for as long as types 1 and 4 can hand it
// out.
LinkedList* kept_list = nullptr;
LinkedList* kept_run_list = nullptr;
int provisional_count = 0;
char current_key[vat_document_key_length + 1] = "";

// Gives the row of the key the block start advanced by its provisional
// number. A row not found is passed over; false when the row stays held by
// another user past the wait or cannot be read, for it would keep its
// provisional number.
template <class Row>
bool renumber_row(int file, char* row_key, const char* start) {
  Row row{};
  if (!FileReadLockedRetrying(file, register_instance, 1, row_key, &row)) return *Geterrcode() == dbstatus::missing;
  char number[protocol_width + 1];
  std::memcpy(number, start, sizeof number);
  const int provisional = std::atoi(std::string(row.protno, protocol_width).c_str());
  // The start is the last number used before the run: provisional 1 takes one step from it and
  // provisional 3 takes three. Text that atoi reads as 0 leaves the start itself.
  for (int i = 0; i < provisional; ++i) AdvanceAlnum(number, 1, protocol_width);
  std::memcpy(row.protno, number, protocol_width);
  const int renumbered = FileRewrite(file, register_instance, &row);
  // The status of the rewrite is saved across the unlock, which could replace it, so that the
  // check below judges the rewrite.
  const int status = *Geterrcode();
  FileUnlock(file, register_instance);
  *Geterrcode() = status;
  // A row left with its provisional number would stand in the register as a
  // wrong protocol number.
  file_written_or_stop(renumbered, FileName(file));
  return true;
}

}  // namespace

LinkedList* VatProtocolList(LinkedList* list, int type) {
  switch (type) {
    case 0: kept_list = list; return list;
    case 1: return kept_list;
    case 3: kept_run_list = list; return list;
    case 4: return kept_run_list;
    default: return list;
  }
}

int VatProtocolCount(int mode) {
  if (mode == 0) provisional_count = 0;
  if (mode == 1) ++provisional_count;
  return provisional_count;
}

const char* CurrentVatRegKey(const char* key, int mode) {
  if (mode == 0) {
    // A null key clears the kept one. The returned pointer is to the shared buffer, so its text
    // changes with the next mode 0 call.
    std::snprintf(current_key, sizeof current_key, "%s", key ? key : "");
    return current_key;
  }
  return mode == 1 ? current_key : nullptr;
}

void VatRunListCreate(LinkedList* list) {
  *list = LinkedList{};
  list->data_size = sizeof(vat_run_entry);
  list->mode = 'D';
  // With no key, entries are told apart by position alone, so several rows of one document key can
  // stand in the list.
  list->key_count = 0;
  list_create(list);
}

void VatRunListAdd(const char* row_key) {
  LinkedList* run_list = VatProtocolList(nullptr, 4);
  if (!list_created(run_list)) return;
  vat_run_entry entry{};
  // The document key is whatever mode 0 stored last; VatRegisterFlush sets it just before it
  // writes each row.
  std::snprintf(entry.document_key, sizeof entry.document_key, "%s", CurrentVatRegKey(nullptr, 1));
  std::snprintf(entry.row_key, sizeof entry.row_key, "%s", row_key);
  list_write_at_or_end(run_list, run_list->record_count + 1, &entry);
}

int AssignVatProtocolNumbers(int count, LinkedList* run_list, int sysdir_handle, const char* key_name) {
  sysdir_rec counter{};
  char key[sizeof counter.key_name] = {};
  std::strncpy(key, key_name, sizeof key - 1);
  LockWait wait(std::string("system key ") + key_name);
  int status;
  while ((status = dbi_read(sysdir_handle, readmode::exact, key, 1, lockflag::lock, &counter,
                            sizeof counter)) == dbstatus::locked &&
         wait.again()) {
  }
  // A negative status ends here, before the counter or a row has changed.
  if (status < 0) return 0;
  char start[protocol_width + 1];
  std::snprintf(start, sizeof start, "%-6.6s", counter.value);
  char advanced[protocol_width + 1];
  std::memcpy(advanced, start, sizeof advanced);
  // With a count of 3 the counter moves three steps, to the very number that the row with
  // provisional number 3 receives, so the next run starts after this block.
  for (int i = 0; i < count; ++i) AdvanceAlnum(advanced, 1, protocol_width);
  std::memcpy(counter.value, advanced, protocol_width);
  const int rewritten = dbi_rewrt(sysdir_handle, &counter, sizeof counter, 1);
  // The block is reserved and the counter free before the rows are touched, so other users do not
  // wait for the renumbering. A 0 returned from the loop below therefore comes with the counter
  // already advanced.
  dbi_unlock(sysdir_handle, 0);
  if (rewritten < 0) {
    *Geterrcode() = rewritten;
    return 0;
  }
  if (!list_created(run_list)) return -1;
  vat_run_entry entry{};
  for (int found = list_read_seq(run_list, "F", &entry); found; found = list_read_seq(run_list, "N", &entry)) {
    char row_key[121];
    std::snprintf(row_key, sizeof row_key, "%s", entry.row_key);
    const bool renumbered = UsingDA0370() ? renumber_row<cevatrg_rec>(cevatrg_file, row_key, start)
                                          : renumber_row<cevatreg_rec>(cevatreg_file, row_key, start);
    if (!renumbered) return 0;
  }
  return -1;
}
