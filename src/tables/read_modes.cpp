// Checking the mode letter of a read by mode.
#include "src/tables/read_modes.h"

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"

// Matches capitals only, so 'd' is refused like any unknown letter; the error status is set after
// the pop-up and is therefore what callers find.
int checked_read_mode(char mode) {
  switch (mode) {
    case 'D': return readmode::exact;
    case 'N': return readmode::next;
    case 'P': return readmode::previous;
    case 'F': return readmode::first;
    case 'L': return readmode::last;
  }
  poplist("invalid read mode", nullptr);
  *Geterrcode() = dbstatus::error;
  return 0;
}
