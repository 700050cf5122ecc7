// Mapping a resource posting to its nominal code.
#include "src/mrp/resources/resource_codes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "src/assets/projects/project_checks.h"
#include "src/assets/projects/project_messages.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/tables/nominal/nominal_tables.h"
#include "src/tables/projects/project_tables.h"
#include "src/tables/projects/resource_tables.h"
#include "src/datafile/code_structure.h"

// Turns a resource, project and expense code into a nominal code by trying the resource's
// integration codes in turn. Nine key parts are first cut from the resource and expense rows into
// one block; the integration row then says which parts key its detail rows and through which masks
// those rows are merged into a code. A built code is checked for structure, ledger presence and
// suspension, and the outcome decides whether the next integration code is tried. Messages follow
// rl_message_mode, a global that keeps its value between calls.
int rl_message_mode = 0;

namespace {

constexpr int kMappingResourceSize = 800;
constexpr int kMappingRowSize = 1024;  // room for any row read here
constexpr int kIntegrationCodes = 5;
constexpr int kMappingLines = 9;

// Part n (1 to 9): offset in the block, width, source offset, from the
// resource row (or the expense row for part 7).
struct mapping_part {
  int offset;
  int width;
  int source;
  bool expense;
};
// Each offset leaves one byte after the part before it for its terminator, so a part can be read
// as a string in place. The last one ends at 79 + 16 + 1 = 96, which is rl_key_parts_size;
// widening a part moves the offsets after it and that size.
constexpr mapping_part kMappingParts[kMappingLines] = {
    {0, 10, 0, false},  {11, 10, 32, false}, {22, 10, 145, false}, {33, 10, 209, false}, {44, 10, 84, false},
    {55, 10, 112, false}, {66, 1, 85, true}, {68, 10, 134, false}, {79, 16, 95, false}};

template <class... Texts>
void mapping_message(const char* name, Texts... texts) {
  msg_pop_or_text(rl_message_pops(), rl_message_logs(), name, texts..., nullptr);
}

bool mapping_read_resource(const char* resource, char* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", resource ? resource : "");
  return file_row_or_stop(rlrs_read(row, 0, 1, 'D', 1, key), "rlrs.m");
}

bool mapping_read_code(int (*read)(void*, int, int, char, int, char*), const char* table, const char* code,
                       char* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", code ? code : "");
  return file_row_or_stop(read(row, 0, 1, 'D', 1, key), table);
}

// The part pattern: one character a key part, a space where blank.
std::string rl_part_pattern(const char* integration_row) {
  std::string pattern(kMappingLines, ' ');
  for (int n = 0; n < kMappingLines; ++n) {
    // The nine characters sit in every second byte from 46 to 62; a NUL becomes a space so that an
    // unset pattern tests as blank.
    const char c = integration_row[46 + 2 * n];
    if (c != '\0' && c != ' ') pattern[n] = c;
  }
  return pattern;
}

const char* mapping_mask(const char* integration_row, int line) { return integration_row + 76 + 17 * (line - 1); }

// The rlid.m key of a mapping line: the integration code, the line's digit
// and the key parts of the digit's first two positions (0: none).
void rlid_code_part(char* key, std::size_t size, const char* integration_row, int line, const int (&positions)[2],
                    const char* parts) {
  // rl_key_part returns one static buffer, so the first text is copied before the second call
  // overwrites it.
  const std::string first = rl_key_part(positions[0], parts);
  const std::string second = rl_key_part(positions[1], parts);
  std::snprintf(key, size, "%-4.4s%d%-20.20s%-20.20s", integration_row, line, first.c_str(), second.c_str());
}

// One mapping line: the detail row keyed by the key parts of the first two
// positions of the line's digit merged into the code by the line's mask.
bool rl_nl_code_part(const char* integration_row, const std::string& pattern, const char* parts, int line,
                  char* code) {
  int positions[2] = {0, 0};
  int found = 0;
  for (int p = 1; p <= kMappingLines && found < 2; ++p)
    if (pattern[p - 1] == '0' + line) positions[found++] = p;
  char key[121];
  rlid_code_part(key, sizeof key, integration_row, line, positions, parts);
  char row[kMappingRowSize] = {};
  if (!file_row_or_stop(rlid_read(row, 0, 2, 'D', 1, key), "rlid.m")) return false;
  char mask[17];
  std::snprintf(mask, sizeof mask, "%.16s", mapping_mask(integration_row, line));
  nl_code_merge(code, row + 46, mask);
  return true;
}

}  // namespace

int rl_message_pops() { return (rl_message_mode & 1) ? 1 : 0; }
int rl_message_logs() { return (rl_message_mode & 2) ? 1 : 0; }

int rl_nl_code(const char* resource, const char* project, const char* expense_code, char* code, int message_mode) {
  rl_message_mode = message_mode;
  return rl_nl_code_mapping(resource, project, expense_code, code);
}

int rl_nl_code_mapping(const char* resource, const char* project, const char* expense_code, char* code) {
  ScopedApp app("rl", "rl_nl_code_mapping");
  char parts[rl_key_parts_size];
  rl_mapping_key_parts(resource, project, expense_code, parts);
  return rl_mapping_find(parts, resource, project, expense_code, code);
}

// A row that is not found is zeroed, so its parts come out as spaces instead of failing here;
// rl_mapping_find reads the rows again and turns the absence into a result.
void rl_mapping_key_parts(const char* resource, const char* /*project*/, const char* expense_code, char* parts) {
  std::memset(parts, 0, rl_key_parts_size);
  char resource_row[kMappingRowSize] = {};
  char expense_row[kMappingRowSize] = {};
  if (!mapping_read_resource(resource, resource_row)) std::memset(resource_row, 0, sizeof resource_row);
  if (!mapping_read_code(prer_read, "prer.m", expense_code, expense_row)) std::memset(expense_row, 0, sizeof expense_row);
  for (const mapping_part& part : kMappingParts) {
    const char* source = (part.expense ? expense_row : resource_row) + part.source;
    const std::string text(source, strnlen(source, part.width));
    std::snprintf(parts + part.offset, part.width + 1, "%-*.*s", part.width, part.width, text.c_str());
  }
}

int rl_mapping_find(const char* parts, const char* resource, const char* project, const char* expense_code,
                    char* code) {
  char resource_row[kMappingRowSize] = {};
  if (!mapping_read_resource(resource, resource_row)) return -1;
  char project_row[kMappingRowSize] = {};
  if (!mapping_read_code(prpj_read, "prpj.m", project, project_row)) return -2;
  char expense_row[kMappingRowSize] = {};
  if (!mapping_read_code(prer_read, "prer.m", expense_code, expense_row)) return -10;
  if (project_row[185] == 'P' && !rl_project_resource_ok(project, resource, 6)) return -3;
  return rl_integration_code(resource_row, parts, code);
}

// Three endings follow the loop: no integration code present, all of them tried without a final
// answer, or a stop at one of them. The flag stopped tells the last two apart, and result stays at
// rl_result_undecided for a valid code until its position is worked out.
int rl_integration_code(const char* resource_row, const char* parts, char* code) {
  bool all_blank = true;
  bool go_on = true;
  bool stopped = false;
  int result = rl_result_undecided;
  int n = 1;
  char built[32] = {};
  std::string missing_integration;
  for (; n <= kIntegrationCodes && go_on; ++n) {
    const char* integration = resource_row + 231 + 5 * (n - 1);
    if (blank(integration, 4)) continue;
    all_blank = false;
    // The outcome of an earlier code is dropped, so after a full pass result speaks for the last
    // non-blank code alone: -9 from the first and no build from the second ends as 0 with an empty
    // code.
    result = rl_result_undecided;
    char key[121];
    std::snprintf(key, sizeof key, "%-4.4s", integration);
    char row[kMappingRowSize] = {};
    if (!file_row_or_stop(rlig_read(row, 0, 2, 'D', 1, key), "rlig.m")) {
      result = -4;
      missing_integration = field_text(integration, 4);
      stopped = true;
      break;
    }
    if (!rl_nl_code_build(row, parts, built)) continue;
    if (rl_nl_code_valid(built, &result)) {
      stopped = true;
      break;
    }
    // A partial or suspended code ends the search; later integration codes are not tried in its
    // place.
    if (result == -6 || result == -7) {
      stopped = true;
      break;
    }
    int keep_going = 1;
    rl_missing_code_policy(built, &keep_going, &result);
    if (!keep_going) {
      stopped = true;
      break;
    }
  }
  if (all_blank) {
    mapping_message("intg_code_all_blank");
    return -5;
  }
  if (!stopped) {
    mapping_message("nl_not_mapped");
    if (result == rl_result_undecided) {
      code[0] = '\0';
      return 0;
    }
    std::snprintf(code, 17, "%.16s", built);
    return result;
  }
  if (result == -4) {
    mapping_message("intg_code_missing", missing_integration.c_str());
    return -4;
  }
  std::snprintf(code, 17, "%.16s", built);
  if (result != rl_result_undecided) return result;
  // The break left n at the integration code in use, since the loop's increment was skipped.
  result = rl_code_position(n);
  const std::string level_text = field_text(resource_row + 256, 2);
  const int level = std::atoi(level_text.c_str());
  // The level only warns: with level 3 a code from position 4 is reported and 4 is still returned,
  // while levels 0 and 1 give no warning.
  if (level > 1 && result >= level) {
    char position[12];
    std::snprintf(position, sizeof position, "%d", result);
    mapping_message("intg_warning_level", level_text.c_str(), position);
  }
  return result;
}

// With a blank pattern there is nothing to look up and the first mask is itself the code.
// Otherwise lines are merged in order up to the first blank mask, and one missing detail row gives
// up the whole code, leaving in the buffer whatever earlier lines merged.
int rl_nl_code_build(const char* integration_row, const char* parts, char* code) {
  code[0] = '\0';
  const std::string pattern = rl_part_pattern(integration_row);
  if (blank(pattern)) {
    std::snprintf(code, 17, "%-16.16s", mapping_mask(integration_row, 1));
    return blank(code) ? 0 : 1;
  }
  for (int line = 1; line <= kMappingLines; ++line) {
    if (blank(mapping_mask(integration_row, line), 16)) break;
    if (!rl_nl_code_part(integration_row, pattern, parts, line, code)) return 0;
  }
  return blank(code) ? 0 : 1;
}

// The code is rewritten in the form code_structure_check leaves it in, before the ledger is read,
// so the missing-code messages and the returned code show that form. A partial code stays as it
// was given. The buffer must hold 17 bytes.
int rl_nl_code_valid(char* code, int* result) {
  int lengths[kCodeSegments] = {};
  code_structure_parse(SysKeyValue("NLCODESTR", "01"), lengths);
  const std::string typed = trimmed_right(code);
  char checked[32];
  std::snprintf(checked, sizeof checked, "%s", typed.c_str());
  if (code_structure_check(checked, lengths, 16) != 0) {
    mapping_message("nl_code_partial", typed.c_str());
    *result = -6;
    return 0;
  }
  std::snprintf(code, 17, "%.16s", checked);
  char key[121];
  std::snprintf(key, sizeof key, "%-16.16s", checked);
  nlmast_rec row{};
  if (!file_row_or_stop(nlmast_read(&row, 0, 2, 'D', 1, key), "nlmast.m")) return 0;
  if (row.suspended[0] == 'Y') {
    mapping_message("nl_code_suspended", checked);
    *result = -7;
    return 0;
  }
  return -1;
}

// SKIP and WARNSKIP leave go_on alone, so the next integration code is tried; ERROR, also taken
// when the setting is empty, clears it. Any other value changes neither output.
void rl_missing_code_policy(const char* code, int* go_on, int* result) {
  const std::string policy = trimmed_right(SysKeyValue("RLPOSTMISS", "01"));
  const std::string shown = trimmed_right(code);
  if (policy == "SKIP") {
    *result = -9;
  } else if (policy == "WARNSKIP") {
    mapping_message("nl_missing_skip", shown.c_str());
    *result = -9;
  } else if (policy == "ERROR" || policy.empty()) {
    mapping_message("nl_code_missing", shown.c_str());
    *result = -9;
    *go_on = 0;
  }
}

int rl_code_position(int n) { return n >= 2 && n <= 5 ? n : 1; }

const char* rl_key_part(int n, const char* parts) {
  static char text[46];
  text[0] = '\0';
  // Position 0, passed for a digit that has fewer than two parts, falls outside the range and
  // yields an empty text.
  if (n >= 1 && n <= kMappingLines) std::snprintf(text, sizeof text, "%s", parts + kMappingParts[n - 1].offset);
  return text;
}

int rl_project_resource_ok(const char* project, const char* resource, int kind) {
  if (prvt_row_exists(project, kind, resource)) return -1;
  mapping_message("proj_rscode_mismatch", project, resource);
  return 0;
}
