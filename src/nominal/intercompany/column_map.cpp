// The column-mapping list of the transfer services.
#include "src/nominal/intercompany/column_map.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/module_switches.h"
#include "src/nominal/intercompany/transaction_create.h"

namespace {

// Holds an in-memory list that ties table names to transaction types and can be searched from
// either side. Adding a name looks up its type and creates the list when it is not there yet,
// while a search without a list simply answers 0. Entries and search keys are padded with blanks
// to the same widths, and a key built in another way would not match.
constexpr int column_map_name_width = 20;
constexpr int column_map_type_at = 21;

#pragma pack(push, 1)
struct column_map_entry {
  char name[column_map_name_width + 1];
  char type[4];
};
#pragma pack(pop)
static_assert(sizeof(column_map_entry) == 25);

LinkedList column_map_list{};

void column_map_create() {
  if (list_created(&column_map_list)) return;
  // The descriptor is reset and described anew before each creation, so nothing of an earlier,
  // freed list is carried over.
  column_map_list = LinkedList{};
  column_map_list.data_size = sizeof(column_map_entry);
  column_map_list.mode = 'U';
  column_map_list.key_count = 2;
  column_map_list.key_offset[0] = 0;
  column_map_list.key_length[0] = column_map_name_width;
  // The second key starts at 21 because the name takes 20 characters and a terminator; neither key
  // includes its field's terminator.
  column_map_list.key_offset[1] = column_map_type_at;
  column_map_list.key_length[1] = 3;
  list_create(&column_map_list);
}

}  // namespace

void ie_column_map_load() {
  column_map_create();
  ie_column_map_add("ie_glj_header");
  if (UsingDA0582()) ie_column_map_add("ie_glp_header");
}

void ie_column_map_add(const char* name) {
  column_map_create();
  char type[4] = "";
  if (!ie_trans_type_of(name, type)) {
    // The list is released first, because aborterr ends the run.
    ie_column_map_free();
    aborterr(fmsg("ie_col_map_err", name, 0));
  }
  column_map_entry entry{};
  std::snprintf(entry.name, sizeof entry.name, "%-20.20s", name ? name : "");
  std::snprintf(entry.type, sizeof entry.type, "%-3.3s", type);
  list_try_write(&column_map_list, &entry);
}

int ie_column_map_type_of(const char* name, char* out) {
  std::snprintf(out, 4, "%s", "");
  if (!list_created(&column_map_list)) return 0;
  char key[column_map_name_width + 1];
  std::snprintf(key, sizeof key, "%-20.20s", name ? name : "");
  column_map_entry entry{};
  if (!list_read(&column_map_list, "D", 0, key, &entry)) return 0;
  std::snprintf(out, 4, "%.3s", entry.type);
  return -1;
}

int ie_column_map_name_of(const char* type, char* out) {
  std::snprintf(out, column_map_name_width + 1, "%s", "");
  if (!list_created(&column_map_list)) return 0;
  char key[4];
  std::snprintf(key, sizeof key, "%-3.3s", type ? type : "");
  column_map_entry entry{};
  if (!list_read(&column_map_list, "D", 1, key, &entry)) return 0;
  // The stored name is padded to 20, so its blanks are cut here; the type lookup hands back its
  // three characters as stored.
  std::snprintf(out, column_map_name_width + 1, "%s", trimmed_right(field_text(entry.name, 20)).c_str());
  return -1;
}

void ie_column_map_free() { ie_list_free(&column_map_list); }

void ie_list_free(LinkedList* list) {
  if (list_created(list)) list_free(list);
}
