// The equipment lines of an order and the main components of its systems.
#include "src/orderlines/contracts/equipment_list.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/screen/popups.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

// Keeps a list of an order's equipment lines and uses it to check the main component of each
// system. equipment_list_build fills it from the file and line_contract_store brings a single line
// up to date; the checks then compare lines by system. The list holds the system and the
// main-component flag but no quantities, so the other lines are read from the file again where
// those are needed. equipment_list_check empties the list when it is done, so it has to be filled
// again before further checks can find a line.
constexpr int kLineInstance = 3;
constexpr std::size_t kSystemLength = 35;  // contract, coverage group and system

// Taken by length and not up to a terminator, so the key is opdet_key_length bytes long for every
// line.
std::string line_key_of(const opdet_rec& line) { return std::string(line.order_no, opdet_key_length); }

// The stored line of the key with its extension; false when it cannot be read.
bool read_line(const std::string& key, opdet_rec* line, opdet_xstruct* ext) {
  char key_text[121];
  std::snprintf(key_text, sizeof key_text, "%s", key.c_str());
  FXSelect(opdet_file, -1);
  return readx(opdet_file, FileHandle(opdet_file, kLineInstance), "D", 1, key_text, 0, line, ext, 0, 0,
               sizeof *ext) != 0;
}

// The other lines of the line's system whose main-component flag is the one
// given, that can still be read: their ordered quantities.
template <class Each>
void other_components(const line_ctx* line, char main_flag, Each each) {
  if (!line->equipment) return;
  // The flag stands right behind the 35 characters of the system, so one comparison tests both.
  const std::string system = equipment_key(line->line_ext).substr(0, kSystemLength) + main_flag;
  const std::string own = line_key_of(line->line);
  for (const auto& [key, equipment] : line->equipment->lines) {
    // The line being checked may be in the list itself and must not be compared with its own
    // stored row.
    if (key == own || equipment != system) continue;
    opdet_rec other{};
    opdet_xstruct other_ext{};
    if (read_line(key, &other, &other_ext)) each(other);
  }
}

}  // namespace

// Pads contract, group and system to 15 + 10 + 10 = 35 characters, so the flag is at index 35. An
// empty flag leaves the key at 35 characters, and it then matches neither "Y" nor "N".
std::string equipment_key(const opdet_xstruct& ext) {
  char key[64];
  std::snprintf(key, sizeof key, "%-15.15s%-10.10s%-10.10s%s", ext.contract_number, ext.coverage_group,
                ext.temp_system_number, ext.main_component);
  return key;
}

void equipment_list_build(equipment_list* list, const char* order_no, unsigned) {
  list->lines.clear();
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  opdet_rec line{};
  opdet_xstruct ext{};
  const int handle = FileHandle(opdet_file, kLineInstance);
  FXSelect(opdet_file, -1);
  bool found = readx(opdet_file, handle, "D", 1, key, 0, &line, &ext, 0, 0, sizeof ext) != 0;
  // The key holds the order number alone, so when no row has exactly this key the next one in key
  // order is the order's first line, if it has any.
  if (!found) found = readx(opdet_file, handle, "N", 1, key, 0, &line, &ext, 0, 0, sizeof ext) != 0;
  for (; found && opdet_of_order(line, order_no);
       found = readx(opdet_file, handle, "N", 1, key, 0, &line, &ext, 0, 0, sizeof ext) != 0)
    line_contract_store(list, line, ext);
}

void line_contract_store(equipment_list* list, const opdet_rec& line, const opdet_xstruct& ext) {
  if (!list) return;
  const std::string key = line_key_of(line);
  // Removed first and put back only for "E", so a line that is no longer equipment drops out of
  // the list.
  list->lines.erase(key);
  if (ext.contracted[0] == 'E') list->lines[key] = equipment_key(ext);
}

// A second main component is refused with 0. A line that is not the main one is only warned about:
// 5 ordered against a main component of 3 gives the message and still -1.
int main_component_unique(const line_ctx* line) {
  const bool main = line->line_ext.main_component[0] == 'Y';
  bool refused = false;
  bool smaller = false;
  other_components(line, 'Y', [&](const opdet_rec& other) {
    if (main) refused = true;
    else if (line->line.qty_ordered > other.qty_ordered) smaller = true;
  });
  if (refused) {
    fpopmsg("main_already", 0);
    return 0;
  }
  if (smaller) fpopmsg("smaller_main_qty", 0);
  return -1;
}

// Compares from the main component's side, but does not test the line's own flag; the caller has
// to call it for a main component.
void main_component_quantities(const line_ctx* line) {
  bool bigger = false;
  other_components(line, 'N', [&](const opdet_rec& other) {
    if (other.qty_ordered > line->line.qty_ordered) bigger = true;
  });
  if (bigger) fpopmsg("bigger_other_qty", 0);
}

void equipment_list_check(equipment_list* list) {
  if (!list) return;
  // Needs a pass of its own: the list runs by line key, so a system's main component may come
  // after its other lines.
  std::set<std::string> with_main;
  for (const auto& [key, equipment] : list->lines) {
    opdet_rec line{};
    opdet_xstruct ext{};
    // The main component counts only if its line can still be read.
    if (equipment.size() > kSystemLength && equipment[kSystemLength] == 'Y' && read_line(key, &line, &ext))
      with_main.insert(equipment.substr(0, kSystemLength));
  }
  for (const auto& [key, equipment] : list->lines) {
    const std::string system = equipment.substr(0, kSystemLength);
    // The length is tested before the flag is looked at, because a key without a flag ends at 35
    // characters. The message comes once for each line left without a main component, not once for
    // each system.
    if (equipment.size() <= kSystemLength || equipment[kSystemLength] != 'N' || with_main.count(system)) continue;
    const std::string contract = system.substr(0, 15), group = system.substr(15, 10), number = system.substr(25, 10);
    fpopmsg("no_main_component", contract.c_str(), group.c_str(), number.c_str(), 0);
  }
  list->lines.clear();
}
