// The access families of the resource-ledger tables, the extension forms of
// timesheet headers and resource transactions, and the journal
// cross-reference routines.
#include "src/tables/projects/resource_tables.h"

#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/tables/projects/resource_rows.h"

// Gives the plain resource-ledger tables their access routines, one macro expansion per file
// number, with no extension selected, so calls pass straight to table_family. Two further tables
// are described by DatedTable constants and go through the dated_ helpers for delete, read,
// rewrite and write. Those helpers ask with_extension first, which both answers the feature
// question and selects the extension, and then take the plain or the extension form of the row
// routine. Handle, findkey and unlock of these two tables still use table_family, with the same
// file number.
DEFINE_TABLE_FAMILY(rlad, 347, none)
DEFINE_TABLE_FAMILY(rlav, 349, none)
DEFINE_TABLE_FAMILY(rlda, 348, none)
DEFINE_TABLE_FAMILY(rldv, 350, none)
DEFINE_TABLE_FAMILY(rlcl, 400, none)
DEFINE_TABLE_FAMILY(rlcp, 401, none)
DEFINE_TABLE_FAMILY(rldp, 394, none)
DEFINE_TABLE_FAMILY(rlfq, 402, none)
DEFINE_TABLE_FAMILY(rlfp, 403, none)
DEFINE_TABLE_FAMILY(rlid, 405, none)
DEFINE_TABLE_FAMILY(rlig, 404, none)
DEFINE_TABLE_FAMILY(rllc, 395, none)
DEFINE_TABLE_FAMILY(rlri, 321, none)
DEFINE_TABLE_FAMILY(rlrr, 322, none)
DEFINE_TABLE_FAMILY(rlra, 396, none)
DEFINE_TABLE_FAMILY(rlrs, 323, none)
DEFINE_TABLE_FAMILY(rlrg, 324, none)
DEFINE_TABLE_FAMILY(rlrt, 325, none)
DEFINE_TABLE_FAMILY(rltd, 326, none)
DEFINE_TABLE_FAMILY(rlar, 388, none)
DEFINE_TABLE_FAMILY(rlun, 328, none)
DEFINE_TABLE_FAMILY(rlrp, 369, none)
DEFINE_TABLE_FAMILY(rlpp, 370, none)
DEFINE_TABLE_FAMILY(rlgr, 371, none)
DEFINE_TABLE_FAMILY(rlgp, 372, none)
DEFINE_TABLE_FAMILY(rltr, 373, none)
DEFINE_TABLE_FAMILY(rltp, 374, none)
DEFINE_TABLE_FAMILY(rlcr, 375, none)
DEFINE_TABLE_FAMILY(rlcs, 376, none)
DEFINE_TABLE_FAMILY(rlbj, 377, none)
DEFINE_TABLE_FAMILY(rlbg, 378, none)
DEFINE_TABLE_FAMILY(rlbt, 379, none)
DEFINE_TABLE_FAMILY(rlbc, 380, none)
DEFINE_TABLE_FAMILY(rlsm, 666, none)
DEFINE_TABLE_FAMILY(rlup, 668, none)
DEFINE_TABLE_FAMILY(rlur, 667, none)

int rljx_delete(int instance) { return table_family::remove(rljx_file, instance); }
int rljx_findkey(char* key, int instance, char mode, int key_no) {
  return table_family::findkey(rljx_file, key, instance, mode, key_no);
}
int rljx_read(void* record, int lock, int instance, char mode, int key_no, char* key) {
  // The none setting means that FileRead is reached without any extension being selected first.
  return table_family::read(rljx_file, TableExtensions::none, record, lock, instance, mode, key_no, key);
}

namespace {

// A table whose effective-date extension goes with the row under DA0789.
struct DatedTable {
  int file;
  // Selected together with file by with_extension; the plain calls do not use it.
  int extension;
  // Goes with resource_x_size to the extension read, rewrite and write, which receive a length for
  // both buffers; delete passes neither.
  unsigned row_size;
};
// The size is taken from the row type, so a change to rlth_rec carries through to the extension
// calls.
constexpr DatedTable timesheets{rlth_file, rltshx_file, sizeof(rlth_rec)};
constexpr DatedTable transactions{rlta_file, rltax_file, sizeof(rlta_rec)};

// A true result means the extension has already been selected for the row call that follows; false
// means nothing was selected. Call it once, directly before that row call, and not as a mere test
// of the feature.
bool with_extension(const DatedTable& table) {
  if (!UsingDA0789()) return false;
  FXSelect(table.file, table.extension);
  return true;
}

// The key matters only under the feature: the plain delete works from the file and instance alone
// and drops it.
int dated_delete(const DatedTable& table, int instance, const char* key) {
  if (!with_extension(table)) return FileDelete(table.file, instance);
  return FileDeletex(table.file, instance, FileHandle(table.file, instance), key, -1);
}

int dated_read(const DatedTable& table, void* record, int lock, int instance, char mode, int key_no, char* key,
               void* xstruct) {
  // The row routines take the mode as text, so 'D' is passed as the two bytes 'D' and zero.
  const char letter[2] = {mode, '\0'};
  if (!with_extension(table)) return FileRead(table.file, instance, letter, key_no, key, lock, record, 0);
  // Both tables share one extension size, so xstruct needs resource_x_size bytes whichever table
  // is read, while the record length comes from the table's own constant.
  return FileReadx(table.file, instance, FileHandle(table.file, instance), letter, key_no, key, lock, record,
                   xstruct, 0, table.row_size, resource_x_size);
}

// Without the feature xstruct is ignored and the row alone is rewritten, so callers can pass the
// same arguments in both cases.
int dated_rewrite(const DatedTable& table, void* record, int instance, void* xstruct) {
  if (!with_extension(table)) return FileRewrite(table.file, instance, record);
  return FileRewritex(table.file, instance, FileHandle(table.file, instance), record, xstruct, nullptr,
                      table.row_size, resource_x_size);
}

// The write flag reaches the row routine in both forms; only the extension record and the two
// sizes depend on the feature.
int dated_write(const DatedTable& table, void* record, int instance, int write_flag, void* xstruct) {
  if (!with_extension(table)) return FileWrite(table.file, instance, record, write_flag);
  return FileWritex(table.file, instance, FileHandle(table.file, instance), record, xstruct, write_flag,
                    table.row_size, resource_x_size);
}

}  // namespace

// The second argument is a DatedTable constant, not a file number as in DEFINE_TABLE_FAMILY. The
// signatures must stay in step with DECLARE_DATED_TABLE in the header.
#define DEFINE_DATED_TABLE(name, table)                                                                    \
  int name##_handle(int kind, int instance) { return table_family::handle(table.file, kind, instance); }  \
  int name##_findkey(char* key, int instance, char mode, int key_no) {                                    \
    return table_family::findkey(table.file, key, instance, mode, key_no);                                \
  }                                                                                                        \
  int name##_unlock(int instance) { return table_family::unlock(table.file, instance); }                  \
  int name##_delete(int instance, const char* key) { return dated_delete(table, instance, key); }         \
  int name##_read(void* record, int lock, int instance, char mode, int key_no, char* key, void* xstruct) { \
    return dated_read(table, record, lock, instance, mode, key_no, key, xstruct);                          \
  }                                                                                                        \
  int name##_rewrite(void* record, int instance, void* xstruct) {                                          \
    return dated_rewrite(table, record, instance, xstruct);                                                \
  }                                                                                                        \
  int name##_write(void* record, int instance, int write_flag, void* xstruct) {                            \
    return dated_write(table, record, instance, write_flag, xstruct);                                      \
  }

// For example, rlth_read becomes dated_read(timesheets, ...), while rlth_unlock becomes
// table_family::unlock with timesheets.file.
DEFINE_DATED_TABLE(rlth, timesheets)
DEFINE_DATED_TABLE(rlta, transactions)
#undef DEFINE_DATED_TABLE
