// The entity-join map: how the tables a rule's tokens read hang off the
// master table of a calculation ("sop_order_header", "sop_order_detail"),
// built from the join tables and the data dictionary; and the join path of
// the tables one set of tokens needs, in levels of one-to-many joins.
#pragma once

#include <cstddef>
#include <cstdint>

struct DbTable;
struct LinkedList;

inline constexpr int cgejhead_file = 619;
inline constexpr int cgejdet_file = 620;
inline constexpr int cg_join_columns = 8;

#pragma pack(push, 1)

// A join of a master table; key 1 master, joined table and sequence. The
// master's own row has an empty joined table and gives its key number.
struct cgejhead_rec {
  char master_table[20];
  char joined_table[20];
  char sequence[3];        // always "001"
  char key_end;            // NUL
  std::int32_t key_number;
  std::int32_t join_number;  // carried into the map and path unchanged
  char reserved_52[4];
  char one_to_many[2];     // "Y" one-to-many
};

// A join column; key 1 the join's 43-character key and the column's sequence.
struct cgejdet_rec {
  char join_key[43];
  char detail_sequence[4];
  char link_table[21];       // the table the joined table is joined to
  char column_name[21];
  std::int32_t first_position;  // one-byte numbers: characters of the column
  std::int32_t last_position;
};

#pragma pack(pop)

// The map's and the path's entries live in memory only, with the natural
// alignment: the pointers they hold are where the hardware and the leak
// checker look for pointers.

// A table of a map; key 0 the table, key 1 its link table.
struct cg_ejmap_rec {
  char table[21];
  char link_table[21];       // empty for the master
  DbTable* description;      // owned
  std::int32_t one_to_many;  // -1 one-to-many, 0 one-to-one
  std::int32_t join_number;
  std::int32_t key_number;
  char* columns[cg_join_columns];  // owned 21-byte texts, the first empty one ends them
  unsigned char first[cg_join_columns];
  unsigned char last[cg_join_columns];
  unsigned char required;    // non-zero: needed by the current tokens
};

// A table of a path; key 0 the level, key 1 the table.
struct cg_ejpath_rec {
  char level[3];             // "01" upward
  char table[21];
  std::int32_t handle;       // opened by the dataset, zero here
  DbTable* description;      // the map's
  char link_table[21];
  std::int32_t one_to_many;
  std::int32_t join_number;
  std::int32_t key_number;
  char* columns[cg_join_columns];  // owned copies
  std::int32_t first[cg_join_columns];
  std::int32_t last[cg_join_columns];
};

static_assert(sizeof(cgejhead_rec) == 58);
static_assert(offsetof(cgejhead_rec, key_number) == 44);
static_assert(offsetof(cgejhead_rec, join_number) == 48);
static_assert(offsetof(cgejhead_rec, one_to_many) == 56);
static_assert(sizeof(cgejdet_rec) == 97);
static_assert(offsetof(cgejdet_rec, link_table) == 47);
static_assert(offsetof(cgejdet_rec, column_name) == 68);
static_assert(offsetof(cgejdet_rec, first_position) == 89);
static_assert(offsetof(cgejdet_rec, last_position) == 93);
static_assert(offsetof(cg_ejmap_rec, link_table) == 21);
static_assert(offsetof(cg_ejpath_rec, table) == 3);

// Map and path lists (9.114's plumbing). Free and clear release what the
// entries own; reads take the list's mode letters and key numbers from 0.
LinkedList* CGCreateEJMapList();
LinkedList* CGCreateEJPathList();
void CGFreeEJMapList(LinkedList* list);
void CGFreeEJPathList(LinkedList* list);
int CGReadEJMap(LinkedList* list, const char* mode, int key_no, char* key, cg_ejmap_rec* entry);
int CGReadEJPath(LinkedList* list, const char* mode, int key_no, char* key, cg_ejpath_rec* entry);
void CGAddEJMap(LinkedList* list, const cg_ejmap_rec* entry);
void CGAddEJPath(LinkedList* list, const cg_ejpath_rec* entry);
void CGRewriteEJMap(LinkedList* list, const cg_ejmap_rec* entry);
void CGRewriteEJPath(LinkedList* list, const cg_ejpath_rec* entry);
void CGClearEJMapList(LinkedList* list);
void CGClearEJPathList(LinkedList* list);
// Removes the entry of the key (a path: every entry of it): -1 when removed.
int CGRemoveEJMap(LinkedList* list, int key_no, const char* key);
int CGRemoveEJPath(LinkedList* list, int key_no, const char* key);
void CGFreeEJMapEntry(cg_ejmap_rec* entry);
void CGFreeEJPathEntry(cg_ejpath_rec* entry);
void PopEJMAPList(LinkedList* list);
void PopEJPATHList(LinkedList* list);
// "%-20.20s" of a table name (21 bytes); the first 20 characters of an entry.
void CGTableKeyText(char* out, const char* table_name);
void CGTableKeyCopy(const char* entry, char* out);
// "%02d" of a level (3 bytes), and the level an entry's text begins with.
void CGLevelText(char* out, int level);
int CGLevelNumber(const char* entry);

// The maps of a master set (0: the order header and the order line); a set
// built already for the number is kept. Non-zero when the set stands.
int CGBuildEJMaps(int master_set);
void CGFreeEJMaps();
// The master's map from the set, else built now (looked up again when a set
// exists); null when it cannot be built. The set owns the map either way:
// CGFreeEJMaps frees it.
LinkedList* CGGetEJMap(const char* master_table);
// A new map of the master, or null after reporting why.
LinkedList* CGBuildEJMap(const char* master_table);

// -1 when every table named by the group's tokens (and their parts) is on
// the map and joined to the master, all of them marked required; else 0
// with every mark cleared.
int VerifyTokensAgainstEJMap(const char* prefix, LinkedList* tokens, LinkedList* map);
// Marks the table and its link tables up to the master: -1, or 0 reported.
int CGRequireTable(const char* table_name, LinkedList* map);
void CGClearEJMarks(LinkedList* map);
// The marked tables in levels, or null after reporting why; every mark is
// cleared afterwards.
LinkedList* CGBuildEJPath(LinkedList* map);
// The level of the group's first SUM token (1 for "SUM"), else 0.
int CGSumLevel(const char* prefix, LinkedList* tokens);
// The SUM level, or without one the path's deepest level; 0 reported when
// the SUM level lies deeper than the path.
int CGCheckSumLevel(const char* prefix, LinkedList* tokens, LinkedList* path);
// The map's error report: logged, and shown while traces are on.
void SyslogErrorMsg(const char* text);
