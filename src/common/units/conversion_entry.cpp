// Entry of a missing unit conversion and its two-way store.
#include "src/common/units/conversion_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/screens/main_form.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

// The entered values, as typed.
struct Entry {
  // Twenty characters, the width of the N20 input masks, and the end byte.
  char factor[21] = "";
  char method[2] = "";
  char from_break[21] = "";
  char to_break[21] = "";
  char write[2] = "";
};

// The field to go back to with its message, or 0 when the entry is sound.
int check(const Entry& e, unit_conv_rec* conversion) {
  // The tests follow the order of the fields in getfield, so the answer serves as the start field
  // of the next round. Values go into the conversion as they pass, so a refused entry leaves it
  // partly filled until a later check overwrites them.
  double value = 0;
  if (numchk(e.factor, &value, 5) != 0) return fpopmsg("bad_dec_plcs", 0), 1;
  if (blank(e.factor)) return fpopmsg("blank_factor", 0), 1;
  // A stored factor of 0 would be taken for a missing conversion by factor_of, and its reciprocal
  // cannot be formed.
  if (value <= 0) return fpopmsg("le_zero_factor", 0), 1;
  conversion->factor = value;
  // strchr also finds the end byte of its list, so an empty method needs its own test.
  if (std::strchr("*/R", e.method[0]) == nullptr || e.method[0] == '\0')
    return fpopmsg("invalid_method", 0), 2;
  if (numchk(e.from_break, &conversion->from_to_break, -1) != 0 || conversion->from_to_break < 0)
    return fpopmsg("invalid_ftot_break", 0), 3;
  if (numchk(e.to_break, &conversion->to_from_break, -1) != 0 || conversion->to_from_break < 0)
    return fpopmsg("invalid_ttof_break", 0), 4;
  if (e.write[0] != 'Y' && e.write[0] != 'N') return fpopmsg("invalid_write", 0), 5;
  conversion->method[0] = e.method[0];
  conversion->method[1] = '\0';
  return 0;
}

// Whether the row of the conversion is on file (read without a lock).
bool on_file(const unit_conv_rec& row) {
  // Both unit codes and the kind, taken by length because the key is fixed width.
  std::string key(row.key, 13);
  unit_conv_rec existing{};
  return FileRead(stunitc_file, 2, "D", 1, key.data(), 0, &existing, 0) != 0;
}

// Writes the row new or rewrites it, read under its lock: a row another
// user holds is waited for within the bound, nobody being asked while the
// transaction is open. false when it could not be had or stored.
bool store(const unit_conv_rec& row) {
  std::string key(row.key, 13);
  unit_conv_rec existing{};
  LockWait wait("unit conversion " + key);
  int found = 0;
  // Repeats just while the row is locked and the wait allows another try; a row found, a missing
  // row or another error ends it at once.
  while (!(found = FileRead(stunitc_file, 2, "D", 1, key.data(), 1, &existing, 0)) &&
         *Geterrcode() == dbstatus::locked && wait.again()) {
  }
  // A missing row is the normal case of a new conversion. Any other status, a lock that outlasted
  // the wait included, is a failure, since writing then could collide with a row that exists.
  if (!found && !dbstatus::no_row(*Geterrcode())) return false;
  return (found ? FileRewrite(stunitc_file, 2, &row) : FileWrite(stunitc_file, 2, &row, 0)) != 0;
}

// The conversion and its reverse stand together or not at all. A row on
// file is said to be replaced before anything is held.
void store_both_ways(const unit_conv_rec& conversion) {
  // The factor stays and the method turns: BOX to EA by "*" 12 becomes EA to BOX by "/" 12. Method
  // "R" is kept as it is.
  unit_conv_rec reverse = conversion;
  // Both halves are copied from the original key, since the first copy has already overwritten
  // half of the reverse one. The kind in the last byte stays.
  std::memcpy(reverse.key, conversion.key + 6, 6);
  std::memcpy(reverse.key + 6, conversion.key, 6);
  reverse.method[0] = conversion.method[0] == '*'   ? '/'
                      : conversion.method[0] == '/' ? '*'
                                                    : conversion.method[0];
  const unit_conv_rec* const both[] = {&conversion, &reverse};
  // This informs and does not ask: the rows are replaced whatever key closes the pop-up.
  for (const unit_conv_rec* row : both)
    if (on_file(*row)) fpopmsg("record_exists", std::string(row->key, 13).c_str(), 0);
  const unit_conv_rec* failed = nullptr;
  {
    // The block ends the transaction before the unlock and the failure message that follow.
    TransactionScope together;
    for (const unit_conv_rec* row : both)
      if (!store(*row)) {
        // The first row that fails ends the loop and is named in the message; a failed commit
        // names the conversion as entered.
        failed = row;
        break;
      }
    if (!failed && !together.commit()) failed = &conversion;
    if (failed) together.fail("a unit conversion could not be stored both ways");
  }
  // Needed after success and failure alike, because store reads its rows under a lock.
  FileUnlock(stunitc_file, 2);
  if (failed) tell_after_transaction("conv_not_stored", std::string(failed->key, 13).c_str(), 0);
}

}  // namespace

// Returns -1 when the quantity was converted, with the result in *converted, and 0 when the entry
// was abandoned or ended without a conversion.
int conversion_entry(const unit_rec& from, const unit_rec& to, const char* kind, double quantity,
                     unit_conv_rec* conversion, const char* product, double* converted) {
  openform("main");
  // strnlen, because a code that fills all six characters need not have an end byte within them.
  const std::string from_code(from.unit_code, strnlen(from.unit_code, 6));
  const std::string to_code(to.unit_code, strnlen(to.unit_code, 6));
  putfield("main", "from_unit", from_code.c_str(), "to_unit", to_code.c_str(), 0);
  if (product && !blank(product))
    putfield("main", "prod_msg", fmsg("product", 0), "prod_code", product, 0);
  Entry e;
  // A form without the field, or without an initial value for it, starts with "N" and so stores
  // nothing unless the user can change it. An initial value that is there but blank means "Y".
  if (!field_exists("main", "write_to_file") ||
      !getinitval("main", "write_to_file", e.write, sizeof e.write))
    std::strcpy(e.write, "N");
  if (blank(e.write)) std::strcpy(e.write, "Y");
  char from_mask[12], to_mask[12];
  // The precision of 1 takes a single digit and needs no end byte: decimals "2" give the mask
  // "N20.2".
  std::snprintf(from_mask, sizeof from_mask, "N20.%.1s", from.no_of_decs);
  std::snprintf(to_mask, sizeof to_mask, "N20.%.1s", to.no_of_decs);
  const int from_decimals = std::atoi(std::string(from.no_of_decs, 1).c_str());
  const int to_decimals = std::atoi(std::string(to.no_of_decs, 1).c_str());

  *conversion = unit_conv_rec{};
  // The same layout the table is read by: from BOX to EA with a blank kind gives "BOX   EA     ",
  // 13 characters.
  std::snprintf(conversion->key, sizeof conversion->key, "%-6.6s%-6.6s%-1.1s", from_code.c_str(),
                to_code.c_str(), kind);
  int result = 0;
  int start = 1;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    fkeys(fmsg("list_19", 0), 0);
    WRecordSourceLocation("GETFIELD", "convunit", 1);
    getfield("main", start, 1, "conv_factor", e.factor, "N20.9", "conv_method", e.method, "S1",
             "from_to_to_break", e.from_break, from_mask, "to_to_from_break", e.to_break, to_mask,
             "write_to_file", e.write, "U1", 0);
    if (*Getfnkey() == fkey::abandon) break;
    // Any other key shows the fields again with what was typed so far and the same start field.
    if (*Getfnkey() != fkey::accept) continue;
    start = check(e, conversion);
    if (start != 0) continue;
    const ConversionCheck applied = conversion_apply_checked(
        *conversion, quantity, from_decimals, to_decimals, from_code.c_str(), converted);
    // The entry passed its own checks but could not be applied as it stands, so the user goes back
    // to the factor.
    if (applied == ConversionCheck::ask_again) {
      start = 1;
      continue;
    }
    // Stored after the conversion has worked, so an entry that cannot be applied does not reach
    // the table. With "N" it serves this quantity alone. A failed store is told to the user but
    // leaves the result at -1, as the converted quantity still holds.
    if (applied == ConversionCheck::converted) {
      result = -1;
      if (e.write[0] == 'Y') store_both_ways(*conversion);
    }
    break;
  }
  // Each way out of the loop comes through here, so the form opened at the start is closed after
  // an abandoned entry too.
  closform("main");
  return result;
}
