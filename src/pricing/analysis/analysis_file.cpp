// The analysis file of the current ledger and its rows.
#include "src/pricing/analysis/analysis_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/companies/company_paths.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/pricing/upper_calls.h"

namespace {

// Keeps one file handle for each of three ledgers and the ledger now selected, and reads and
// stores analysis rows through them. The selection is shared by the whole run: it decides which
// file later row calls use until another ledger is selected. A ledger is therefore selected, and
// its file opened or its handle adopted, before rows are stored. Reading the three codes also
// works without an open handle, through a handle opened for that read.
struct LedgerFile {
  const char* name;  // the dictionary name; the file is "<name>.m"
  int handle;
};
// Indexed by the ledger constants, so the order of the entries must follow their values; -1 means
// not open.
LedgerFile ledgers[3] = {{"nlanal", -1}, {"slanal", -1}, {"planal", -1}};
int current = analysis_nominal;

std::string directory_of(int ledger) {
  if (ledger == analysis_sales) return SLFilesDir();
  if (ledger == analysis_purchase) return PLFilesDir();
  return nl_analysis_directory();
}

std::string ledger_path(int ledger) {
  char path[PATH_TEXT_SIZE];
  evalpath(path, directory_of(ledger).c_str(), (std::string(ledgers[ledger].name) + ".m").c_str());
  return path;
}

// Opens the file of the ledger, creating it when the company has none (one
// that is there but cannot be opened keeps its failure).
int open_ledger_file(int ledger, int mode) {
  LedgerFile& file = ledgers[ledger];
  // A file already open keeps its handle, and the mode asked for is ignored.
  if (file.handle >= 0) return file.handle;
  const std::string path = ledger_path(ledger);
  // Kept apart from the ledger's handle until an open succeeds, so after a failure the ledger
  // still counts as not open and the next call tries again.
  int handle = -1;
  if (AOpen(path.c_str(), nullptr, mode, &handle, 0, 0) < 0) {
    if (*Geterrcode() != dbstatus::missing || dictionary::create_table(file.name, path.c_str()) < 0)
      return *Geterrcode();
    if (AOpen(path.c_str(), nullptr, mode, &handle, 0, 0) < 0) return *Geterrcode();
  }
  return file.handle = handle;
}

int handle() { return ledgers[current].handle; }

std::string table_name() { return std::string(ledgers[current].name) + ".m"; }

// The read of the key's row: its status.
int read_row(const char* key, int lock, analysis_row* row) {
  // The read gets its own copy of the key, and a null key becomes an empty one.
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key ? key : "");
  return ARead(handle(), 1, buffer, 1, lock, row, sizeof *row);
}

// Takes at most ten characters, so a code that fills its ten without a terminator is not read past
// its end.
void copy_code(char* out, const char* code) { std::snprintf(out, analysis_code_size, "%.10s", code ? code : ""); }

}  // namespace

int analysis_file(const char* ledger, int action, int value) {
  // Null or blank keeps the selection. Otherwise the first letter decides in either case: "S"
  // selects sales, "p" purchase, and any other letter nominal.
  if (ledger && ledger[0] != '\0' && ledger[0] != ' ') {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(ledger[0])));
    current = letter == 's' ? analysis_sales : letter == 'p' ? analysis_purchase : analysis_nominal;
  }
  // The action works on the ledger just selected. The value is the open mode when opening and the
  // handle when adopting; actions not named here return the current handle.
  switch (action) {
    case analysis_open: return open_ledger_file(current, value);
    case analysis_close:
      if (ledgers[current].handle >= 0) *Geterrcode() = dbi_close(ledgers[current].handle, 0);
      // Returns -1 whether or not the close succeeded; the close's status is left in the error
      // code.
      return ledgers[current].handle = -1;
    case analysis_adopt: return ledgers[current].handle = value;
    case analysis_ledger: return current;
    default: return handle();
  }
}

const char* analysis_key(const char* first_part, const char* second_part, int line_number) {
  static char key[analysis_key_length + 8];
  std::snprintf(key, sizeof key, "%-*.*s%-*.*s%4d", 10, 10, first_part ? first_part : "", 10, 10,
                second_part ? second_part : "", line_number);
  return key;
}

const char* nl_analysis_directory() {
  static char directory[PATH_TEXT_SIZE];
  char company[COMPANY_CODE_SIZE] = "";
  // Both calls must answer -1 for the target company's directory to be used; any other answer
  // falls back to the current nominal directory.
  if (pricing_upper_calls().nl_target_company(company, 3) == -1 &&
      CompanyDirPath(company, "NLFILESDD", directory) == -1)
    return directory;
  std::snprintf(directory, sizeof directory, "%s", NLFilesDir());
  return directory;
}

bool analysis_row_read(const char* key, int lock, analysis_row* row) { return read_row(key, lock, row) >= 0; }

int analysis_row_take(const char* key, analysis_row* row) {
  LockWait wait(std::string("analysis line ") + (key ? key : ""));
  for (;;) {
    const int status = read_row(key, 1, row);
    // Just an unattended run waits for a locked row, until the wait gives up; an attended one gets
    // the locked status at once.
    if (status != dbstatus::locked || run_attended() || !wait.again()) return status;
  }
}

bool analysis_row_store(const analysis_row* row, const char* action) {
  const char what = action ? action[0] : ' ';
  if (what == '1') return AWrite(handle(), row, sizeof *row, 0) >= 0;
  if (what == '2') return ARewrite(handle(), row, sizeof *row, 0) >= 0;
  // No row is passed to the erase: it removes the one the handle stands on, so the row must be
  // read under its lock first.
  if (what == '3') return AErase(handle()) >= 0;
  return false;
}

int analysis_codes_read(const char* key, char* code1, char* code2, char* code3) {
  analysis_row row{};
  bool found;
  if (handle() >= 0) {
    found = row_or_stop(read_row(key, 0, &row), table_name().c_str());
  } else {
    // A ledger whose file the run has not opened is read for the codes
    // alone; a company without the file has no codes for any line.
    const TableHandle file(dbi_open(ledger_path(current).c_str(), 0, 0, 0));
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%s", key ? key : "");
    found = optional_row_or_stop(ARead(file.handle(), 1, buffer, 1, 0, &row, sizeof row), file.handle(),
                                 table_name().c_str());
  }
  copy_code(code1, found ? row.code[0] : "");
  copy_code(code2, found ? row.code[1] : "");
  copy_code(code3, found ? row.code[2] : "");
  return found ? 1 : 0;
}

int analysis_codes_store(const char* key, const char* code1, const char* code2, const char* code3,
                         const char* action) {
  analysis_row row{};
  const bool found = analysis_row_read(key, 1, &row);
  // A missing row can still be added below, but any other failed read, such as a locked row,
  // stores nothing.
  if (!found && *Geterrcode() != dbstatus::missing) return 0;
  bool done = true;
  if (action && action[0] == '2') {
    // The key is copied over the start of the row, so it must have the full key length, as
    // analysis_key builds it.
    std::memcpy(&row, key, analysis_key_length);
    copy_code(row.code[0], code1);
    copy_code(row.code[1], code2);
    copy_code(row.code[2], code3);
    done = analysis_row_store(&row, found ? "2" : "1");
  } else if (action && action[0] == '3') {
    // Deleting a row that is not there counts as done.
    done = !found || analysis_row_store(&row, "3");
  }
  // The status is held across the unlock, so the caller sees how the store ended and not how the
  // unlock did.
  const int status = *Geterrcode();
  dbi_unlock(handle(), 0);
  *Geterrcode() = status;
  return done ? 1 : 0;
}
