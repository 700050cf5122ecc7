// A template row read with its lock, waiting while another user holds it.
#include "src/assets/integration/fa_template_lock.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/fixed_field.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/fixed_assets/fa_held_row_wait.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"

// Pads the number into the stored key and repeats the locked read until the status is something
// other than a lock held elsewhere, or fa_held_row_wait declines to go on. A status of 0 or more
// leaves the row locked for the caller.
int fa_template_read_locked(int handle, const char* number, fatemp_rec* row, fatempa_xstruct* extension) {
  // The 8-character number, blank-padded to the width of the stored key.
  char key[121];
  fill_fixed_field(key, sizeof key, "%-10.8s", number);
  const bool with_extension = extension != nullptr;
  LockWait wait(std::string("template ") + key);
  for (;;) {
    int status;
    if (with_extension) {
      FXSelect(fatemp_file, fatempa_file);
      const int found =
          readx(fatemp_file, handle, "D", 1, key, lockflag::lock, row, extension, 0, sizeof *row, sizeof *extension);
      // readx answers found or not, so its outcome is turned into a status like ARead's; a failure
      // without a negative error code becomes dbstatus::error and cannot pass for a row found.
      status = found ? 0 : (*Geterrcode() < 0 ? *Geterrcode() : dbstatus::error);
    } else {
      status = ARead(handle, readmode::exact, key, 1, lockflag::lock, row, sizeof *row);
    }
    if (status != dbstatus::locked || !fa_held_row_wait(wait, "template_locked", key)) return status;
  }
}
