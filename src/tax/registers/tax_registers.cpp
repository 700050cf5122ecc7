// Tax registers: reads and checks of register codes, the normal register,
// the look-up window and the date order of their numbers.
#include "src/tax/registers/tax_registers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

// Reads register rows by their three-character code and builds the field checks, the look-up
// window and the date test on that one read. The read tells a missing register from an unreadable
// table, and the functions above it differ in whether they pass that difference on. No row is
// locked or changed here.
constexpr int lookup_instance = 1;

// A null code becomes three blanks. The caller's buffer must hold 121 bytes, the size given to
// snprintf.
void register_key(const char* code, char* key) { std::snprintf(key, 121, "%-3.3s", code ? code : ""); }

// Rows of type "N" only, for the look-up of a normal register.
int normal_registers_only(char* row) { return reinterpret_cast<ceregs_rec*>(row)->type[0] == 'N'; }

}  // namespace

int tax_register_read(const char* code, ceregs_rec* row) {
  char key[121];
  register_key(code, key);
  // The read goes into a local row, so the caller's row stays untouched unless a register was
  // found.
  ceregs_rec found{};
  if (!FileRead(ceregs_file, lookup_instance, "D", 1, key, 0, &found, 0))
    return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
  if (row) *row = found;
  return 1;
}

int tax_register_check(const char* code, ceregs_rec* row, int blank_allowed, const char* types) {
  if (blank(code, 3)) return blank_allowed ? 1 : 0;
  ceregs_rec found{};
  // Missing and unreadable registers are both refused here.
  if (tax_register_read(code, &found) != 1) return 0;
  if (row) *row = found;
  if (blank(types, 3)) return 1;
  // strchr also finds the terminating null, so without the first test a register with an empty
  // type would match any list of letters.
  return found.type[0] != '\0' && std::strchr(types, found.type[0]) ? 1 : 0;
}

int tax_register_validate(const char* code, const char* type_wanted) {
  const bool normal_wanted = type_wanted && type_wanted[0] == 'N';
  // A blank code is let through unread unless a normal register is wanted; then it is looked up
  // like any other code.
  if (blank(code, 3) && !normal_wanted) return -1;
  ceregs_rec found{};
  const int read = tax_register_read(code, &found);
  if (read < 0) {
    // A register that could not be read is not one that is not on file.
    fpopmsg("register_unreadable", code ? code : "", std::to_string(*Geterrcode()).c_str(), 0);
    return 0;
  }
  const bool exists = read == 1;
  if (normal_wanted) {
    if (exists && found.type[0] == 'N') return -1;
    fpopmsg("invalid_normal_reg", code ? code : "", 0);
    return 0;
  }
  if (exists) return -1;
  fpopmsg("invalid_reg", code ? code : "", 0);
  return 0;
}

int tax_register_normal(const char* code, char* result) {
  ceregs_rec found{};
  const int read = tax_register_read(code, &found);
  if (read == 1)
    std::snprintf(result, 4, "%-3.3s", found.normal_reg);
  else
    result[0] = '\0';
  return read;
}

int tax_register_browse(char* code, const char* type_wanted) {
  const int handle = FileHandle(ceregs_file, lookup_instance);
  if (handle < 0) return 0;
  const bool normal_wanted = type_wanted && type_wanted[0] == 'N';
  // The window's columns are bound to the fields of this row, which is why the chosen code can be
  // read from it after browse returns.
  ceregs_rec chosen{};
  const std::string register_heading = fmsg("register", 0), description_heading = fmsg("description", 0),
                    type_heading = fmsg("type", 0), normal_heading = fmsg("normal_reg", 0);
  BrFormat(1, register_heading.c_str(), 'S', 3, 0, chosen.register_code, 0);
  BrFormat(2, description_heading.c_str(), 'S', 30, 0, chosen.description, 0);
  BrFormat(3, type_heading.c_str(), 'S', 1, 0, chosen.type, 0);
  // The column with the normal register is left out when only type "N" rows are listed, hence the
  // 3 or 4 columns passed to browse.
  if (normal_wanted)
    BrSelrec(normal_registers_only, 0);
  else
    BrFormat(4, normal_heading.c_str(), 'S', 3, 0, chosen.normal_reg, 0);
  char key[121];
  register_key(code, key);
  browse(normal_wanted ? 3 : 4, handle, key, 3, 1, reinterpret_cast<char*>(&chosen), sizeof chosen);
  const bool accepted = *Getgotkey() == fkey::accept;
  // The caller's code changes only on acceptance; leaving the window another way keeps it.
  if (accepted && code) std::snprintf(code, 4, "%-3.3s", chosen.register_code);
  *Getfnkey() = 0;
  *Getgotkey() = 0;
  return accepted ? 1 : 0;
}

int tax_register_date_ok(const char* code, const char* date_text, char* last_date) {
  char key[121];
  register_key(code, key);
  ceregs_rec reg{};
  if (tax_register_read(code, &reg) != 1) return 1;
  cevprot_rec numbers{};
  if (!FileRead(cevprot_file, lookup_instance, "D", 1, key, 0, &numbers, 0)) return 1;
  // The same day passes: with a last day of 100, day 100 is accepted and day 99 refused. The row
  // is not locked, so another user may take a number afterwards; tax_register_next_number repeats
  // the test under the lock.
  if (numbers.last_day <= datchk(date_text)) return 1;
  if (last_date) datconv(last_date, numbers.last_day);
  return 0;
}
