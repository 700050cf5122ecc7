// Run-wide settings of the picking-list program.
#include "src/despatch/picking/pick_settings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/sysrec.h"
#include "platform/screen/popups.h"
#include "src/despatch/picking/pick_run.h"

namespace {

// The leading digits of the text as a number; 0 without any.
int leading_number(const std::string& text) {
  long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
    // Stopping past a million keeps a long digit string from overflowing; the largest possible
    // result is 10000009.
    if (value > 1000000) break;
  }
  return static_cast<int>(value);
}

// The comparison is exact, including case: "yes" gives 0.
int multi_unit_of(const char* value) {
  if (std::strcmp(value, "SELL") == 0) return -1;
  if (std::strcmp(value, "MULTIPLE") == 0 || std::strcmp(value, "YES") == 0) return 1;
  return 0;
}

}  // namespace

// Clamping to one digit makes the text seven characters, such as "%-20.3f", which with its NUL
// exactly fills the eight bytes.
void pick_quantity_format(char out[8], int decimals) {
  std::snprintf(out, 8, "%%-20.%df", decimals < 0 ? 0 : decimals > 9 ? 9 : decimals);
}

int pick_test_start(const char* value) {
  const std::string text = std::string(value ? value : "").substr(0, 5);
  // "B25" gives 10000 + 1000 + 25 = 11025. A null value counts as empty and gives 0.
  if (!text.empty() && static_cast<unsigned char>(text[0]) > '9')
    return 10000 + 1000 * (static_cast<unsigned char>(text[0]) - 'A') + leading_number(text.substr(1));
  return leading_number(value ? value : "");
}

void pick_read_settings(pick_run& run, int sysdir_handle, bool weights_on) {
  char installed[32] = "";
  char value[32] = "";
  t_rdsys(sysdir_handle, "ST_INSTAL", installed, 0, 1);
  // The buffer is shared by the reads below, so each result is tested before the text is used;
  // otherwise a missing key could take the previous key's value.
  const bool multi_found = t_rdsys(sysdir_handle, "OPMULTUNIT", value, 0, 1) >= 0;
  run.multi_unit = multi_found && installed[0] == 'Y' ? multi_unit_of(value) : 0;
  run.sequence = 'o';
  // Cleared first, so both formats stay empty when weights and volumes are off.
  run.weight_format[0] = run.volume_format[0] = '\0';
  if (weights_on) {
    pick_quantity_format(run.weight_format,
                         t_rdsys(sysdir_handle, "STWEIGHTDP", value, 0, 1) >= 0 ? leading_number(value) : 5);
    pick_quantity_format(run.volume_format,
                         t_rdsys(sysdir_handle, "STVOLUMEDP", value, 0, 1) >= 0 ? leading_number(value) : 2);
  }
  run.back_pick_rule = t_rdsys(sysdir_handle, "OPBACKPICK", value, 0, 1) >= 0 ? value : "";
  const bool info_found = t_rdsys(sysdir_handle, "OPPLBATINF", value, 0, 1) >= 0;
  // The test of value[0] is needed because strchr also finds the terminating NUL, so an empty
  // setting would otherwise give mode NUL instead of 'A'.
  run.batch_info_mode = info_found && value[0] && std::strchr("NST", value[0]) ? value[0] : 'A';
  // run.qty_decimals must be set before this call.
  pick_quantity_format(run.qty_format, run.qty_decimals);
}

void pick_sequence_start(pick_run& run) {
  // A variable that is set but empty still shows the pop-up and starts at 0.
  if (const char* test_start = std::getenv("PKTEST")) {
    run.next_seq = pick_test_start(test_start);
    pop_i("seqno", run.next_seq, "PK TEST MODE");
  } else {
    run.next_seq = 0;
  }
}
