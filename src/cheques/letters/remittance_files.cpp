// Remittance files of the three data directories: one remembered file each,
// its rows by print class and letter number, and the print class of a
// letter amount by the amount breaks.
#include "src/cheques/letters/remittance_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/row_wait.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Spans the fields in front of remit_code: 2 + 10 + 1 + 1 = 14 bytes, so it must move with the
// layout of remit_rec. key_of fills only the first twelve.
constexpr int remit_key_length = 14;

// What is remembered of one directory's file. A handle of -1 means closed, and every row function
// below works on this handle, so remit_file has to open or adopt a file first.
struct remit_family {
  explicit remit_family(const char* key) : directory_key(key) {}
  const char* directory_key;
  int handle = -1;
  std::string path;
};

remit_family& family(remit_dir dir) {
  // Indexed by the value of remit_dir, so the order here must match that enumeration. Being
  // static, the handles outlive the call.
  static remit_family families[] = {remit_family("OPFILESDD"), remit_family("RBFILESDD"), remit_family("SBFILESDD")};
  return families[static_cast<int>(dir)];
}

std::string path_of(remit_dir dir, const char* name) {
  char path[512];
  evalpath(path, SysKeyValue(family(dir).directory_key, "10"), name);
  return path;
}

// The caller's buffer must hold 121 bytes. The precisions keep the read inside fields that need no
// ending zero: class "03" and letter "123456" give "03123456" and four blanks.
void key_of(char* key, const remit_rec& row) {
  std::snprintf(key, 121, "%.2s%-10.10s", row.print_class, row.letter_no);
}

}  // namespace

int remit_file(remit_dir dir, const char* name, int action, int mode) {
  remit_family& file = family(dir);
  switch (action) {
    case 1: {
      // An open file is answered whatever name and mode are passed; to change either, close it
      // with action 2 first.
      if (file.handle >= 0) return file.handle;
      file.path = path_of(dir, name);
      LockWait wait("remittance file " + file.path);
      for (;;) {
        file.handle = dbi_open(file.path.c_str(), mode, 0, 0);
        if (file.handle >= 0) return file.handle;
        // Only an exclusive open refused because the table is held is tried again. Another error,
        // or a wait given up, leaves the handle at -1.
        if (mode != 2 || *Geterrcode() != dbstatus::table_held ||
            !letters_wait_or_keep(wait, "papfile_locked", name))
          return file.handle = -1;
      }
    }
    case 2:
      if (file.handle >= 0) dbi_close(file.handle, 0);
      file.handle = -1;
      return -1;
    case 4:
      // The handle held before is replaced without being closed, and path stays as it was.
      return file.handle = mode;
    default:
      return file.handle;
  }
}

int remit_create(remit_dir dir, const char* name) {
  return dbi_create(path_of(dir, name).c_str(), 0, sizeof(remit_rec), -1, 1, 0, remit_key_length, 0, 0);
}

int remit_drop(remit_dir dir, const char* name) { return dbi_drop(path_of(dir, name).c_str(), 0, 1); }

bool remit_read(remit_dir dir, const char* key, int lock, remit_rec* row) {
  char wanted[121] = {};
  std::snprintf(wanted, sizeof wanted, "%s", key);
  return ARead(family(dir).handle, readmode::exact, wanted, 1, lock, row, sizeof *row) == dbstatus::ok;
}

// The row is both the starting point and the result, so a caller passes the same row back to walk
// the class. On a false return it may already hold the first row of a later class.
bool remit_next_of_class(remit_dir dir, const char* print_class, int lock, remit_rec* row) {
  const int handle = family(dir).handle;
  char key[121] = {};
  // A row without a letter number, or of another class, starts the class afresh: the bare key "03"
  // sorts before "03123456", so the next read gives the first letter.
  if (row->letter_no[0] == '\0' || std::strncmp(row->print_class, print_class, 2) != 0)
    std::snprintf(key, sizeof key, "%.2s", print_class);
  else
    key_of(key, *row);
  // Placed on the current row (or before the class's first); a table that
  // fails here gives no row, its status in the status code.
  if (const int placed = ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
      placed < 0 && !dbstatus::no_row(placed))
    return false;
  if (ARead(handle, readmode::next, key, 1, lock, row, sizeof *row) != dbstatus::ok) {
    if (*Geterrcode() == dbstatus::end_of_file) {
      // Past the last row the position goes back to the first.
      char start[121] = {};
      const int rewound = ARead(handle, readmode::first, start, 1, lockflag::none, nullptr, 0);
      // The rewind sets a status of its own, so end of file is put back for the caller; a rewind
      // that really failed keeps its error.
      if (rewound >= 0 || dbstatus::no_row(rewound)) *Geterrcode() = dbstatus::end_of_file;
    }
    return false;
  }
  return std::strncmp(row->print_class, print_class, 2) == 0;
}

int remit_write(remit_dir dir, const remit_rec& row, char action) {
  const int handle = family(dir).handle;
  if (action == '1') return AWrite(handle, &row, sizeof row, 0) == dbstatus::ok;
  char key[121];
  key_of(key, row);
  remit_rec stored{};
  // This read makes the stored row the current one, which the erase and the rewrite below act on,
  // as they take no key.
  if (ARead(handle, readmode::exact, key, 1, action == '2' ? lockflag::lock : lockflag::none, &stored,
            sizeof stored) != dbstatus::ok)
    return 0;
  if (action == '3') return AErase(handle) == dbstatus::ok;
  int done = 1;
  if (std::memcmp(&stored, &row, sizeof row) != 0) done = ARewrite(handle, &row, sizeof row, 0) == dbstatus::ok;
  // The unlock may change the status code, so the rewrite's status is kept across it.
  const int status = *Geterrcode();
  dbi_unlock(handle, 0);
  *Geterrcode() = status;
  return done;
}

// The first break that fits wins, so the breaks must ascend. With breaks 100, 500 and 1000, an
// amount of 100 gives "01" and 250 gives "02". The text is a static buffer that the next call
// overwrites.
const char* amount_break_class(double amount) {
  static double breaks[12];
  static bool loaded = false;
  if (!loaded) {
    for (int n = 1; n <= 12; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "CMBREAK%02d", n);
      if (!SysKeyExists(name)) aborterr(fmsg("syskey_not_found", name, 0));
      if (numval(SysKeyValue(name, "10"), &breaks[n - 1]) != nullptr) aborterr(fmsg("invalid_syskey", name, 0));
    }
    loaded = true;
  }
  static char print_class[3];
  print_class[0] = '\0';
  for (int n = 1; n <= 12; ++n) {
    if (breaks[n - 1] >= amount) {
      fill_fixed_field(print_class, sizeof print_class, "%02d", n);
      break;
    }
  }
  return print_class;
}
