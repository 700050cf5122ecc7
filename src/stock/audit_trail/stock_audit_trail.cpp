// The stock audit trail in either of its layouts: one table of whole rows,
// or (system key "STAUDITNT" "CONVERTED") a header table and a supplement
// table, hidden from callers behind one access routine.
#include "src/stock/audit_trail/stock_audit_trail.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/history/stock_audit_settings.h"

namespace {

// Offers one set of operations on the stock audit trail over two storage layouts. StockAuditAccess
// checks the operation and passes it to split_access or single_access, as STAuditNTConverted
// tells. In the split layout a row is cut at stock_audit_header_size, and both parts carry the
// same audit key; the header is dealt with first, and the supplement only when that went well.
// PrepareSplitStockAudit creates the two tables and then sets the system key that switches
// layouts. OpenStockAudit opens the table whose handle the operations work on.
constexpr int supplement_instance = 2;
constexpr int lookup_instance = 1;
constexpr int supplement_size = static_cast<int>(sizeof(stkauds_rec));

// The three tables share one shape and differ only in file number, names and length. The audit key
// at offset 0 is the one field described; the rest of a row is moved as plain bytes.
dictionary::TableDefinition audit_table(int file, const char* name, const char* table, const char* description,
                                        int length) {
  return {file, name, table, "STFILESDD", description, 'S', length,
          {{"audit_key", 1, 0, stock_audit_key_length}}, {{std::string(name) + "_key", {"audit_key"}, true}}, {}};
}

const dictionary::Registration stkaud_definition(
    audit_table(stkaud_file, "st_audit_trail", "stkaud.m", "Stock audit trail", stock_audit_row_size));
const dictionary::Registration stkaudh_definition(audit_table(
    stkaudh_file, "st_audit_trail_h", "stkaudh.m", "Stock audit trail headers", stock_audit_header_size));
const dictionary::Registration stkauds_definition(
    audit_table(stkauds_file, "st_audit_trail_s", "stkauds.m", "Stock audit trail supplements", supplement_size));

// A row split into its header and supplement.
struct SplitRow {
  char header[stock_audit_header_size] = {};
  stkauds_rec supplement{};
};

// The header takes the first stock_audit_header_size bytes and the supplement the bytes that
// follow, so row must hold a whole row. The key is in the header already and is copied into the
// supplement, where it is the only link between the two.
SplitRow split(const void* row) {
  SplitRow parts;
  const char* bytes = static_cast<const char*>(row);
  std::memcpy(parts.header, bytes, stock_audit_header_size);
  std::memcpy(parts.supplement.supplement, bytes + stock_audit_header_size, sizeof parts.supplement.supplement);
  // The key in the row may run straight into the next field, so strnlen stops the copy at the
  // width of the key field less its terminator.
  std::snprintf(parts.supplement.key, sizeof parts.supplement.key, "%s",
                std::string(bytes, strnlen(bytes, sizeof parts.supplement.key - 1)).c_str());
  return parts;
}

// Joins a yes-or-no answer with the code in *Geterrcode(). After a success a negative code counts
// as left over and becomes 0; after a failure a code that is not negative becomes dbstatus::error,
// so that a failure is not taken for a success.
int status_of(int ok) { return ok ? (*Geterrcode() < 0 ? 0 : *Geterrcode()) : (*Geterrcode() < 0 ? *Geterrcode() : dbstatus::error); }

// A header changed without its supplement must not stay: the caller's
// transaction is marked failed, so that its commit rolls both back.
int supplement_done(int status) {
  if (status < 0) dbi_failx("stock audit supplement not stored");
  return status;
}

int supplement_handle() { return FileHandle(stkauds_file, supplement_instance); }

// The single layout: the whole row in stkaud.m.
int single_access(int operation, int handle, char* key, int lock, void* row, void* extension) {
  using namespace stock_audit_op;
  const unsigned size = stock_audit_row_size, x_size = stock_audit_extension_size;
  // The extension has to be selected before the operation that carries it; the erase makes its own
  // selection below.
  if (extension && operation != erase_x) FXSelect(stkaud_file, -1);
  // The plain operations answer with a status themselves, while those with an extension answer yes
  // or no and go through status_of.
  switch (operation) {
    case write_x:
      return status_of(FileWritex(stkaud_file, lookup_instance, handle, row, extension, 0, size, x_size));
    case write:
      return AWrite(handle, row, stock_audit_row_size, 0);
    case read_x:
      return status_of(FileReadx(stkaud_file, lookup_instance, handle, "D", 1, key, lock, row, extension, 0, size, x_size));
    case read:
      return ARead(handle, readmode::exact, key, 1, lock, row, stock_audit_row_size);
    case read_next:
      return ARead(handle, readmode::next, key, 1, lock, row, stock_audit_row_size);
    case read_next_x:
      return status_of(FileReadx(stkaud_file, lookup_instance, handle, "N", 1, key, lock, row, extension, 0, size, x_size));
    case rewrite:
      return ARewrite(handle, row, stock_audit_row_size, 0);
    case rewrite_x:
      return status_of(FileRewritex(stkaud_file, lookup_instance, handle, row, extension, key, size, x_size));
    case read_previous_x:
      return status_of(FileReadx(stkaud_file, lookup_instance, handle, "P", 1, key, lock, row, extension, 0, size, x_size));
    // This branch is the erase, but it also takes an operation that has no case of its own. A new
    // operation therefore needs a case here and in split_access, or it would delete a row.
    default:
      FXSelect(stkaud_file, stkaudt_file);
      return status_of(FileDeletex(stkaud_file, lookup_instance, handle, key, 1));
  }
}

// Reads the supplement of the header just read, whose key the key buffer
// holds; fills the row when found. The status.
int read_supplement(const char* key, const char* header, void* row) {
  // key may be the start of a header, where other data follows the key directly, so the copy stops
  // at the key's length.
  char supplement_key[121];
  std::snprintf(supplement_key, sizeof supplement_key, "%.*s", stock_audit_key_length, key);
  stkauds_rec supplement{};
  const int status = ARead(supplement_handle(), readmode::exact, supplement_key, 1, lockflag::none, &supplement,
                           supplement_size);
  // The caller's row is filled only when both parts have been read; without a supplement it stays
  // as it was.
  if (status < 0) return status;
  char* bytes = static_cast<char*>(row);
  std::memcpy(bytes, header, stock_audit_header_size);
  std::memcpy(bytes + stock_audit_header_size, supplement.supplement, sizeof supplement.supplement);
  return status;
}

// The split layout: the header in stkaudh.m, the rest in stkauds.m.
int split_access(int operation, int handle, char* key, int lock, void* row, void* extension) {
  using namespace stock_audit_op;
  const unsigned size = stock_audit_header_size, x_size = stock_audit_extension_size;
  const int supplement = supplement_handle();
  if (extension && operation != erase_x) FXSelect(stkaudh_file, -1);
  SplitRow parts;
  switch (operation) {
    case write_x:
    case write: {
      parts = split(row);
      const bool header_written =
          operation == write_x ? FileWritex(stkaudh_file, lookup_instance, handle, parts.header, extension, 0, size,
                                            x_size) == 1
                               : AWrite(handle, parts.header, stock_audit_header_size, 0) >= 0;
      // Without a header no supplement is written, so none is left without its header. The
      // transaction is not marked failed here, as nothing has been stored yet.
      if (!header_written) return status_of(0);
      return supplement_done(AWrite(supplement, &parts.supplement, supplement_size, 0));
    }
    case rewrite:
    case rewrite_x: {
      parts = split(row);
      const bool header_written =
          operation == rewrite_x
              ? FileRewritex(stkaudh_file, lookup_instance, handle, parts.header, extension, key, size, x_size) == 1
              : ARewrite(handle, parts.header, stock_audit_header_size, 0) >= 0;
      if (!header_written) return status_of(0);
      char supplement_key[121];
      std::snprintf(supplement_key, sizeof supplement_key, "%.*s", stock_audit_key_length, parts.header);
      stkauds_rec stored{};
      // The stored supplement is read under a lock before it is rewritten, and its content is not
      // used. A supplement that is not there counts as a failure; it is not written anew, because
      // the header has already been changed.
      const int found = ARead(supplement, readmode::exact, supplement_key, 1, lockflag::lock, &stored, supplement_size);
      if (found < 0) return supplement_done(found);
      return supplement_done(ARewrite(supplement, &parts.supplement, supplement_size, 0));
    }
    case read:
    case read_next: {
      const int status = ARead(handle, operation == read ? readmode::exact : readmode::next, key, 1, lock,
                               parts.header, stock_audit_header_size);
      if (status < 0) return status;
      // After a read of the next row the key buffer must hold the key found, not the one the
      // search started from, or the supplement of another row would be joined to this header.
      return read_supplement(key, parts.header, row);
    }
    case read_x:
    case read_next_x:
    case read_previous_x: {
      const char* mode = operation == read_x ? "D" : operation == read_next_x ? "N" : "P";
      if (!FileReadx(stkaudh_file, lookup_instance, handle, mode, 1, key, lock, parts.header, extension, 0, size,
                     x_size))
        return status_of(0);
      // Here the key is taken from the header just read, so it does not matter what the key buffer
      // holds after a step forward or back.
      return read_supplement(parts.header, parts.header, row);
    }
    default: {
      FXSelect(stkaudh_file, stkaudt_file);
      if (!FileDeletex(stkaudh_file, lookup_instance, handle, key, 1)) return status_of(0);
      // AErase is given no key, so it depends on where the supplement's handle stands: the row to
      // erase must be the one last read through this routine.
      return supplement_done(AErase(supplement));
    }
  }
}

}  // namespace

// row is a whole row in both layouts, so callers need not know which is in use. The handle must
// belong to the layout in force at the time of the call: stkaudh.m when converted, else stkaud.m.
int StockAuditAccess(int operation, int handle, char* key, int lock, void* row, void* extension) {
  if (operation < stock_audit_op::write_x || operation > stock_audit_op::erase_x)
    aborterr(fmsg("invalid_audit_type", 0));
  const int status = STAuditNTConverted() ? split_access(operation, handle, key, lock, row, extension)
                                           : single_access(operation, handle, key, lock, row, extension);
  *Geterrcode() = status;
  return status;
}

// Answers 1 when the layout was switched, 0 when it already was and -1 on a failure. The system
// key is written last, so a run that fails while creating the tables leaves the old layout in
// force and can be repeated. Rows of stkaud.m are not moved here.
int PrepareSplitStockAudit(const char* directory) {
  if (STAuditNTConverted()) return 0;
  const struct {
    const char* file;
    const char* name;
    int length;
  } tables[] = {{"stkaudh.m", "st_audit_trail_h", stock_audit_header_size},
                {"stkauds.m", "st_audit_trail_s", supplement_size}};
  for (const auto& table : tables) {
    char path[4200];
    evalpath(path, directory, table.file);
    // A table already there keeps its rows.
    if (PathTable(path, 0).handle() >= 0) continue;
    if (dbi_gencreate(path, table.name, 0, table.length, 0, 0, 0, stock_audit_key_length, 0, 0) < 0) return -1;
  }
  // The key is stored as the system reads keys: zero-filled, its value
  // without trailing blanks.
  sysdir_rec row{};
  std::snprintf(row.key_name, sizeof row.key_name, "%s", "STAUDITNT");
  std::snprintf(row.value, sizeof row.value, "%s", "CONVERTED");
  std::snprintf(row.text, sizeof row.text, "%-50.50s", fmsg("audit_key_desc", 0));
  PathTable sysdir(std::string(FilePrefix(SYSDIR_FILE_NUMBER)) + "sysdir.m", 2);
  if (sysdir.handle() < 0) return -1;
  char key[121] = "STAUDITNT";
  sysdir_rec stored{};
  const int found = ARead(sysdir.handle(), readmode::exact, key, 1, lockflag::lock, &stored, sizeof stored);
  // A missing key is the usual case and leads to a new row. After another failure it is unknown
  // whether the key is there, so neither a write nor a rewrite is tried.
  if (found < 0 && found != dbstatus::missing) return -1;
  const int written = found >= 0 ? ARewrite(sysdir.handle(), &row, sizeof row, 0) : AWrite(sysdir.handle(), &row, sizeof row, 0);
  return written < 0 ? -1 : 1;
}

// Answers the handle, or the negative status when the table does not open. In the split layout
// this is the header table only; split_access gets the supplement's handle itself.
int OpenStockAudit(const char* directory, int mode) {
  char path[4200];
  evalpath(path, directory, STAuditNTConverted() ? "stkaudhm" : "stkaudm");
  int handle = -1;
  const int status = AOpen(path, nullptr, mode, &handle, 0, 0);
  return status < 0 ? status : handle;
}
