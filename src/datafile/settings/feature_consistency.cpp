// Feature items that cannot work together: two combinations end the run,
// three show their message and leave the switch off.
#include "platform/core/output/messages.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/outside_calls.h"

using feature_switches::item;

namespace {

// The refusal of a switch, shown to the operator; the switch stays off.
int refuse(const char* message_key) {
  datafile_outside_calls().pop_lines({fmsg(message_key, 0)}, false);
  return 0;
}

}  // namespace

int UsingDA0619() {
  int installed = item<619>();
  if (installed && UsingProject("DA0514")) aborterr(fmsg("da0514_da619_not_tog", 0));
  return installed;
}

int UsingDA0383And0421() {
  if (!UsingDA0421()) return 0;
  if (!UsingDA0383()) aborterr(fmsg("need_421_and_383", 0));
  return -1;
}

int UsingDA0277() {
  if (!item<277>()) return 0;
  if (!item<282>()) return refuse("need_282_for_277");
  return -1;
}

int UsingDA0282() {
  if (!item<282>()) return 0;
  if (UsingProject("DA0514")) return refuse("not_282_and_514");
  if (item<619>()) return refuse("not_282_and_619");
  return -1;
}
