// The charge engine's work lists: the charge classes to calculate, the
// schemes that apply (built from option and scheme groups) and the entities
// (order header and order line rows) to calculate for.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>

struct LinkedList;

inline constexpr int cg_scheme_entry_size = 58;  // class, level, priority, scheme, NUL, zeros
inline constexpr int cg_scheme_key_size = 14;    // key 1: the 13 characters and the NUL
// A manual scheme's entry also carries the rate value (20 characters and a
// NUL) and the rate qualifier (22 and a NUL) its caller chose.
inline constexpr int cg_scheme_rate_value_offset = 14;
inline constexpr int cg_scheme_rate_qualifier_offset = 35;
static_assert(cg_scheme_rate_qualifier_offset + 23 == cg_scheme_entry_size);

#pragma pack(push, 1)

// An entity to calculate for: its dictionary table and row key, and a copy
// of its row that the list owns.
struct cg_entity_rec {
  char table_name[20];  // "sop_order_header", "sop_order_detail"
  char row_key[40];     // order number or order line key, blank-padded
  char end;             // NUL
  char* row;            // CGAlloc'd copy of the whole row, or null
};

#pragma pack(pop)

static_assert(offsetof(cg_entity_rec, row_key) == 20);
static_assert(offsetof(cg_entity_rec, row) == 61);

// A list descriptor from the core library's heap, created with the record
// size, mode ('U', 'D') and keys (offset, length); no keys: kept in the order
// written. cg_free_list frees its records and the descriptor; null is ignored.
LinkedList* cg_create_list(int data_size, char mode, std::initializer_list<std::pair<int, int>> keys);
void cg_free_list(LinkedList* list);

// Class list: four-character charge classes ("DISC", "SAUT"), in the order
// added. Reads take "F", "N", "L", "P"; "D" looks the class in the buffer up
// from the first. Results -1 read or found, else 0.
LinkedList* CGCreateClassList();
void CGFreeClassList(LinkedList* list);
// Appends the class, cut or padded to four characters.
void CGAddClass(LinkedList* list, const char* charge_class);
// The class buffer holds five bytes.
int CGReadClass(LinkedList* list, const char* mode, char* charge_class);
// With *first set the first class, else the next: -1 with the class copied
// out and *first cleared; at the end 0 and *first back to 1.
int CGNextClass(LinkedList* list, char* charge_class, int* first);
void CGRewriteClass(LinkedList* list, const char* charge_class);
void CGClearClassList(LinkedList* list);
// Removes the first class equal to this one: -1 when removed, else 0.
int CGRemoveClass(LinkedList* list, const char* charge_class);
void PopClassList(LinkedList* list);

// Scheme list: entries of cg_scheme_entry_size bytes, unique on key 1 (class,
// level, priority and scheme code, so read in that order); key 2 the scheme.
LinkedList* CGCreateSchemeList();
void CGFreeSchemeList(LinkedList* list);
// Reads by key 1; the key buffer (cg_scheme_key_size bytes) receives the key.
int CGReadScheme(LinkedList* list, const char* mode, char* key, char* entry);
// -1 when added, 0 when the list holds the entry already.
int CGAddScheme(LinkedList* list, const char* entry);
void CGRewriteScheme(LinkedList* list, const char* entry);
void CGClearSchemeList(LinkedList* list);
int CGRemoveScheme(LinkedList* list, const char* key);
// "%-4.4s%-1.1s%-4.4s%-4.4s" of class, level ("O" or "L"), priority and
// scheme, the rest of the entry zero.
void CGSchemeEntry(char* entry, const char* charge_class, const char* level, const char* priority,
                   const char* scheme);
// The four fields (5, 2, 5 and 5 bytes), each as stored and terminated.
void CGSplitSchemeEntry(const char* entry, char* charge_class, char* level, char* priority, char* scheme);
// The schemes of the option name's groups (nested groups expanded once each)
// whose class is in the class list and whose priority is none of "M", "X"
// and "XM"; null after reporting a missing scheme, a bad group row or a
// failed table.
LinkedList* CGBuildSchemeList(const char* option_name, LinkedList* classes);
void PopChgSchemeList(LinkedList* list);

// Entity list: duplicates allowed; key 0 table and row key, key 1 the table.
// The row copies belong to the list and go with their entries.
LinkedList* CGCreateEntityList();
void CGFreeEntityList(LinkedList* list);
int CGReadEntity(LinkedList* list, const char* mode, int key_no, char* key, cg_entity_rec* entry);
void CGAddEntity(LinkedList* list, const cg_entity_rec* entry);
void CGRewriteEntity(LinkedList* list, const cg_entity_rec* entry);
void CGClearEntityList(LinkedList* list);
// Removes the first entry of the key, with its row: -1 when removed, else 0.
int CGRemoveEntity(LinkedList* list, int key_no, const char* key);
// Fills the table name and row key ("%-20.20s%-40.40s"); the row is the caller's.
void CGEntityEntry(cg_entity_rec* entry, const char* table_name, const char* row_key);
// The table name (21 bytes) and row key (41 bytes) as stored.
void CGSplitEntityEntry(const cg_entity_rec* entry, char* table_name, char* row_key);
void PopEntityList(LinkedList* list);
