// The access families of the nominal-ledger tables and the journal families
// over the native and SQL journal layouts.
#include "src/tables/nominal/nominal_tables.h"

#include "platform/globals/globals.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/read_modes.h"

// Gives the nominal-ledger tables their access routines: the plain tables get theirs from the
// family macro, while the two journal tables get only their handles from a macro and go through
// the journal layouts for the rest. A journal call turns file and instance into a handle, runs the
// matching nljrn_ routine and then reduces the status code to 1 or 0. Reads check the mode letter
// first and use its number to pick the routine.
DEFINE_TABLE_FAMILY(nlcode, 241, none)
DEFINE_TABLE_FAMILY(nltran, 242, none)
DEFINE_TABLE_FAMILY(nlmast, 244, none)
DEFINE_TABLE_FAMILY(nlacc, 245, none)
DEFINE_TABLE_FAMILY(nlcost, 246, none)
DEFINE_TABLE_FAMILY(nljreg, 247, none)
DEFINE_TABLE_FAMILY(nlintco, 248, none)
DEFINE_TABLE_FAMILY(nlforc, 292, none)
DEFINE_TABLE_HANDLES(nljrn, nljrn_file)
DEFINE_TABLE_HANDLES(nljaud, nljaud_file)

namespace {

using JournalRead = int (*)(int handle, char* key, int key_no, int lock, void* record);
using JournalReadx = int (*)(int handle, char* key, int key_no, int lock, void* record, void* xstruct);

// By platform mode number: D 1, N 2, P 3, F 4, L 5.
constexpr JournalRead journal_reads[] = {nullptr, nljrn_AReadKeyD, nljrn_AReadKeyN, nljrn_AReadKeyP,
                                         nljrn_AReadKeyF, nljrn_AReadKeyL};
// Slot 0 is only a filler that lets the mode number serve as index; callers return on number 0
// before they look here.
constexpr JournalReadx journal_readxs[] = {nullptr, nljrn_AReadxKeyD, nljrn_AReadxKeyN, nljrn_AReadxKeyP,
                                           nljrn_AReadxKeyF, nljrn_AReadxKeyL};

// Reads the shared status code, so it must directly follow the access call. A status above 0 still
// counts as success.
int succeeded() { return *Geterrcode() >= 0 ? 1 : 0; }

int journal_read(int file, void* record, int lock, int instance, char mode, int key_no, char* key) {
  const int number = checked_read_mode(mode);
  // A refused letter ends the call before a handle is fetched or the record touched.
  if (number == 0) return 0;
  // The file number only picks the handle; the nljrn_ routines serve both journal tables.
  journal_reads[number](FileHandle(file, instance), key, key_no, lock, record);
  return succeeded();
}

int journal_findkey(int file, char* key, int instance, char mode, int key_no) {
  // A full native row is needed even though only the key matters, because a native table reads
  // straight into it.
  nljrn_rec scratch;
  return journal_read(file, &scratch, 0, instance, mode, key_no, key);
}

}  // namespace

int nljrn_read(void* record, int lock, int instance, char mode, int key_no, char* key) {
  return journal_read(nljrn_file, record, lock, instance, mode, key_no, key);
}

int nljrn_readx(void* record, void* xstruct, int lock, int instance, char mode, int key_no, char* key) {
  const int number = checked_read_mode(mode);
  if (number == 0) return 0;
  // Passing a null xstruct here ends in a plain read, since layout_read chooses by that pointer.
  journal_readxs[number](FileHandle(nljrn_file, instance), key, key_no, lock, record, xstruct);
  return succeeded();
}

int nljrn_findkey(char* key, int instance, char mode, int key_no) {
  return journal_findkey(nljrn_file, key, instance, mode, key_no);
}

int nljrn_rewrite(void* record, int instance) {
  nljrn_ARewrite(FileHandle(nljrn_file, instance), record);
  return succeeded();
}

int nljrn_rewritex(void* record, void* xstruct, int instance) {
  nljrn_ARewritex(FileHandle(nljrn_file, instance), record, xstruct);
  return succeeded();
}

int nljrn_write(void* record, int instance) {
  nljrn_AWrite(FileHandle(nljrn_file, instance), record);
  return succeeded();
}

int nljrn_writex(void* record, void* xstruct, int instance) {
  nljrn_AWritex(FileHandle(nljrn_file, instance), record, xstruct);
  return succeeded();
}

int nljrn_deletex(int instance, const char* key) {
  // A false answer from FileDeletex gives 0 whatever the status code holds; after a true one the
  // status still decides.
  return FileDeletex(nljrn_file, instance, FileHandle(nljrn_file, instance), key, -1) ? succeeded() : 0;
}

int nljaud_read(void* record, int lock, int instance, char mode, int key_no, char* key) {
  return journal_read(nljaud_file, record, lock, instance, mode, key_no, key);
}

int nljaud_findkey(char* key, int instance, char mode, int key_no) {
  return journal_findkey(nljaud_file, key, instance, mode, key_no);
}

int nljaud_rewrite(void* record, int instance) {
  // The audit row has the journal layout, and without an extension record the rewrite goes by the
  // handle, so the nljrn_ routine changes nljaud.m here.
  nljrn_ARewrite(FileHandle(nljaud_file, instance), record);
  return succeeded();
}

int nljaud_write(void* record, int instance) {
  nljrn_AWrite(FileHandle(nljaud_file, instance), record);
  return succeeded();
}
