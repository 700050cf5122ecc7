// The state file's checks and look-ups, our registration per state, the EC
// tests of states and the one-key legend.
#include "src/tax/ec/ec_states.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// The state file's row of a state (key 1) or country code (key 2). A row
// that cannot be read is no unknown state: a document would be printed
// without our registration there, and the empty answer kept. The run ends.
bool state_row(const char* code, int key_no, ecvreg_rec& row) {
  // The key is cut or blank-filled to two characters, "G" becoming "G "; a null code becomes two
  // blanks.
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", code ? code : "");
  row = ecvreg_rec{};
  return file_row_or_stop(FileRead(ecvreg_file, 1, "D", key_no, key, 0, &row, 0), "ecvreg.m");
}

// Any letter but "N" or "n" counts as an EC state, a blank included; vat_reg_for_state is stricter
// and wants a "Y".
bool ec_row(const ecvreg_rec& row) { return std::toupper(static_cast<unsigned char>(row.ec_country[0])) != 'N'; }

// Cuts to three characters and drops trailing blanks, so that "GB " and "GB" compare equal and
// null, empty and blank codes are all the empty text.
std::string code_text(const char* state) { return state ? trimmed_right(std::string(state).substr(0, 3)) : ""; }

int browse_states(char* field, int handle, int key_no) {
  ecvreg_rec shown{};
  const std::string state = fmsg("state", 0), ec = fmsg("ec_country", 0), country = fmsg("intra_country", 0),
                    description = fmsg("description", 0), number = fmsg("vat_reg_no", 0);
  struct Column {
    const std::string* heading;
    int width;
    char* value;
  };
  // The columns point into the one row that browse is given as its buffer, so they show whatever
  // row is in it. The two orders differ only in which code leads, matching the key browsed.
  const Column by_state[] = {{&state, 2, shown.state},
                             {&ec, 1, shown.ec_country},
                             {&country, 2, shown.intra_country},
                             {&description, 30, shown.description},
                             {&number, 30, shown.vat_reg_no}};
  const Column by_country[] = {{&country, 2, shown.intra_country},
                               {&state, 2, shown.state},
                               {&ec, 1, shown.ec_country},
                               {&description, 30, shown.description},
                               {&number, 30, shown.vat_reg_no}};
  const Column* columns = key_no == 1 ? by_state : by_country;
  for (int i = 0; i < 5; ++i)
    BrFormat(i + 1, columns[i].heading->c_str(), 'S', columns[i].width, 0, columns[i].value, 0);
  BrTitle(fmsg("state_file", 0));
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", field);
  browse(5, handle >= 0 ? handle : FileHandle(ecvreg_file, 1), key, 2, key_no, reinterpret_cast<char*>(&shown),
         sizeof shown);
  // Any key but accept leaves the field as it was. On accept the code of the browsed key is
  // copied, two characters and an end zero.
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(field, 4, "%.2s", key_no == 1 ? shown.state : shown.intra_country);
  return -1;
}

}  // namespace

// Keeps the last state asked and its answer, so repeated calls for one state read nothing. The
// pointer is to a static buffer, which a call for another state overwrites; copy it to keep it.
// The first value of asked is no code, so that a first call with an empty state is still looked
// up.
const char* vat_reg_for_state(const char* state) {
  static std::string asked = "\1";
  static char answer[32];
  const std::string code = state ? std::string(state).substr(0, 3) : "";
  if (code == asked) return answer;
  asked = code;
  answer[0] = '\0';
  if (UsingDA0370()) {
    ecvreg_rec row{};
    if (state_row(code.c_str(), 1, row) && std::toupper(static_cast<unsigned char>(row.ec_country[0])) == 'Y')
      ec_set(answer, ec_text(row.vat_reg_no));
  } else {
    // Without UsingDA0370() the number comes from a system key named after the state: "GB" is
    // looked up as "VATREGGB".
    const std::string key = "VATREG" + code_text(code.c_str());
    char value[32] = {};
    if (SysKeyCopy(key.c_str(), value)) std::snprintf(answer, sizeof answer, "%.30s", value);
  }
  return answer;
}

// An unknown state fails whatever ec_flag is; a known one outside the EC fails only with ec_flag
// set. With show 0 the answer is given without a pop-up, as the tests below need.
int ec_state_check(const char* state, int show, int ec_flag) {
  ecvreg_rec row{};
  const std::string code = code_text(state);
  if (!state_row(code.c_str(), 1, row)) {
    if (show) ec_popmsg("invalid_state", code.c_str());
    return 0;
  }
  if (ec_flag && !ec_row(row)) {
    if (show) ec_popmsg("not_ecstate", code.c_str());
    return 0;
  }
  return -1;
}

int ec_country_check(const char* code, int show) {
  ecvreg_rec row{};
  const std::string country = code_text(code);
  if (state_row(country.c_str(), 2, row)) return -1;
  if (show) ec_popmsg("invalid_country", country.c_str());
  return 0;
}

int ec_state_browse(char* field, int handle) { return browse_states(field, handle, 1); }

int ec_country_browse(char* field, int handle) { return browse_states(field, handle, 2); }

bool ec_state_empty(const char* state) { return code_text(state).empty(); }

bool ec_same_state(const char* a, const char* b) { return code_text(a) == code_text(b); }

// With UsingDA0370() an empty state is neither EC nor non-EC, so this and ec_vat_state_non_ec can
// both be false. Without it the states are just compared with ec_nonec_state(), and exactly one of
// the two is true.
bool ec_vat_state_is_ec(const char* state) {
  if (UsingDA0370()) return !ec_state_empty(state) && ec_state_check(state, 0, 1);
  return !ec_same_state(state, ec_nonec_state());
}

bool ec_vat_state_non_ec(const char* state) {
  if (UsingDA0370()) return !ec_state_empty(state) && !ec_state_check(state, 0, 1);
  return ec_same_state(state, ec_nonec_state());
}

// For statistical states the test is whether the code is on file under key 2; the row's ec_country
// letter is not consulted, unlike for VAT states.
bool ec_ssd_state_is_ec(const char* state) {
  if (UsingDA0370()) return !ec_state_empty(state) && ec_country_check(state, 0);
  return !ec_same_state(state, ec_nonec_state());
}

bool ec_ssd_state_non_ec(const char* state) {
  if (UsingDA0370()) return !ec_state_empty(state) && !ec_country_check(state, 0);
  return ec_same_state(state, ec_nonec_state());
}

// The first argument is ignored. A given text is shown as it stands and allowkey is not called; a
// null or empty one brings the legend of message "1" and the allowkey call for the abandon key.
void ec_legend(const char*, const char* text) {
  if (text && *text) {
    fkeys(text, 0);
    return;
  }
  fkeys(join_msgs("1"), 0);
  allowkey(fkey::abandon, 0);
}
