// The look-up of a hierarchy code for the scheme screens.
#include "src/charges/maintenance/hierarchy_lookup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/hierarchy/hierarchy.h"
#include "src/datafile/hierarchy_row.h"

namespace {

// The lowest-only flag of the look-up in progress.
int& lowest_only_flag() {
  // Held outside the calls because the windows are reached through several levels that do not pass
  // it on. HierarchyCodeLookUp sets it before each look-up.
  static int flag = 0;
  return flag;
}

constexpr int key_down = 8;   // F8: the children of the highlighted code
constexpr int key_take = 13;  // F13: take the highlighted code at once

// Shows windows of one level until one is done; F8 goes a level down. The
// last key.
int browse_level(int handle, int all_codes, const char* parent, char* key, char* out) {
  // Each F8 calls this routine again for the children of the highlighted code. Accept or F13 in a
  // lower level ends this one too; another key, such as abandon, shows this level again, opened at
  // the key of the row that was left.
  for (;;) {
    char code[11] = {};
    while (HierarchyBrowseWindow(handle, all_codes, parent, code, key) == 0) {
    }
    const int last = *Getfnkey();
    if (last == fkey::accept) std::snprintf(out, 11, "%s", code);
    if (last != key_down) return last;
    BrowseHierarchyChildren(handle, code, "", out);
    const int below = *Getfnkey();
    if (below == fkey::accept || below == key_take) return below;
  }
}

}  // namespace

void HierarchyCodeText(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-10.10s", reinterpret_cast<const hier_row*>(row)->member);
}

int HierarchyBrowseWindow(int handle, int all_codes, const char* parent, char* code, char* key) {
  hier_row row{};
  // The key text is laid over the start of the row, parent first and then code, and cut at 21
  // bytes.
  std::memcpy(&row, key, std::strlen(key) < 21 ? std::strlen(key) : 21);
  const std::string title = all_codes  ? fmsg("hierarchy_codes", 0)
                            : parent[0] ? fmsg("children_of", parent, 0)
                                        : fmsg("top_hierarchies", 0);
  const std::string code_heading = fmsg("hierarchy_code", 0), description_heading = fmsg("hierarchy_desc", 0);
  char code_text[BROWSE_TEXT_SIZE] = {};
  BrTitle(title.c_str());
  BrFormat(1, code_heading.c_str(), 'S', 20, 0, code_text, 0);
  brfmtfld(1, HierarchyCodeText);
  BrFormat(2, description_heading.c_str(), 'S', 20, 0, row.description, 0);
  if (!all_codes) {
    char low[32], high[32];
    // Limits the window to one parent: from the parent followed by ten blanks up to the parent
    // followed by ten of the highest characters. A blank parent gives the top hierarchies.
    std::snprintf(low, sizeof low, "%-10.10s%-10.10s", parent, "");
    std::snprintf(high, sizeof high, "%-10.10s%s", parent, HighChar(10));
    brrange(low, high);
  }
  brfunc(key_down, brhold);
  brfunc(key_take, brhold);
  brmsg(1, fmsg("browse_hier_1", 0));
  brmsg(2, fmsg("browse_hier_2", 0));
  if (all_codes) {
    char start[121];
    // The list of all codes is ordered by the code alone, which starts at place 10 of the key. A
    // key shorter than that gives a blank start instead of reading past its end.
    std::snprintf(start, sizeof start, "%-10.10s", key + (std::strlen(key) > 10 ? 10 : std::strlen(key)));
    browse(2, handle, start, 10, 2, reinterpret_cast<char*>(&row), sizeof row);
  } else {
    char start[121];
    std::snprintf(start, sizeof start, "%-20.20s", key);
    browse(2, handle, start, 20, 1, reinterpret_cast<char*>(&row), sizeof row);
  }
  const int last = *Getfnkey();
  if (last != key_down && last != fkey::accept) return 1;
  std::snprintf(code, 11, "%s", trimmed_right(std::string(row.member, hier_code_length)).c_str());
  // The key now names the highlighted row, so a window shown again after a refusal opens there.
  std::snprintf(key, 21, "%-10.10s%-10.10s", row.parent, row.member);
  const int lowest = hier_is_leaf(row.member, handle);
  // Returning 0 makes browse_level show the window again, so the operator can go on to a code
  // without children.
  if (last == fkey::accept && lowest_only_flag() && !lowest) {
    fpopmsg("hier_code_not_lowest", code, 0);
    return 0;
  }
  if (last == key_down && lowest) {
    fpopmsg("hier_code_is_lowest", code, 0);
    return 0;
  }
  return 1;
}

void BrowseHierarchyChildren(int handle, const char* parent, const char* start, char* out) {
  char key[32];
  std::snprintf(key, sizeof key, "%-10.10s%-10.10s", parent, start);
  browse_level(handle, 0, parent, key, out);
}

void BrowseHierarchyCodes(int handle, const char* start, char* out) {
  char key[32];
  // The parent half stays blank and the start code goes into the second half, where the window of
  // all codes looks for it.
  std::snprintf(key, sizeof key, "%-10.10s%-10.10s", "", start);
  browse_level(handle, 1, "", key, out);
}

int HierarchyCodeLookUp(int handle, char* code, int lowest_only) {
  lowest_only_flag() = lowest_only;
  const std::string codes = fmsg("b_hierarchy_codes", 0), tops = fmsg("b_hierarchy_tops", 0);
  const int choice = pcselbrw(codes.c_str(), tops.c_str(), 0);
  char chosen[11] = {};
  *Getfnkey() = fkey::abandon;
  // Another choice opens no window. The last key then still is the abandon set just before, and
  // the look-up returns 0 with the caller's code unchanged.
  if (choice == 2) BrowseHierarchyCodes(handle, trimmed_right(code).c_str(), chosen);
  else if (choice == 3) BrowseHierarchyChildren(handle, "", "", chosen);
  if (*Getfnkey() != fkey::accept) return 0;
  std::snprintf(code, 11, "%s", chosen);
  return 1;
}
