// Scheme lists: the charge schemes of a calculation in order of class,
// level, priority and scheme code, and the list of an option name built from
// its scheme groups.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/scheme_rows.h"
#include "src/common/general_text.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Keeps scheme entries in key order and builds such a list for an option name. The build queues
// the groups named by the option's rows, then reads each queued group: "G" rows queue a further
// group, and "S" rows go to add_member_scheme, which filters on class and priority. A failed
// table, a missing scheme or an unknown row kind ends the build, and the partly filled list is
// freed.
constexpr int name_width = 20;

// Rows of a table whose first 20 characters are the name, in key order, read
// on instance 1. False when the table failed (reported).
template <class Row, class Visit>
bool rows_named(int file, const std::string& name, Visit visit) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", name.c_str());
  Row row{};
  // Only a failure ends the search here. The name is just the start of a key, and the rows visited
  // come from the "N" reads that follow this one.
  int read = cg_table_read(file, "D", key, &row);
  if (read < 0) return false;
  // Copied before the first visit because name may refer to an element of the caller's groups
  // vector, which the visitor can grow and so move. Do not use name once the loop has begun.
  const std::string wanted = name.substr(0, name_width);
  for (read = cg_table_read(file, "N", key, &row); read > 0; read = cg_table_read(file, "N", key, &row)) {
    // Takes the row's leading bytes as the name, so a Row type used here must begin with its
    // 20-character name field.
    const std::string first(reinterpret_cast<const char*>(&row), name_width);
    if (_scomp(first.c_str(), wanted.c_str()) != 0) return true;
    // A visitor that stops the walk still gives true, since the table itself did not fail; the
    // caller has to keep its own flag for that case.
    if (!visit(row)) return true;
  }
  return read == 0;
}

bool excluded_priority(const char* priority) {
  return _scomp(priority, "M") == 0 || _scomp(priority, "X") == 0 || _scomp(priority, "XM") == 0;
}

// Adds the scheme of a group row of kind "S" when its class is listed and its
// priority lets it in. False after reporting a missing scheme or a failed table.
bool add_member_scheme(LinkedList* schemes, LinkedList* classes, const std::string& code) {
  char key[121];
  // The member arrives at the width of a group name, but a scheme code is four characters, so only
  // those form the key.
  std::snprintf(key, sizeof key, "%-4.4s", code.c_str());
  cgchgsch_rec header{};
  const int read = cg_table_read(cgchgsch_file, "D", key, &header);
  if (read < 0) return false;
  if (read == 0) {
    char shown[name_width + 1];
    std::snprintf(shown, sizeof shown, "%s", code.c_str());
    CGReportError(cg_message("no_charge_scheme", {s_rspace(shown)}).c_str());
    return false;
  }
  char charge_class[5];
  std::snprintf(charge_class, sizeof charge_class, "%s", header.charge_class);
  // True means carry on: a scheme that is filtered out is passed over, while false would discard
  // the whole list.
  if (!CGReadClass(classes, "D", charge_class)) return true;
  if (excluded_priority(header.priority)) return true;
  char entry[cg_scheme_entry_size];
  CGSchemeEntry(entry, header.charge_class, header.level, header.priority, header.scheme_code);
  // The result is ignored because 0 only says that the scheme is listed already, as when two
  // groups name it.
  CGAddScheme(schemes, entry);
  return true;
}

}  // namespace

LinkedList* CGCreateSchemeList() {
  // The header's key 1 is index 0 here, the first 14 bytes; its key 2 is index 1, the scheme code
  // at offset 4 + 1 + 4 = 9.
  return cg_create_list(cg_scheme_entry_size, 'U', {{0, cg_scheme_key_size}, {9, 4}});
}

void CGFreeSchemeList(LinkedList* list) { cg_free_list(list); }

int CGReadScheme(LinkedList* list, const char* mode, char* key, char* entry) {
  return list_read(list, mode, 0, key, entry);
}

int CGAddScheme(LinkedList* list, const char* entry) { return list_try_write(list, entry); }

void CGRewriteScheme(LinkedList* list, const char* entry) { list_rewrite(list, entry); }

void CGClearSchemeList(LinkedList* list) { list_clear(list); }

int CGRemoveScheme(LinkedList* list, const char* key) {
  char entry[cg_scheme_entry_size];
  if (!list_read(list, "D", 0, const_cast<char*>(key), entry)) return 0;
  list_erase(list);
  return -1;
}

void CGSchemeEntry(char* entry, const char* charge_class, const char* level, const char* priority,
                   const char* scheme) {
  // Clears bytes 14 to 57 as well, where a manual scheme keeps its rate value and qualifier, so
  // those must be filled in after this call. Class "DISC", level "O", priority "10" and scheme
  // "AB1" give "DISCO10  AB1 ".
  std::memset(entry, 0, cg_scheme_entry_size);
  std::snprintf(entry, cg_scheme_key_size, "%-4.4s%-1.1s%-4.4s%-4.4s", charge_class, level, priority, scheme);
}

void CGSplitSchemeEntry(const char* entry, char* charge_class, char* level, char* priority, char* scheme) {
  std::snprintf(charge_class, 5, "%.4s", entry);
  std::snprintf(level, 2, "%.1s", entry + 4);
  std::snprintf(priority, 5, "%.4s", entry + 5);
  std::snprintf(scheme, 5, "%.4s", entry + 9);
}

LinkedList* CGBuildSchemeList(const char* option_name, LinkedList* classes) {
  LinkedList* schemes = CGCreateSchemeList();
  // The groups to expand, in the order met; nested groups join the end, each
  // group once, so a cycle of groups ends.
  std::vector<std::string> groups;
  std::set<std::string> named;
  const auto add_group = [&](const std::string& group) {
    if (named.insert(group).second) groups.push_back(group);
  };
  bool sound = rows_named<cgoptnam_rec>(cgoptnam_file, option_name ? option_name : "", [&](const cgoptnam_rec& row) {
    add_group(fit_text(row.group_name, name_width));
    return true;
  });
  // Kept apart from sound, which speaks for the table reads: rows_named reports true when a
  // visitor stops it, so a bad row would otherwise go unnoticed.
  bool failed = false;
  // The size is read again on each pass because the visitor appends. With A and B queued, and A
  // holding "G" rows for C and B, the queue becomes A, B, C.
  for (std::size_t at = 0; sound && !failed && at < groups.size(); ++at) {
    sound = rows_named<cggrpsch_rec>(cggrpsch_file, groups[at], [&](const cggrpsch_rec& row) {
      const std::string member = fit_text(row.member, name_width);
      if (row.kind[0] == 'G') {
        // Queued, not expanded on the spot, so the reads of this group's rows end before those of
        // the nested group begin on the same table.
        add_group(member);
      } else if (row.kind[0] == 'S') {
        failed = !add_member_scheme(schemes, classes, member);
      } else {
        const std::string key(row.group_name, 2 * name_width);
        const char kind[2] = {row.kind[0], '\0'};
        CGReportError(cg_message("bad_grpsch_flag", {key.c_str(), kind}).c_str());
        failed = true;
      }
      return !failed;
    });
  }
  if (!sound || failed) {
    CGFreeSchemeList(schemes);
    return nullptr;
  }
  return schemes;
}

void PopChgSchemeList(LinkedList* list) {
  if (!CGDebugOn()) return;
  if (!list_created(list)) {
    cg_trace("PopChgSchemeList: Charge scheme list not created\n");
    return;
  }
  cg_trace("PopChgSchemeList: Number of schemes in list [%d]\n", list->record_count);
  char entry[cg_scheme_entry_size];
  char key[cg_scheme_key_size + 1];
  int link = 0;
  for (const char* mode = "F"; CGReadScheme(list, mode, key, entry); mode = "N") {
    char charge_class[5], level[2], priority[5], scheme[5];
    CGSplitSchemeEntry(entry, charge_class, level, priority, scheme);
    cg_trace("Link %3d: Class [%s] Type [%s] Priority [%s] Scheme [%s]\n", ++link, charge_class, level, priority,
             scheme);
  }
}
