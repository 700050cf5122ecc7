// The vote-ledger counterparts of sub-ledger settings.
#include "src/nominal/vote/vote_settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/vote/vote_reads.h"

namespace {

// The constructor of this namespace-scope object registers the table layout, so no function here
// has to do it. A change to the fields of vlvat_rec must be carried over to this list.
const dictionary::Registration vlvat_definition({
    vlvat_file, "vlvat", "vlvat.m", "VLFILESDD", "Vote-ledger VAT methods", 'S', sizeof(vlvat_rec),
    {DICTIONARY_FIELD_CHARS("vat_code", 1, vlvat_rec, vat_code), DICTIONARY_FIELD("first_method", 1, vlvat_rec, first_method),
     DICTIONARY_FIELD("second_method", 1, vlvat_rec, second_method)},
    {{"vlvat_key", {"vat_code"}, true}},
    {}});

std::string vote_settings_key(const char* name) { return trimmed_right(GetSysKeyQuiet(name)); }

// An empty directory stays empty; adding the slash would turn it into the root directory.
std::string vote_settings_directory_of(std::string directory) {
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

// The two VAT methods of the last code asked, and the run's defaults.
struct vote_vat_methods {
  bool settings_read = false;
  std::string directory;
  std::string defaults;  // "VLVATMETH"
  // Tells an empty cache from one that holds the blank code.
  bool has_code = false;
  char code[4] = "";
  int methods[2] = {0, 0};
};
vote_vat_methods vat_methods;

// The vote-ledger company's system-key table that vl_vat_control_account
// reads: opened at its first call and held for the run (a VAT line each).
struct vote_control_keys {
  bool opened = false;
  int status = 0;  // of the open: missing when the company has none
  int handle = -1;
};
vote_control_keys control_keys;

// A NUL, from an empty field or a missing default, counts as 0; '3' gives 3.
int vote_settings_digit(char c) { return c ? c - '0' : 0; }

// Finds both methods of a code at once and returns the one asked for, so asking vl_vat_method and
// then vl_vat_method_b for the same code reads the table once. Alternating codes open and read it
// each time.
int vote_vat_method_of(const char* vat_code, int which) {
  if (!vat_methods.settings_read) {
    vat_methods.directory = vl_directory();
    vat_methods.defaults = vote_settings_key("VLVATMETH");
    vat_methods.settings_read = true;
  }
  char code[4];
  // Padding to three characters makes "1" and "1  " the same code, both for the cache and for the
  // table key. A null code becomes three blanks.
  std::snprintf(code, sizeof code, "%-3.3s", vat_code ? vat_code : "");
  if (!vat_methods.has_code || std::strcmp(code, vat_methods.code) != 0) {
    std::memcpy(vat_methods.code, code, sizeof code);
    vat_methods.has_code = true;
    const std::string& d = vat_methods.defaults;
    // The defaults go in first and a row found below replaces them. "12" gives methods 1 and 2;
    // "1" gives 1 and 0.
    vat_methods.methods[0] = vote_settings_digit(d.size() > 0 ? d[0] : 0);
    vat_methods.methods[1] = vote_settings_digit(d.size() > 1 ? d[1] : 0);
    // A company without the table takes the defaults; a table that fails is
    // no code without a row: the run is marked failed and the code is asked
    // again next time.
    int handle = -1;
    const int opened = AOpen((vat_methods.directory + "vlvat.m").c_str(), nullptr, 0, &handle, 0, 0);
    if (opened >= 0 && handle >= 0) {
      vlvat_rec row{};
      char key[121];
      std::snprintf(key, sizeof key, "%s", code);
      const int status = ARead(handle, readmode::exact, key, 1, 0, &row, sizeof row);
      if (status >= 0) {
        vat_methods.methods[0] = vote_settings_digit(row.first_method[0]);
        vat_methods.methods[1] = vote_settings_digit(row.second_method[0]);
      } else if (!dbstatus::no_row(status)) {
        vl_row_found(status, "vlvat.m");
        // Drops the cached code, so that the defaults are not kept as if they were its answer.
        vat_methods.has_code = false;
      }
      dbi_close(handle, 0);
    } else if (opened != dbstatus::missing) {
      vl_row_found(opened, "vlvat.m");
      vat_methods.has_code = false;
    }
  }
  return vat_methods.methods[which];
}

}  // namespace

// A bad handle, a failed read and a missing key all give "". Where a failure must be told apart,
// t_rdsys has to be called directly, as vl_vat_control_account does.
std::string vl_key_of(int sysdir_handle, const char* name) {
  char value[40] = "";
  if (sysdir_handle < 0 || t_rdsys(sysdir_handle, name, value, 0, 0) < 0) return "";
  return trimmed_right(value);
}

std::string vl_directory() { return vote_settings_directory_of(vote_settings_key("VLFILESDD")); }

// The result lies in a static buffer that the next call overwrites; copy it to keep it.
const char* vl_bank_account(const char* bank) {
  static char result[17];
  // At most two bytes are looked at, so the bank may be a two-byte field without a terminator.
  if (!bank || blank(std::string(bank, strnlen(bank, 2)))) return nullptr;
  char key[16];
  std::snprintf(key, sizeof key, "VLBANK%-2.2s", bank);
  if (!SysKeyExists(key)) return nullptr;
  std::snprintf(result, sizeof result, "%-16.16s", GetSysKeyQuiet(key));
  return result;
}

const char* vl_bank_account_dir(const char* bank, int direction) {
  static char result[17];
  if (!bank || blank(std::string(bank, strnlen(bank, 2)))) return nullptr;
  char key[16];
  std::snprintf(key, sizeof key, "%s%-2.2s", direction ? "VLSPBANK" : "VLSRBANK", bank);
  // The fallback returns the buffer of vl_bank_account, so a later call of that function can
  // change this result too.
  if (!SysKeyExists(key)) return vl_bank_account(bank);
  std::snprintf(result, sizeof result, "%-16.16s", GetSysKeyQuiet(key));
  return result;
}

int vl_vat_method(const char* vat_code) { return vote_vat_method_of(vat_code, 0); }

int vl_vat_method_b(const char* vat_code) { return vote_vat_method_of(vat_code, 1); }

void vl_vat_methods_forget() {
  vat_methods = vote_vat_methods{};
  if (control_keys.handle >= 0) {
    // The close may change the global error code, so the caller's value is saved before it and put
    // back after it.
    const int status = *Geterrcode();
    dbi_close(control_keys.handle, 0);
    *Geterrcode() = status;
  }
  // Must follow the close, since it sets the handle back to -1.
  control_keys = vote_control_keys{};
}

int vl_sysdir_open(int mode) {
  int handle = -1;
  if (!OpenCompanySysdir(vl_directory().c_str(), &handle, mode)) return -1;
  return handle;
}

std::string vl_sysdir_name() {
  char path[COMPANY_PATH_SIZE];
  evalpath(path, vl_directory().c_str(), FileName(0));
  return path;
}

const char* vl_vat_control_account(char vat_class) {
  static char result[17];
  // Clears the buffer behind any earlier result, even when this call then returns null.
  result[0] = '\0';
  if (!control_keys.opened) {
    // A c-form slot: a close elsewhere (the end of the program) sets it back.
    const int opened = AOpen(vl_sysdir_name().c_str(), nullptr, 0, &control_keys.handle, 0, 1);
    // Set even when the open fails: a missing or failing table is remembered and not tried again
    // until vl_vat_methods_forget.
    control_keys.opened = true;
    // An open that reports success but gives no handle counts as an error.
    control_keys.status = opened < 0 ? opened : control_keys.handle < 0 ? dbstatus::error : 0;
  }
  if (control_keys.status == dbstatus::missing) return result;
  if (control_keys.status < 0) return nullptr;
  const int handle = control_keys.handle;
  // A key's value, "" when the key is missing; false when the read fails.
  const auto key_value = [handle](const char* name, std::string& value) {
    char text[40] = "";
    const int status = t_rdsys(handle, name, text, 0, 0);
    value = status >= 0 ? trimmed_right(text) : "";
    return status >= 0 || dbstatus::no_row(status);
  };
  char key[16];
  // For class 'S' the key "VLVATCONTS" is tried first, then "VLVATCONT".
  std::snprintf(key, sizeof key, "VLVATCONT%c", vat_class);
  std::string value;
  bool read = key_value(key, value);
  // The general key is read only when the class key is missing or blank. After a failed read it is
  // skipped, so that an error is not hidden behind the general account.
  if (read && value.empty()) read = key_value("VLVATCONT", value);
  if (!read) return nullptr;
  std::snprintf(result, sizeof result, "%.16s", value.c_str());
  return result;
}

// Walks the "CBBANK" keys in key order until one holds the value. The bank buffer needs 3 bytes
// and is written only on a match; if several banks hold the value, the first in key order wins.
int cb_bank_of_value(const char* value, char* bank, int* status) {
  int failed = 0;
  int found = 0;
  int handle = -1;
  const int opened = AOpen(sysdir_path(), nullptr, 0, &handle, 0, 0);
  if (opened < 0 || handle < 0) {
    failed = opened < 0 ? opened : dbstatus::error;
  } else {
    // Trailing blanks are dropped on both sides of the comparison, so padding does not matter; a
    // null value is compared as "".
    const std::string wanted = trimmed_right(value ? value : "");
    char key[121] = "CBBANK";
    sysdir_rec row{};
    int read = vl_read_from(handle, key, 1, 0, &row, sizeof row);
    // Keys with the same prefix lie together in key order, so the first other key ends the search.
    while (read >= 0 && std::strncmp(row.key_name, "CBBANK", 6) == 0) {
      if (trimmed_right(std::string(row.value, strnlen(row.value, sizeof row.value))) == wanted) {
        // The bank code is what follows the six-character prefix: "CBBANK01" gives "01".
        std::snprintf(bank, 3, "%-2.2s", row.key_name + 6);
        found = 1;
        break;
      }
      read = ARead(handle, readmode::next, key, 1, 0, &row, sizeof row);
    }
    // Running off the end of the table is a normal end of the search, not a failure.
    if (read < 0 && !dbstatus::no_row(read)) failed = read;
    dbi_close(handle, 0);
  }
  if (status) *status = failed;
  return failed < 0 ? 0 : found;
}
