// The stage of a purchase document at which its commitments are raised.
#include "src/purchasing/commitments/commitment_stage.h"

#include <string>

#include "src/datafile/settings/syskeys.h"

namespace {

// The setting without trailing blanks; a missing row reads as blank.
std::string setting(const char* name) {
  std::string value = SysKeyValue(name, "10");
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

}  // namespace

int po_commit_stage_code() {
  const std::string stage = setting("POCOMMST");
  if (stage == "NLCODE") return 4;
  if (stage == "FINAL") return 5;
  return 0;
}

int po_commit_stage() {
  const std::string stage = setting("POCOMMST");
  if (stage.empty() || setting("NL_INSTAL") != "YES") return 0;
  if (stage == "PORDER") return 6;
  return po_commit_stage_code();
}

int status_crosses_commit_stage(char status_a, char status_b) {
  static const int stage = po_commit_stage_code();
  if (stage != 4 && stage != 5) return 0;
  const char first = char('0' + stage);
  return (status_a >= first) != (status_b >= first) ? 1 : 0;
}
