// The charge fields of a print form: their names read as code, level name
// and print name, kept for the blocks they lie on when the class layout uses
// them, and the kind of each block.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "src/charges/printing/print_parts.h"

namespace {

constexpr int last_field_number = 199;
constexpr std::size_t code_width = 8, level_name_width = 2, print_name_width = 10;

// Whether the class layout uses the field: a level name naming a level entry
// (or none), and a print name of at least the field's level.
bool used_by(const cg_form_field& field, const cg_class_layout& layout) {
  // A level name must lead to a level entry; one that matches an ordinary print name rejects the
  // field.
  if (!field.level_name.empty()) {
    const cg_layout_entry* level = cg_layout_entry_of(layout, field.level_name);
    if (!level || !level->level_entry) return false;
  }
  const cg_layout_entry* value = cg_layout_entry_of(layout, field.print_name);
  // A field of level 2 needs a print name of level 2 or higher. A field without a level name
  // counts as level 0, so print names of level 0 serve detail fields only.
  return value && value->level >= cg_field_level(field, layout);
}

}  // namespace

bool cg_read_field_name(const std::string& name, cg_form_field* field) {
  // Only "CG" and the length are tested; the third character is skipped whatever it is.
  if (name.size() < 4 || name.compare(0, 2, "CG") != 0) return false;
  const std::string rest = name.substr(3);
  field->name = name;
  field->code = rest.substr(0, std::min(rest.find('_'), code_width));
  field->level_name.clear();
  // Three underscores mark a level name: "CG_DISC_L1_amount" gives DISC, L1 and amount, while
  // "CG_DISC_amount" has two and leaves the level name empty. Parts longer than their widths are
  // cut.
  if (std::count(name.begin(), name.end(), '_') >= 3) {
    const std::size_t start = rest.find('_') + 1;
    field->level_name = rest.substr(start, std::min(rest.find('_', start) - start, level_name_width));
  }
  const std::size_t last = name.rfind('_');
  field->print_name = last == std::string::npos ? "" : name.substr(last + 1, print_name_width);
  return true;
}

int cg_field_level(const cg_form_field& field, const cg_class_layout& layout) {
  if (field.level_name.empty()) return 0;
  // An unknown level name gives 0, the same as none; used_by has already turned such fields away
  // before it asks for the level.
  const cg_layout_entry* entry = cg_layout_entry_of(layout, field.level_name);
  return entry ? entry->level : 0;
}

cg_form_fields cg_build_form_fields(const char* program, const char* form, const cg_class_layout& layout) {
  char blocks[print_subform_max][print_name_size];
  const int block_count = FillSubForms(form, blocks);
  std::map<std::pair<std::string, std::string>, cg_form_field> found;
  // The field number is shared print state that the loop overwrites to choose the field to
  // enquire, so it is saved here and put back afterwards.
  const int kept_number = *Getfieldnum();
  for (int number = 1; block_count > 0 && number <= last_field_number; ++number) {
    *Getfieldnum() = number;
    char name[print_name_size] = "";
    int value = 0, line = 0, column = 0, width = 0, block = 0, elements = 0, right = 0, page = 0;
    // A number without a usable field is skipped rather than ending the loop, since later numbers
    // may still hold fields.
    if (PFieldenq(form, &value, name, &line, &column, &width, &block, &elements, &right, &page) <= 0 || value < 0)
      continue;
    cg_form_field field;
    if (!cg_read_field_name(name, &field)) continue;
    for (int n = 0; n < block_count; ++n) {
      if (!FieldOnSubform(program, form, blocks[n], name)) continue;
      field.block = blocks[n];
      // A field lying on two blocks is kept once for each. The map key drops repeats and gives the
      // order by block and then name.
      if (used_by(field, layout)) found[{field.block, field.name}] = field;
    }
  }
  *Getfieldnum() = kept_number;
  cg_form_fields fields;
  for (auto& [key, field] : found) fields.push_back(field);
  return fields;
}

cg_block_kind cg_kind_of_block(const cg_form_fields& fields, const std::string& block) {
  int with_level = 0, without_level = 0;
  for (const cg_form_field& field : fields) {
    if (!cg_same_text(field.block, block)) continue;
    ++(field.level_name.empty() ? without_level : with_level);
  }
  if (with_level && !without_level) return cg_block_kind::totals;
  if (without_level && !with_level) return cg_block_kind::detail;
  // Reached both by a block without charge fields and by one that mixes the two sorts.
  return cg_block_kind::nothing;
}

bool cg_form_mixes_fields(const cg_form_fields& fields) {
  std::map<std::string, cg_block_kind> kinds;
  for (const cg_form_field& field : fields) kinds[field.block] = cg_kind_of_block(fields, field.block);
  // Only blocks holding at least one field are in the map, so "nothing" can mean only a mixture
  // here.
  for (const auto& [block, kind] : kinds)
    if (kind == cg_block_kind::nothing) return true;
  return false;
}
