// The resource-ledger tables checked for a code before it is deleted.
#include "src/nominal/resource_code_use.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/failed_tables.h"
#include "src/tables/projects/resource_rows.h"
#include "src/tables/projects/resource_tables.h"
#include "src/pricing/upper_calls.h"

namespace {

constexpr int scan_instance = 3;
constexpr int resource_use_code_width = 10;

bool same_code(const char* column, std::size_t width, const char* code) {
  return field_text(column, width) == field_text(code, std::strlen(code));
}

void show_use(const char* table_name, const std::string& row) {
  const std::string name = fmsg(table_name, 0);
  fpopmsg("code_exists", name.c_str(), row.c_str(), 0);
}

// A read that ended for another reason than the end of the rows: the table
// could not be read, so the code counts as used (it is not deleted) after
// the pop-up "table_unreadable".
bool unreadable(const char* table_name) {
  const int status = *Geterrcode();
  if (status >= 0 || status == dbstatus::end_of_file || status == dbstatus::missing) return false;
  const std::string name = fmsg(table_name, 0);
  fpopmsg("table_unreadable", name.c_str(), 0);
  return true;
}

// Reads every row of a table in key order from the start; stops when the
// visitor answers true. read(record, mode, key) reads through instance 3.
template <class Row, class Read, class Visit>
bool any_row(const char* table_name, Read read, Visit visit) {
  char key[121] = "";
  Row row{};
  for (char mode = 'F'; read(&row, mode, key); mode = 'N')
    if (visit(row)) return true;
  return unreadable(table_name);
}

// The level map of a group: its nine one-character level fields, in this order.
std::string rl_level_map(const rlig_rec& group) {
  static constexpr int order[] = {0, 1, 2, 3, 8, 4, 5, 6, 7};
  std::string map;
  for (int field : order) map += group.levels[field][0] ? group.levels[field][0] : ' ';
  return map;
}

using FamilyRead = int (*)(void* record, int lock, int instance, char mode, int key_no, char* key);

// Whether a row of the table holds the code in one of the columns of its
// kind (columns(row, kind)); the first such row is shown with its text.
template <class Row, class Columns, class RowText>
int table_uses_code(const char* table_name, FamilyRead family_read, const char* code, int kind, Columns columns,
                    RowText row_text) {
  ScopedApp app("rl", "check_deletion");
  const auto read = [&](Row* row, char mode, char* key) {
    return family_read(row, 0, scan_instance, mode, 1, key) != 0;
  };
  const auto uses = [&](const Row& row) {
    for (const char* column : columns(row, kind))
      if (same_code(column, resource_use_code_width, code)) {
        show_use(table_name, row_text(row));
        return true;
      }
    return false;
  };
  return any_row<Row>(table_name, read, uses) ? 1 : 0;
}

// Whether the map names the kind's level for an earlier kind too: that level
// holds the code as second code.
bool rl_level_repeats(const std::string& map, int kind) {
  return map.find(map[static_cast<std::size_t>(kind)]) < static_cast<std::size_t>(kind);
}

// An item of the group and level whose first code is the code: the exact
// key, else the next row when it begins with group, level and code.
bool rl_item_code_used(const char* prefix, const char* code) {
  char key[121];
  std::snprintf(key, sizeof key, "%s%-20.20s", prefix, code);
  const std::string wanted(key, 25);
  rlid_rec row{};
  if (rlid_read(&row, 0, scan_instance, 'D', 1, key)) return true;
  return rlid_read(&row, 0, scan_instance, 'N', 1, key) && std::string(row.key, 25) == wanted;
}

// An item of the group and level whose second code is the code.
bool rl_item_second_code_used(const char* prefix, const char* code) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix);
  rlid_rec row{};
  // The prefix alone places the table before the group's first item; a
  // failure leaves its status for the caller's unreadable().
  if (!rlid_findkey(key, scan_instance, 'D', 1) && !dbstatus::no_row(*Geterrcode())) return false;
  while (rlid_read(&row, 0, scan_instance, 'N', 1, key) && std::strncmp(row.key, prefix, 5) == 0)
    if (same_code(row.key + 25, 20, code)) return true;
  return false;
}

}  // namespace

int rl_timesheet_detail_uses_code(const rlth_rec* header, const char* code, int kind) {
  char key[121];
  std::snprintf(key, sizeof key, "%.10s", header->timesheet);
  const std::string timesheet(key);
  rltd_rec row{};
  // The timesheet's number alone places the table before its first detail.
  if (!rltd_findkey(key, scan_instance, 'D', 1) && !dbstatus::no_row(*Geterrcode()))
    return unreadable("rltd_filename") ? 1 : 0;
  while (rltd_read(&row, 0, scan_instance, 'N', 1, key)) {
    if (std::string(row.key, resource_use_code_width) != timesheet) return 0;
    const char* column = kind == 3 ? row.code_kind3 : kind == 5 ? row.code_kind5 : kind == 8 ? row.code_kind8 : nullptr;
    if (column && same_code(column, resource_use_code_width, code)) {
      show_use("rltd_filename", std::string(row.key, 15));
      return 1;
    }
  }
  return unreadable("rltd_filename") ? 1 : 0;
}

int rl_timesheet_uses_code(const char* code, int kind) {
  ScopedApp app("rl", "check_deletion");
  char effective_date[resource_x_size];
  const auto read = [&](rlth_rec* row, char mode, char* key) {
    return rlth_read(row, 0, scan_instance, mode, 1, key, effective_date) != 0;
  };
  return any_row<rlth_rec>("rlth_filename", read, [&](const rlth_rec& header) {
           if (header.status[0] != 'H' && header.status[0] != ' ' && header.status[0] != '\0') return false;
           const char* column = kind == 6   ? header.code_kind6
                                : kind == 8 ? header.code_kind8
                                : kind == 3 ? header.code_kind3
                                : kind == 5 ? header.code_kind5
                                            : nullptr;
           if (column && same_code(column, resource_use_code_width, code)) {
             show_use("rlth_filename", std::string(header.timesheet, resource_use_code_width));
             return true;
           }
           return kind != 6 && rl_timesheet_detail_uses_code(&header, code, kind) != 0;
         })
             ? 1
             : 0;
}

int rl_item_group_row_uses_code(const rlig_rec* group, const char* code, int kind) {
  const std::string map = rl_level_map(*group);
  if (kind < 0 || kind >= static_cast<int>(map.size())) return 0;
  const char digit = map[static_cast<std::size_t>(kind)];
  if (!std::isdigit(static_cast<unsigned char>(digit))) return 0;
  char prefix[6];
  std::snprintf(prefix, sizeof prefix, "%-4.4s%c", group->group, digit);
  const bool second = rl_level_repeats(map, kind);
  const bool found = second ? rl_item_second_code_used(prefix, code) : rl_item_code_used(prefix, code);
  if (found) show_use("rlid_filename", std::string(group->group, 4));
  return found || unreadable("rlid_filename") ? 1 : 0;
}

int rl_item_group_uses_code(const char* code, int kind) {
  ScopedApp app("rl", "check_deletion");
  const auto read = [](rlig_rec* row, char mode, char* key) {
    return rlig_read(row, 0, scan_instance, mode, 1, key) != 0;
  };
  return any_row<rlig_rec>("rlid_filename", read, [&](const rlig_rec& group) {
           return rl_item_group_row_uses_code(&group, code, kind) != 0;
         })
             ? 1
             : 0;
}

int rl_rate_uses_code(const char* code, int kind) {
  return table_uses_code<rlrs_rec>(
      "rlrs_filename", rlrs_read, code, kind,
      [](const rlrs_rec& row, int of_kind) -> std::vector<const char*> {
        switch (of_kind) {
          case 3: return {row.code_kind3[0], row.code_kind3[1]};
          case 5: return {row.code_kind5};
          case 6: return {row.code_kind6};
          case 8: return {row.code_kind8};
        }
        return {};
      },
      [](const rlrs_rec& row) { return std::string(row.resource, resource_use_code_width); });
}

int rl_rate_table_uses_code(const char* code, int kind) {
  return table_uses_code<rlrt_rec>(
      "rlrt_filename", rlrt_read, code, kind,
      [](const rlrt_rec& row, int of_kind) -> std::vector<const char*> {
        switch (of_kind) {
          case 3: return {row.code_kind3[0], row.code_kind3[1]};
          case 6: return {row.code_kind6};
          case 8: return {row.code_kind8};
        }
        return {};
      },
      [](const rlrt_rec& row) { return std::string(row.type, resource_use_code_width); });
}

int rl_rule_uses_code(const char* code, int kind) {
  constexpr int kind6_offset = 54;  // the third part of key 1
  return table_uses_code<rlrr_rec>(
      "rlrr_filename", rlrr_read, code, kind,
      [](const rlrr_rec& row, int of_kind) -> std::vector<const char*> {
        if (of_kind == 6) return {row.key + kind6_offset};
        if (of_kind == 8) return {row.code_kind8};
        return {};
      },
      [](const rlrr_rec& row) { return std::string(row.key, sizeof row.key - 1); });
}

namespace {
// Provided to pricing: the deletion check of resource-ledger codes.
[[maybe_unused]] const bool rl_timesheet_uses_code_provided_to_pricing =
    pricing_upper_calls().rl_timesheet_uses_code.provide(rl_timesheet_uses_code) &&
    pricing_upper_calls().rl_item_group_uses_code.provide(rl_item_group_uses_code) &&
    pricing_upper_calls().rl_rate_uses_code.provide(rl_rate_uses_code) &&
    pricing_upper_calls().rl_rate_table_uses_code.provide(rl_rate_table_uses_code) &&
    pricing_upper_calls().rl_rule_uses_code.provide(rl_rule_uses_code);
}  // namespace
