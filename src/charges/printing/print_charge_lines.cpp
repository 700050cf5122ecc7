// CGPrintChargeLines: the charge lines of an entity printed into a block of
// a print form, a line per charge in a detail block and totals by code in a
// total block, through the numbered sections 1 to 9 of "D", "S" and "T", a
// full page leaving the place to resume in the caller's continuation.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/print.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/printing/charge_print.h"
#include "src/charges/printing/print_parts.h"
#include "src/datafile/access/told_after.h"

namespace {

constexpr int section_digit = 9;  // "cgdetail_1": the tenth character numbers the section
constexpr int entity_position = 10, entity_width = 40;  // of key 1: the entity a row charges

// What stays loaded between calls.
struct PrintCache {
  std::string charge_class = "XXXX";
  cg_class_layout layout;
  std::string form = "NOFORM";
  std::string form_class;
  cg_form_fields fields;
  std::string entity = "NOENTITY";
  std::string rows_class;
  std::vector<cg_print_row> rows;
  std::string last_taxable_entity;
};

PrintCache& cache() {
  static PrintCache kept;
  return kept;
}

bool print_overflowed() { return *Getprinterr() == printstatus::page_full; }

std::string section_of(const std::string& block) {
  if (block == "D") return "cgdetail_1";
  if (block == "S") return "cgsubtot_1";
  if (block == "T") return "cgtaxtot_1";
  return block;
}

bool numbered(const std::string& block_argument) {
  return block_argument == "D" || block_argument == "S" || block_argument == "T";
}

void clear_continuation(cg_print_continuation* continuation) { std::memset(continuation, 0, sizeof *continuation); }

void save_continuation(cg_print_continuation* continuation, const std::string& block, const std::string& argument,
                       const std::string& row_key) {
  clear_continuation(continuation);
  std::snprintf(continuation->block, sizeof continuation->block, "%s", block.c_str());
  std::snprintf(continuation->block_argument, sizeof continuation->block_argument, "%s", argument.c_str());
  std::snprintf(continuation->row_key, sizeof continuation->row_key, "%s", row_key.c_str());
}

void report_no_class() {
  if (!run_attended()) {
    printlog(cg_message("no_class").c_str(), 0);
    return;
  }
  // A document prints inside its transaction: the pop-up waits for its end.
  ScopedApp app("ce", "ce_charge_calc");
  tell_after_transaction("no_class", 0);
}

// One class pass over one block: the class, its rows and the caller's
// bindings.
struct Pass {
  std::string charge_class;
  const DbTable* repository;
  bool print_zero_rows;
  std::string block;
  std::string block_argument;
  cg_print_continuation* continuation;
  int* field_count;

  std::vector<const cg_form_field*> block_fields() const {
    std::vector<const cg_form_field*> fields;
    for (const cg_form_field& field : cache().fields)
      if (cg_same_text(field.block, block)) fields.push_back(&field);
    return fields;
  }

  cg_field_text value(const cg_form_field& field, const cg_print_row& row) const {
    return cg_field_value(field, row, cache().layout, charge_class, repository);
  }

  // A line per printable row, from the row the continuation names; false when
  // the page filled.
  bool print_details() {
    std::deque<std::string> texts;  // the bound values, alive while the pass prints
    const std::vector<const cg_form_field*> fields = block_fields();
    const std::string resume_at = continuation->row_key;
    for (const cg_print_row& row : cache().rows) {
      if (!resume_at.empty() && row.key1 < resume_at) continue;
      if (!cg_row_printable(row, print_zero_rows)) continue;
      for (const cg_form_field* field : fields) {
        if (!cg_row_has_code(row, field->code)) continue;
        texts.push_back(value(*field, row).text);
        usefield(++*field_count, field->name.c_str(), 0, texts.back().c_str(), "");
      }
      if (*field_count == 0) continue;
      printout(block.c_str(), *field_count);
      if (print_overflowed()) {
        save_continuation(continuation, block, block_argument, row.key1);
        return false;
      }
      clear_continuation(continuation);
      *field_count = 0;
    }
    return true;
  }

  struct Total {
    std::string text;
    bool special = false;
    bool emitted = false;
    int decimals = 0;
    double total = 0;
  };

  void add_to_total(std::map<std::string, Total>& totals, const cg_form_field& field, const cg_print_row& row) {
    const bool taxable = cg_same_text(field.print_name, "taxable");
    const std::string entity = row.key1.substr(entity_position, entity_width);
    auto found = totals.find(field.name);
    if (found == totals.end()) {
      const cg_field_text first = value(field, row);
      Total total;
      total.text = first.text;
      total.special = first.special;
      if (!first.special) {
        total.total = std::atof(first.text.c_str());
        const cg_layout_entry* entry = cg_layout_entry_of(cache().layout, field.print_name);
        total.decimals = cg_column_decimals(entry ? entry->column : "", row);
      }
      if (taxable) cache().last_taxable_entity = entity;
      totals.emplace(field.name, total);
      return;
    }
    Total& total = found->second;
    if (total.emitted || total.special) return;
    if (taxable) {
      if (entity == cache().last_taxable_entity) return;
      cache().last_taxable_entity = entity;
    }
    total.total += std::atof(value(field, row).text.c_str());
  }

  // The totals of the block's fields, bound as print fields.
  void print_totals(std::map<std::string, Total>& totals) {
    for (const cg_form_field* field : block_fields()) {
      const int level = cg_code_level(charge_class, field->code);
      for (const cg_print_row& row : cache().rows) {
        if (level >= 1 && level <= cg_print_codes && !cg_same_text(row.codes[level - 1], field->code)) continue;
        if (cg_row_printable(row, print_zero_rows) && cg_row_has_code(row, field->code))
          add_to_total(totals, *field, row);
      }
      for (auto& [name, total] : totals) {
        if (total.emitted) continue;
        if (!total.special) {
          char text[64];
          std::snprintf(text, sizeof text, "%20.*f", total.decimals, total.total);
          total.text = text;
        }
        usefield(++*field_count, name.c_str(), 0, total.text.c_str(), "");
        total.emitted = true;
      }
    }
  }

  // Prints the block with the bound fields; true to go on with the next
  // numbered section.
  bool finish() {
    if (*field_count != 0) {
      printout(block.c_str(), *field_count);
      if (print_overflowed()) {
        save_continuation(continuation, block, block_argument, "");
        return false;
      }
      // The next section binds its own fields: none of this one's shows there.
      *field_count = 0;
    }
    clear_continuation(continuation);
    if (!numbered(block_argument) || block.size() <= section_digit || block[section_digit] == '9') return false;
    ++block[section_digit];
    return true;
  }
};

// Loads what the class, form and entity need; false when the form has no
// charge field of the class, mixes fields or the layout or rows could not be
// read (nothing more is printed).
bool prepare(const std::string& charge_class, const char* name, const char* form, const char* block,
             const char* entity_key, const char* qualifier, int field_count) {
  PrintCache& kept = cache();
  if (kept.charge_class != charge_class) {
    if (!cg_load_class_layout(charge_class, &kept.layout)) {
      // Reported; no class is current, so that the next call reads it again.
      kept.charge_class = "XXXX";
      kept.form = "NOFORM";
      if (field_count != 0) printout(block, field_count);
      return false;
    }
    kept.charge_class = charge_class;
  }
  if (kept.form != form || kept.form_class != charge_class) {
    kept.fields = cg_build_form_fields(name, form, kept.layout);
    kept.form = form;
    kept.form_class = charge_class;
  }
  if (kept.fields.empty()) {
    if (field_count != 0) printout(block, field_count);
    return false;
  }
  if (cg_form_mixes_fields(kept.fields)) {
    printlog(cg_message("cg_mixed_fields").c_str(), 0);
    kept.fields.clear();
    kept.form = "NOFORM";
    return false;
  }
  const std::string entity = std::string(qualifier ? qualifier : "") + "/" + (entity_key ? entity_key : "");
  if (kept.entity != entity || kept.rows_class != charge_class) {
    if (!cg_load_print_rows(charge_class, qualifier, entity_key, &kept.rows)) {
      // Charges read in part print none: the caller's fields print alone,
      // and the next call reads the rows again.
      kept.entity = "NOENTITY";
      if (field_count != 0) printout(block, field_count);
      return false;
    }
    kept.entity = entity;
    kept.rows_class = charge_class;
  }
  return true;
}

}  // namespace

void CGPrintChargeLines(const char* name, const char* form, const char* block, LinkedList* classes,
                        const char* entity_key, const char* entity_qualifier, cg_print_continuation* continuation,
                        int* field_count) {
  if (name && std::strcmp(name, "FREE_CHARGE") == 0) {
    // No class is current: the next call loads its layout, fields and rows.
    cache() = PrintCache{};
    return;
  }
  DbTable* repository = db_describe("cg_repository", nullptr);
  const std::string block_argument = std::string(block ? block : "").substr(0, 20);
  const bool print_zero_rows = cg_print_zero_rows();
  char charge_class[5];
  int first = 1;
  if (!CGNextClass(classes, charge_class, &first)) {
    report_no_class();
  } else {
    bool ended = false;
    do {
      // A form without charge fields still prints the caller's fields, in
      // the block that "D", "S" or "T" stands for.
      if (!prepare(charge_class, name, form ? form : "", section_of(block_argument).c_str(), entity_key,
                   entity_qualifier, *field_count)) {
        ended = true;
        break;
      }
      Pass pass{charge_class, repository, print_zero_rows, section_of(block_argument), block_argument,
                continuation, field_count};
      if (continuation->block[0]) {
        pass.block = continuation->block;
        pass.block_argument = continuation->block_argument;
      }
      // One totals list for the class: a total field on two sections is
      // given its value on the first only.
      std::map<std::string, Pass::Total> totals;
      bool next_section = true;
      while (next_section) {
        const cg_block_kind kind = cg_kind_of_block(cache().fields, pass.block);
        bool page_left = true;
        if (kind == cg_block_kind::totals) pass.print_totals(totals);
        else if (kind == cg_block_kind::detail) page_left = pass.print_details();
        next_section = page_left && pass.finish();
        if (!page_left || print_overflowed()) ended = true;
      }
    } while (!ended && CGNextClass(classes, charge_class, &first));
    // A class list walked part of the way is set back for its next walk.
    while (!first) CGNextClass(classes, charge_class, &first);
  }
  db_undescribe(repository);
}
