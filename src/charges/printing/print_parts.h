// Within the printing of charge lines: the class layout from cgpfldx.m, the
// charge fields of a print form, the repository rows an entity prints, and
// the text a field shows for a row.
#pragma once

#include <string>
#include <vector>

#include "src/charges/repository/charge_repository.h"

struct DbTable;

inline constexpr int cg_print_codes = 4;  // the print totals that hold codes

// A print name of the class in memory; a level entry names a level of totals.
struct cg_layout_entry {
  std::string print_name;
  std::string column;
  bool level_entry = false;
  int level = 0;
};
using cg_class_layout = std::vector<cg_layout_entry>;

// The class's rows of cgpfldx.m in key order; false when the table failed
// (reported), the layout then empty.
bool cg_load_class_layout(const std::string& charge_class, cg_class_layout* layout);
// The entry of the print name, or null.
const cg_layout_entry* cg_layout_entry_of(const cg_class_layout& layout, const std::string& print_name);

// A charge field ("CG_<code>_<print name>", "CG_<code>_<level>_<print
// name>") on a block of the form.
struct cg_form_field {
  std::string block;
  std::string name;
  std::string code;        // at most 8 characters
  std::string level_name;  // at most 2 characters, empty without one
  std::string print_name;  // at most 10 characters
};
using cg_form_fields = std::vector<cg_form_field>;  // by block, then field name

// The parts of a charge field's name; false for a name that is no charge field.
bool cg_read_field_name(const std::string& name, cg_form_field* field);
// The level its level name gives the field: that level entry's, 0 without.
int cg_field_level(const cg_form_field& field, const cg_class_layout& layout);
// The charge fields of the form's blocks that the class layout uses.
cg_form_fields cg_build_form_fields(const char* program, const char* form, const cg_class_layout& layout);

enum class cg_block_kind { nothing, detail, totals };
cg_block_kind cg_kind_of_block(const cg_form_fields& fields, const std::string& block);
// True when a block of the form has charge fields with and without a level name.
bool cg_form_mixes_fields(const cg_form_fields& fields);

// A repository row that prints, with its codes (the first four characters
// of its print totals 1 to 4) and the decimals of its base qualifier, charge
// qualifier, base currency and transaction currency.
struct cg_print_row {
  std::string key1;
  std::string codes[cg_print_codes];
  int decimals[4] = {};
  cgrepos_rec row{};
};

// The active rows of the class, qualifier and entity in key order, free-goods
// rows left out; false when a read of the repository failed (reported), the
// rows then empty.
bool cg_load_print_rows(const std::string& charge_class, const char* qualifier, const char* entity_key,
                        std::vector<cg_print_row>* rows);
// Whether rows without a value print too: "OPZERODISC" is "YES".
bool cg_print_zero_rows();
// Whether the row prints: a row with a value, or any row when zero rows print.
bool cg_row_printable(const cg_print_row& row, bool print_zero_rows);
// The level of a code within the class: 1 the class itself, 2 to 4 below it,
// 0 unknown.
int cg_code_level(const std::string& charge_class, const std::string& code);
// Whether the row holds the code among its four.
bool cg_row_has_code(const cg_print_row& row, const std::string& code);

// The text a field shows for a row (40 characters wide at most), and
// whether it is a special text (a code or description, never totalled).
struct cg_field_text {
  std::string text;
  bool special = false;
};
cg_field_text cg_field_value(const cg_form_field& field, const cg_print_row& row, const cg_class_layout& layout,
                             const std::string& charge_class, const DbTable* repository);
// The decimals a number of the column prints with for the row.
int cg_column_decimals(const std::string& column, const cg_print_row& row);

// Text comparison with trailing blanks not counted.
bool cg_same_text(const std::string& a, const std::string& b);
