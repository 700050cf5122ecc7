// The deletion check of resource-ledger reference codes.
#include "src/pricing/nominal/resource_code_deletion.h"

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/upper_calls.h"

namespace {

// Searches the resource ledger's tables for a reference code, so that one still in use is not
// deleted. The scans table pairs each registered search call with the message key of its table's
// name and a test of the code's kind. rl_code_in_use walks that table in order and stops at the
// first use; rl_code_deletion_allowed turns its answer round, and skips the search when the system
// key does not ask for it.
struct UseScan {
  const char* name;  // message key of the table's name
  RegisteredCall<int(const char* code, int kind)> PricingUpperCalls::*scan;
  bool (*scanned_for)(int kind);
};

constexpr UseScan scans[] = {
    {"timesheet_filename", &PricingUpperCalls::rl_timesheet_uses_code, [](int) { return true; }},
    {"rlid_filename", &PricingUpperCalls::rl_item_group_uses_code, [](int) { return true; }},
    {"rlrs_filename", &PricingUpperCalls::rl_rate_uses_code, [](int) { return true; }},
    {"rlrt_filename", &PricingUpperCalls::rl_rate_table_uses_code, [](int kind) { return kind != 5; }},
    {"rlrr_filename", &PricingUpperCalls::rl_rule_uses_code, [](int kind) { return kind == 6 || kind == 8; }},
};

}  // namespace

int rl_code_deletion_allowed(const char* code, int kind) {
  if (!SysKeyYes("RLCHECKDEL", "00")) return 1;
  return rl_code_in_use(code, kind) ? 0 : 1;
}

int rl_code_in_use(const char* code, int kind) {
  ScopedApp app("rl", "check_deletion");
  int used = 0;
  for (const UseScan& file : scans) {
    // Kind 5 gets the first three scans, kinds 6 and 8 all five, and other kinds the first four.
    if (!file.scanned_for(kind)) continue;
    const std::string name = fmsg(file.name, 0);
    popup(fmsg("progress", name.c_str(), 0), 0);
    used = (pricing_upper_calls().*file.scan)(code, kind);
    if (used) break;
  }
  // The break above also lands here, so the progress pop-up is taken down whether or not a use was
  // found.
  popdown();
  return used;
}
