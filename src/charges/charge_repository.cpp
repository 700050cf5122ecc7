// Class lists and the deletion of an entity's stored charges.
#include "src/charges/charge_repository.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary.h"
#include "src/datafile/row_access.h"

namespace {

// Registers the layout of the repository table, keeps class lists as four-character texts, and
// deletes an entity's stored rows class by class. Each class of the list becomes a blank-padded
// key 1 prefix, and the deletion walks key 1 with it, so the widths in the prefix must stay those
// of the key.
constexpr int write_instance = 2;
// 1 flag + 4 class + 5 qualifier + 40 entity key = 50 characters; the 4 of the sequence follow.
constexpr std::size_t prefix_length = 50;

// The table's three keys: key 1 (active flag, class, qualifier, entity key,
// sequence), key 2 (year, period, scheme, rule, charge code), key 3
// (qualifier, entity key, scheme).
const dictionary::TableDefinition cgrepos_definition{
    cgrepos_file,
    "charge_repository",
    "cgrepos.m",
    "CEFILESDD",
    "Charge Repository",
    'S',
    static_cast<int>(sizeof(cgrepos_rec)),
    {{"repos_key1", 1, 0, 54},
     {"repos_key2", 1, 55, 22},
     {"repos_key3", 1, 78, 49},
     {"level", 1, 171, 2},
     {"charge_type", 1, 173, 4},
     {"rate_qualifier", 1, 177, 21},
     {"free_product", 1, 198, 23},
     {"free_qty", 5, 221, 8}},
    {{"by_entity", {"repos_key1"}, true}, {"by_period", {"repos_key2"}, false}, {"by_scheme", {"repos_key3"}, false}},
    {}};
// Must stay below the definition: objects of one source file are built in order, and this one
// takes the finished definition.
const dictionary::Registration cgrepos_registration(cgrepos_definition);

}  // namespace

CGClassList* CGCreateClassList() { return new CGClassList; }

void CGAddClass(CGClassList* list, const char* charge_class) {
  char text[5];
  // Padding keeps the later key parts in place: "SAUTER" is stored as "SAUT", and null as four
  // blanks.
  std::snprintf(text, sizeof text, "%-4.4s", charge_class ? charge_class : "");
  list->classes.emplace_back(text);
}

void CGFreeClassList(CGClassList* list) { delete list; }

std::string cg_repos_prefix(char active, const char* charge_class, const char* qualifier, const char* entity_key) {
  char prefix[prefix_length + 1];
  std::snprintf(prefix, sizeof prefix, "%c%-4.4s%-5.5s%-40.40s", active, charge_class, qualifier, entity_key);
  return prefix;
}

int CGRepDeleteMaster(int active, const CGClassList* list, const char* qualifier, const char* entity_key) {
  if (!list) return 0;
  int deleted = 0;
  for (const std::string& charge_class : list->classes) {
    const std::string prefix =
        cg_repos_prefix(static_cast<char>(active), charge_class.c_str(), qualifier, entity_key);
    for (;;) {
      // Each row is found afresh from below the first sequence number.
      char key[121];
      std::snprintf(key, sizeof key, "%s0000", prefix.c_str());
      cgrepos_rec row{};
      FileRead(cgrepos_file, write_instance, "D", 1, key, 0, &row, 0);
      // The exact read on "0000" sets the position, and this one steps to the next row in key
      // order, which may belong to another class or entity.
      if (!FileRead(cgrepos_file, write_instance, "N", 1, key, 1, &row, 0)) break;
      if (std::strncmp(row.repos_key1, prefix.c_str(), prefix_length) != 0) {
        FileUnlock(cgrepos_file, write_instance);
        break;
      }
      // The search restarts at "0000" on each turn, so carrying on after a failed delete would
      // find the same row again without end.
      if (!FileDelete(cgrepos_file, write_instance)) break;
      ++deleted;
    }
  }
  return deleted;
}
