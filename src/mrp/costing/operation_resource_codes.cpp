// An operation's codes from its resources' project extensions.
#include "src/mrp/costing/operation_resource_codes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/costing/operation_codes.h"
#include "src/mrp/works_orders/route_tables.h"

namespace {

// Works out an operation's five expense codes and three resources again once its machine or labour
// entries may have changed. Each side passes through the same stages: fields of a changed or
// unknown resource are emptied, blanks are filled from the new resource's extension row, and what
// is still blank falls back to the system keys. The order matters because filling never overwrites
// text, so the earlier source wins. Two switches steer it: analysis by resource governs the codes,
// resource posting governs the resources. The copy and clear functions handle such a set as a
// whole.
constexpr int wsmcpr_file = 833;
constexpr int wsempr_file = 834;
constexpr int wswcpr_file = 835;
constexpr int wsskpr_file = 836;

// The machine and work-centre extension (78 bytes) and the employee and
// skill extension (56 bytes).
struct ws_machine_extension {
  char codes[3][ws_op_code_width];
  char resource[ws_op_resource_width];
};
struct ws_labour_extension {
  char codes[2][ws_op_code_width];
  char resource[ws_op_resource_width];
};
// 3 codes of 22 bytes and a resource of 12 make 78; 2 codes and a resource make 56. The extension
// is read straight into these structs, so a size change would shift the fields.
static_assert(sizeof(ws_machine_extension) == 78);
static_assert(sizeof(ws_labour_extension) == 56);

bool op_resource_key_is(const char* key, const char* value) {
  return trimmed_right(SysKeyValue(key, "00")) == value;
}

char op_resource_upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Case is ignored in both kind and code, so 'm' with "lathe1" equals 'M' with "LATHE1" and the
// entered codes survive. Trailing blanks do count as a change.
bool op_resource_changed(char old_kind, const char* old_code, char new_kind, const char* new_code) {
  if (op_resource_upper(old_kind) != op_resource_upper(new_kind)) return true;
  for (std::size_t i = 0;; ++i) {
    if (op_resource_upper(old_code[i]) != op_resource_upper(new_code[i])) return true;
    // Reached only when both characters are equal, so a zero here ends both texts at once and
    // neither is read past its end.
    if (old_code[i] == '\0') return false;
  }
}

// The resource row of the kind with its extension; a missing row leaves the
// extension blank, a table that cannot be read ends the run.
template <class Row, class Extension>
void op_resource_read(int file, int extension_file, const char* table, const char* code, Extension* extension) {
  Row row{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", code);
  FXSelect(file, extension_file);
  // The row itself is only needed to find the extension and is dropped on return. Resetting the
  // extension when there is no row makes the later fills find blanks, which leaves the choice to
  // the system keys.
  if (!file_row_or_stop(FileReadx(file, 1, -1, "D", 1, key, 0, &row, extension, 0, 0, sizeof *extension), table))
    *extension = Extension{};
}

void op_resource_fill(char* code, int width, const char* source) {
  if (blank(code, width)) std::snprintf(code, width, "%.*s", width - 1, source);
}

void ws_op_machine_codes(bool analysis, bool posting, char old_kind, const char* old_code, char new_kind,
                      const char* new_code, char (*codes)[ws_op_code_width], char* resource) {
  ws_machine_extension extension{};
  const char kind = op_resource_upper(new_kind);
  if (kind == 'M') op_resource_read<wsmc_rec>(wsmc_file, wsmcpr_file, "wsmc.m", new_code, &extension);
  if (kind == 'W') op_resource_read<wswc_rec>(wswc_file, wswcpr_file, "wswc.m", new_code, &extension);
  // Another kind reads no extension. Its side is emptied below, and only the system keys can fill
  // it again.
  const bool known = kind == 'M' || kind == 'W';
  const bool changed = op_resource_changed(old_kind, old_code, new_kind, new_code);
  if (analysis) {
    // Emptying has to come before the fills, which skip a field that holds text; otherwise the
    // codes of the previous resource would stay. For an unchanged resource the entered codes are
    // kept and only gaps are filled.
    for (int i = 0; i < 3; ++i)
      if (changed || !known) codes[i][0] = '\0';
    if (known && op_resource_key_is("WSPROVRBRK", "TOTAL")) {
      op_resource_fill(codes[0], ws_op_code_width, extension.codes[0]);
      codes[1][0] = codes[2][0] = '\0';
    } else if (known) {
      for (int i = 0; i < 3; ++i) op_resource_fill(codes[i], ws_op_code_width, extension.codes[i]);
    }
  }
  if (posting) {
    if (changed || !known) resource[0] = '\0';
    if (known) op_resource_fill(resource, ws_op_resource_width, extension.resource);
  }
}

// One labour side: code 3 takes the extension's first code, code 4 its
// second (its first with "WSPRLABBRK" "TOTAL").
void op_labour_codes(bool analysis, bool posting, bool run_side, char old_kind, const char* old_code,
                     char new_kind, const char* new_code, char* code, char* resource) {
  ws_labour_extension extension{};
  const char kind = op_resource_upper(new_kind);
  if (kind == 'O') op_resource_read<wsem_rec>(wsem_file, wsempr_file, "wsem.m", new_code, &extension);
  if (kind == 'S') op_resource_read<wssk_rec>(wssk_file, wsskpr_file, "wssk.m", new_code, &extension);
  const bool known = kind == 'O' || kind == 'S';
  const bool changed = op_resource_changed(old_kind, old_code, new_kind, new_code);
  if (analysis) {
    if (changed || !known) code[0] = '\0';
    // Without "TOTAL" the set-up side takes source 0 and the run side source 1; with "TOTAL" both
    // take source 0.
    const int source = run_side && !op_resource_key_is("WSPRLABBRK", "TOTAL") ? 1 : 0;
    if (known) op_resource_fill(code, ws_op_code_width, extension.codes[source]);
  }
  if (posting) {
    if (changed || !known) resource[0] = '\0';
    if (known) op_resource_fill(resource, ws_op_resource_width, extension.resource);
  }
}

void ws_op_setup_labour_codes(bool analysis, bool posting, char old_kind, const char* old_code, char new_kind,
                              const char* new_code, char* code, char* resource) {
  op_labour_codes(analysis, posting, false, old_kind, old_code, new_kind, new_code, code, resource);
}

void ws_op_run_labour_codes(bool analysis, bool posting, char old_kind, const char* old_code, char new_kind,
                            const char* new_code, char* code, char* resource) {
  op_labour_codes(analysis, posting, true, old_kind, old_code, new_kind, new_code, code, resource);
}

}  // namespace

void ws_op_expense_codes(char old_machine_kind, const char* old_machine, char new_machine_kind,
                         const char* new_machine, char old_setup_kind, const char* old_setup, char new_setup_kind,
                         const char* new_setup, char old_run_kind, const char* old_run, char new_run_kind,
                         const char* new_run, char (*codes)[ws_op_code_width], char* machine_resource,
                         char* setup_resource, char* run_resource) {
  const bool analysis = op_resource_key_is("WSPROPANAL", "RESOURCE");
  const bool posting = WSResourcePosting() != 0;
  // With both switches off no extension is read, and the resource fields stay as the caller passed
  // them.
  if (analysis || posting) {
    ws_op_machine_codes(analysis, posting, old_machine_kind, old_machine, new_machine_kind, new_machine, codes,
                     machine_resource);
    ws_op_setup_labour_codes(analysis, posting, old_setup_kind, old_setup, new_setup_kind, new_setup, codes[3],
                             setup_resource);
    ws_op_run_labour_codes(analysis, posting, old_run_kind, old_run, new_run_kind, new_run, codes[4], run_resource);
  }
  // The system keys are used only for a side that has a resource entered, so an empty side gets no
  // default code or resource under analysis by resource.
  const bool machine = !blank(new_machine, ws_op_resource_width);
  const bool setup = !blank(new_setup, ws_op_resource_width);
  const bool run = !blank(new_run, ws_op_resource_width);
  if (!analysis) {
    // Codes 0 to 2 belong to the operation here, so an entered one is kept unless the breakdown
    // drops it. The labour codes have no use in this mode and are emptied.
    ws_op_expense_defaults(codes[0], codes[1], codes[2]);
    codes[3][0] = codes[4][0] = '\0';
  } else {
    // Last stage for the machine side. If the machine changed and its extension holds only code 0,
    // then without "TOTAL" code 0 stays from the extension and codes 1 and 2 come from "WSPRMWRUN"
    // and "WSPRMWDEL".
    if (machine) ws_machine_expense_defaults(codes[0], codes[1], codes[2]);
    if (setup) ws_labour_set_expense_default(codes[3]);
    if (run) ws_labour_run_expense_default(codes[4]);
  }
  if (posting) {
    if (machine) ws_machine_resource_default(machine_resource);
    if (setup) ws_labour_resource_default(setup_resource);
    if (run) ws_labour_resource_default(run_resource);
  }
}

void ws_op_expense_codes_copy(char (*from_codes)[ws_op_code_width], const char* from_machine,
                              const char* from_setup, const char* from_run, char (*to_codes)[ws_op_code_width],
                              char* to_machine, char* to_setup, char* to_run) {
  // Whole fields are copied, including bytes behind the closing zero, so each buffer must have its
  // full width and the two sets must not overlap.
  for (int i = 0; i < ws_op_code_count; ++i) std::memcpy(to_codes[i], from_codes[i], ws_op_code_width);
  std::memcpy(to_machine, from_machine, ws_op_resource_width);
  std::memcpy(to_setup, from_setup, ws_op_resource_width);
  std::memcpy(to_run, from_run, ws_op_resource_width);
}

void ws_op_expense_codes_clear(char (*codes)[ws_op_code_width], char* machine, char* setup, char* run) {
  for (int i = 0; i < ws_op_code_count; ++i) codes[i][0] = '\0';
  machine[0] = setup[0] = run[0] = '\0';
}

void ws_codes_copy6(const char* const from[6], char* const to[6]) {
  for (int i = 0; i < 6; ++i) std::strcpy(to[i], from[i]);
}
