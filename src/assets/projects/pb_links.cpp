// The library state, the versioned reads, the hooks and the value rounding
// of the project bill of materials.
#include "src/assets/projects/pb_links.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Finds the row of a link, detail or component that applies to a version, and holds the error
// number, hooks and rounding decimals that the library shares. The three public reads each build a
// fixed-width key prefix and pass it to one common routine, which returns -1, or sets the error
// number and returns 0. The shared values sit in one state object behind pb_state(), so an error
// stays until another call overwrites it.
constexpr int pb_read_instance = 2;
// '~' sorts above the digits in ASCII, so this key falls after every three-digit version of an
// element and a backward read meets the latest one.
constexpr const char* pb_live_version = "~~~";

struct PbLibraryState {
  int error = 0;
  pb_value_hook_fn value_hook = nullptr;
  pb_reassign_hook_fn reassign_hook = nullptr;
  int reassign_switch = -1;
  pb_int_hook_1_fn int_hook_1 = nullptr;
  pb_int_hook_3_fn int_hook_2 = nullptr;
  pb_int_hook_1_fn int_hook_3 = nullptr;
  pb_int_hook_2_fn int_hook_4 = nullptr;
  int int_hooks_registered = 0;
  // Negative means not read yet.
  int value_decimals = -1;
};
PbLibraryState& pb_state() {
  static PbLibraryState state;
  return state;
}

// The versioned read shared by links, details and components: prefix is
// the part of the key naming the row's element, to_version where the row
// keeps its to version.
int pb_versioned_read(int file, const char* prefix, const char* version, void* row, const char* to_version) {
  // to_version points into row, so it is looked at only after a read has filled it. After
  // not_valid or later_version, row still holds a row of the wanted element, and the node code
  // moves on through its sibling fields.
  const std::size_t prefix_length = std::strlen(prefix);
  char key[121];
  std::snprintf(key, sizeof key, "%s%-3.3s", prefix, version ? version : pb_live_version);
  // Relies on the key text standing at the very start of the row.
  const auto same = [&] { return std::strncmp(static_cast<const char*>(row), prefix, prefix_length) == 0; };
  // A read that fails for the table's sake, not for want of a row, is no
  // "not found": the caller sees read_failed.
  const auto failed = [] {
    if (dbstatus::no_row(*Geterrcode())) return false;
    pb_set_error(pb_error::read_failed);
    return true;
  };
  bool read = FileRead(file, pb_read_instance, "D", 1, key, 0, row, 0) != 0;
  if (!read && failed()) return 0;
  // Without an exact row an earlier version may still apply: asked for 005 with 003 and 007 on
  // file, the row wanted is 003.
  if (!read) read = FileRead(file, pb_read_instance, "P", 1, key, 0, row, 0) != 0;
  if (!read && failed()) return 0;
  if (!read || !same()) {
    int error = pb_error::not_found;
    if (version) {
      // Tells "starts later" from "does not exist": asked for 002 with only 004 on file, the next
      // row has the same prefix and the answer is later_version.
      const bool next = FileRead(file, pb_read_instance, read ? "N" : "F", 1, key, 0, row, 0) != 0;
      if (!next && failed()) return 0;
      if (next && same()) error = pb_error::later_version;
    }
    pb_set_error(error);
    return 0;
  }
  const bool open_ended = blank(to_version, pb_version_width);
  // The to version is inclusive: asked for 005, a row closed at 005 passes and one closed at 004
  // fails. A live read accepts only a blank one.
  if ((version && !open_ended && std::strncmp(to_version, version, pb_version_width) < 0) ||
      (!version && !open_ended)) {
    pb_set_error(pb_error::not_valid);
    return 0;
  }
  return -1;
}

}  // namespace

int pb_error_number() { return pb_state().error; }
void pb_set_error(int error) { pb_state().error = error; }
// Ask only straight after a call that failed, since a success leaves an older read_failed
// standing.
bool pb_read_failed() { return pb_state().error == pb_error::read_failed; }

// The row read into current is discarded, as the read only positions the handle. Neither failure
// sets the library error number.
int pb_row_rewrite(int file, const void* row, int key_width) {
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", key_width, static_cast<const char*>(row));
  char current[1024];
  if (!FileRead(file, pb_read_instance, "D", 1, key, 0, current, 0)) return 0;
  return FileRewrite(file, pb_read_instance, row) ? 1 : 0;
}

bool pb_id_blank(const char* link_id) { return !link_id || blank(link_id, pb_id_width); }

int pb_link_read(const char* link_id, const char* version, pblink_rec* row) {
  char prefix[pb_id_width + 1];
  std::snprintf(prefix, sizeof prefix, "%-9.9s", link_id ? link_id : "");
  return pb_versioned_read(pblink_file, prefix, version, row, row->to_version);
}

int pb_detail_read(const char* link_id, const char* version, pbldet_rec* row) {
  char prefix[pb_id_width + 1];
  std::snprintf(prefix, sizeof prefix, "%-9.9s", link_id ? link_id : "");
  return pb_versioned_read(pbldet_file, prefix, version, row, row->to_version);
}

int pb_component_read(const char* link_id, char list, int number, const char* version, pbattcom_rec* row) {
  char prefix[pb_id_width + 6];
  // Component 12 of list 'A' under LINK00001 gives "LINK00001A0012"; four digits hold numbers up
  // to 9999.
  std::snprintf(prefix, sizeof prefix, "%-9.9s%c%04d", link_id ? link_id : "", list, number);
  return pb_versioned_read(pbattcom_file, prefix, version, row, row->to_version);
}

int pb_project_latest_version(char* version, const char* project, pbvers_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s%s", project, pb_live_version);
  char wanted[21];
  std::snprintf(wanted, sizeof wanted, "%-20.20s", project);
  pbvers_rec found{};
  // The backward read runs only when the first found no row, so the code tested below belongs to
  // whichever read failed last.
  const bool read = FileRead(pbvers_file, pb_read_instance, "D", 1, key, 0, &found, 0) ||
                    (dbstatus::no_row(*Geterrcode()) && FileRead(pbvers_file, pb_read_instance, "P", 1, key, 0, &found, 0));
  if (!read || std::strncmp(found.project, wanted, 20) != 0) {
    std::strcpy(version, "   ");
    // Versions that cannot be read are not taken for none.
    pb_set_error(!read && !dbstatus::no_row(*Geterrcode()) ? pb_error::read_failed : pb_error::no_version);
    return 0;
  }
  std::snprintf(version, pb_version_width + 1, "%.3s", found.version);
  // The caller's row is left untouched on failure.
  if (row) *row = found;
  return -1;
}

void pb_hooks_register(pb_value_hook_fn value_hook, pb_reassign_hook_fn reassign_hook) {
  pb_state().value_hook = value_hook;
  pb_state().reassign_hook = reassign_hook;
}

void pb_value_hook(const char* project) {
  if (pb_state().value_hook) pb_state().value_hook(project);
}

void pb_reassign_hook(const char* text1, const char* text2, const char* text3, const char* message) {
  if (pb_state().reassign_hook) pb_state().reassign_hook(text1, text2, text3, message);
}

// Only stores the setting for pb_reassign_hook_switch to report; pb_reassign_hook does not consult
// it.
void pb_reassign_hook_off() { pb_state().reassign_switch = 0; }
void pb_reassign_hook_on() { pb_state().reassign_switch = -1; }
int pb_reassign_hook_switch() { return pb_state().reassign_switch; }

void pb_int_hooks_register(pb_int_hook_1_fn first, pb_int_hook_3_fn second, pb_int_hook_1_fn third,
                           pb_int_hook_2_fn fourth) {
  PbLibraryState& state = pb_state();
  state.int_hook_1 = first;
  state.int_hook_2 = second;
  state.int_hook_3 = third;
  state.int_hook_4 = fourth;
  state.int_hooks_registered = -1;
}

int pb_int_hooks_set() { return pb_state().int_hooks_registered; }
// A 0 can mean no hook or a hook that answered 0.
int pb_int_hook_1(int a) { return pb_state().int_hook_1 ? pb_state().int_hook_1(a) : 0; }
int pb_int_hook_2(int a, int b, int c) { return pb_state().int_hook_2 ? pb_state().int_hook_2(a, b, c) : 0; }
int pb_int_hook_3(int a) { return pb_state().int_hook_3 ? pb_state().int_hook_3(a) : 0; }
int pb_int_hook_4(int a, int b) { return pb_state().int_hook_4 ? pb_state().int_hook_4(a, b) : 0; }

int stock_value_decimals() {
  // The reference writes the setting back into the state, so later calls skip the lookup.
  int& decimals = pb_state().value_decimals;
  if (decimals < 0) decimals = SysKeyInt("STVALDEC", "00");
  return decimals;
}

double pb_value_round(double value) { return vemoround(value, stock_value_decimals(), 0); }
