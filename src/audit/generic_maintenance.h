// The generic maintenance of a dictionary table: a key screen on the
// table's main form, the row of the entered key read or made new, its other
// columns on the same form, written or rewritten on F9. Callers set the form,
// the key, a number series for F6 and their hooks before the run.
#pragma once

#include <string>
#include <vector>

struct DbTable;
struct GenmntContext;

// Binds the key fields of the open main form (AccessScreen from field 1) to
// the context's key texts; the number of fields bound.
using GenmntKeyFields = int (*)(void* caller, GenmntContext* context);
// Called on F9 or F6 after the row of the key was read (found set) or made
// new: false refuses the key.
using GenmntKeyCheck = bool (*)(void* caller, GenmntContext* context, int key);
// F2 on the key: 9 accepts the key texts as they now are, 1 stays.
using GenmntLookup = int (*)(void* caller, GenmntContext* context);
// The extra key of the detail screen.
using GenmntExtra = void (*)(void* caller, GenmntContext* context);

constexpr int kGenmntKeyColumns = 6;

struct GenmntContext {
  // Recorded by genmnt_init.
  std::string module, table_name, header_tag, mode;
  bool enquiry = false;  // a mode beginning with "2": nothing is written
  // Set by the caller before the run.
  std::string main_form = "screen";
  int key_columns = 1;
  int series_column = 0;  // the key column (from 1) that F6 fills; 0 none
  std::string series_keys[3];
  bool f6_allowed = false;
  bool single_record = false;  // the run ends after one key
  bool embedded = false;       // no screen clearing and no header
  int extra_key = 0;
  std::string extra_label_key;
  GenmntExtra extra = nullptr;
  GenmntKeyFields key_fields = nullptr;
  GenmntKeyCheck key_check = nullptr;
  GenmntLookup lookup = nullptr;
  // The run's state, seen by the hooks.
  const DbTable* table = nullptr;
  std::vector<char> row;
  char key_text[kGenmntKeyColumns][41] = {};
  bool found = false;
};

// Clears the context and records the arguments.
void genmnt_init(GenmntContext* context, const char* module, const char* table, const char* header_tag,
                 const char* mode);
// Runs the maintenance until F1 (or after one key in single-record mode);
// the number of rows written or rewritten. A table the dictionary does not
// describe ends the run ("bad_dbtable_name").
int genmnt_run(GenmntContext* context, void* caller);
