// Foreign-language descriptions of stock items: the look-up and the removal.
#include "src/invoicing/items/foreign_descriptions.h"

#include <cstdio>

#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/prefix_delete.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/items/foreign_description_window.h"
#include "src/stock/rows/stock_key.h"

namespace {

constexpr int foreign_descriptions_row_instance = 2;
// Warehouse (2) plus product (20): the part of desc_key that all languages of one item share.
constexpr int item_prefix = 22;

// Both tables hold stfdesc_rec rows under the same key, so one builder serves them and only
// number, names and title differ. A change to the record or its fields therefore alters both
// tables.
dictionary::TableDefinition definition_of(int file, const char* name, const char* table, const char* title) {
  return dictionary::TableDefinition{
      file,
      name,
      table,
      "STFILESDD",
      title,
      'S',
      static_cast<int>(sizeof(stfdesc_rec)),
      {DICTIONARY_FIELD("desc_key", 1, stfdesc_rec, desc_key),
       DICTIONARY_FIELD("short_description", 1, stfdesc_rec, short_description),
       DICTIONARY_FIELD("long_description", 1, stfdesc_rec, long_description)},
      {{"by_language", {"desc_key"}, true}},
      {}};
}

int table_of(int alt_table) { return alt_table ? afdesc_file : stfdesc_file; }

}  // namespace

const dictionary::TableDefinition stfdesc_definition =
    definition_of(stfdesc_file, "stfdesc", "stfdesc.m", "Stock Foreign Descriptions");
const dictionary::TableDefinition afdesc_definition =
    definition_of(afdesc_file, "afdesc", "afdesc.m", "Alternative Foreign Descriptions");

// Registrations stay below the definitions they refer to: objects in one source file that need
// run-time initialisation are set up in the order they are written.
static const dictionary::Registration stfdesc_registration(stfdesc_definition);
static const dictionary::Registration afdesc_registration(afdesc_definition);

namespace {

int foreign_description_run(const char* warehouse, const char* product, const char* language,
                            char* language_out, char* short_out, char* long_out, int mode, int alt_table) {
  // The window modes leave before the outputs are cleared, so short_out and long_out keep their
  // contents there.
  if (mode == foreign_mode::maintain || mode == foreign_mode::view)
    return foreign_description_window(warehouse, product, language, language_out, mode, alt_table);
  // Cleared before the mode is tested and before the read, so an unknown mode or a missing row
  // leaves empty strings, not the texts of an earlier item.
  if (short_out) short_out[0] = '\0';
  if (long_out) long_out[0] = '\0';
  if (mode != foreign_mode::look_up) return 0;
  char key[121] = {};
  // Each part is padded and cut to its width, filling the 32 characters of desc_key: for "01",
  // "BOLT" and "FR" the product starts at offset 2 and the language at offset 22. Without the
  // padding the key would not match the stored one.
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s%-*.*s", warehouse, product, language_code_width,
                language_code_width, language);
  stfdesc_rec row{};
  // A table that fails is no language without descriptions: the run ends
  // rather than print the item in the wrong language. A company without the
  // table describes its items in no other language.
  if (!optional_file_row_or_stop(
          FileRead(table_of(alt_table), foreign_descriptions_row_instance, "D", 1, key, 0, &row, 0),
          table_of(alt_table), foreign_descriptions_row_instance, alt_table ? "afdesc.m" : "stfdesc.m"))
    return 0;
  // The limits come from the record's fields, not from the caller, so the buffers must hold 21 and
  // 41 bytes including the terminator.
  if (short_out) std::snprintf(short_out, sizeof row.short_description, "%s", row.short_description);
  if (long_out) std::snprintf(long_out, sizeof row.long_description, "%s", row.long_description);
  return -1;
}

}  // namespace

// The same buffer goes in as the starting language and out as the chosen one. That works because
// the window copies it into its own field first and writes back only after the form is closed.
int foreign_description(const char* warehouse, const char* product, char* language, char* short_out,
                        char* long_out, int mode, int alt_table) {
  return foreign_description_run(warehouse, product, language, language, short_out, long_out, mode, alt_table);
}

// Chosen for a read-only language; with null passed as the output, the window still runs but its
// last language is not handed back.
int foreign_description(const char* warehouse, const char* product, const char* language, char* short_out,
                        char* long_out, int mode, int alt_table) {
  return foreign_description_run(warehouse, product, language, nullptr, short_out, long_out, mode, alt_table);
}

int foreign_descriptions_delete(const char* warehouse, const char* product, int alt_table) {
  char prefix[32];
  set_stock_key(prefix, warehouse, product);
  // Matching on 22 characters leaves the language out, so one call covers every language of the
  // item. Only a negative result counts as failure; anything from zero up answers -1.
  return FileDeleteByPrefix(table_of(alt_table), 1, prefix, item_prefix) < 0 ? 0 : -1;
}
