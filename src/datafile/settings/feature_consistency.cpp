// Feature items that cannot work together: two combinations end the run,
// three show their message and leave the switch off.
#include <set>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/outside_calls.h"

using feature_switches::item;

namespace {

void show_refusal(const char* message_key) { datafile_outside_calls().pop_lines({fmsg(message_key, 0)}, false); }

// Refusals met while the run transaction is open, each told once when it is
// over however often its switch was asked inside it.
std::set<std::string>& refusals_kept() {
  static std::set<std::string> kept;
  return kept;
}

void show_kept_refusal(const char* message_key, const std::vector<const char*>&) {
  refusals_kept().erase(message_key);
  show_refusal(message_key);
}

// The refusal of a switch, shown to the operator (once the transaction is
// over when one is open: no pop-up waits inside it); the switch stays off.
int refuse(const char* message_key) {
  if (!dbi_in_transaction())
    show_refusal(message_key);
  else if (refusals_kept().insert(message_key).second)
    tell_after_transaction_list(message_key, {}, show_kept_refusal);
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
