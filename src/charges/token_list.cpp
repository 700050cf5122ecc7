// Token lists: allocation and release, look-ups by name and kind, and the
// trace dump.
#include "src/charges/token_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/rule_elements.h"
#include "src/datafile/list/linked_list.h"

namespace {

void dump_value(const TokenValue& value, const char* indent) {
  std::fprintf(stderr, "%s%s", indent, "Token's value: ");
  switch (value.type) {
    case tvtype::boolean:
      std::fprintf(stderr, "%s %s\n", tv_integer(value) ? "TRUE" : "FALSE", "(boolean)");
      break;
    case tvtype::date: {
      char date[9];
      std::fprintf(stderr, "%d(%s) %s\n", tv_integer(value), datconv(date, tv_integer(value)),
                   "(Julian date)");
      break;
    }
    case tvtype::error: std::fprintf(stderr, "%d %s\n", tv_integer(value), "(error)"); break;
    case tvtype::number: std::fprintf(stderr, "%f %s\n", tv_number(value), "(number)"); break;
    case tvtype::text: {
      const char* text = tv_text(value);
      std::fprintf(stderr, "%s %s\n", text ? text : "", "(string)");
      break;
    }
    case tvtype::undefined: std::fprintf(stderr, "%s\n", "(undefined)"); break;
    default: std::fprintf(stderr, " (unknown!!!)\n");
  }
}

}  // namespace

LinkedList* CGNewTokenList() { return static_cast<LinkedList*>(CGAlloc(1, sizeof(LinkedList))); }

// Works together with CGFreeTokenList, which calls back here for the parts of each record, so
// nested parts are released first. The record read is a copy that shares its pointers with the
// list, so what they point to must be released before list_free drops the records.
void cg_empty_token_list(LinkedList* tokens) {
  if (!list_created(tokens)) return;
  token_list_rec record;
  for (const char* mode = "F"; list_read(tokens, mode, 0, nullptr, &record); mode = "N") {
    CGFree(record.text);
    // Only a text value owns memory; the other types have nothing to release.
    if (record.value.type == tvtype::text) CGFree(tv_text(record.value));
    CGFreeTokenList(record.sub_tokens);
  }
  list_free(tokens);
}

void CGFreeTokenList(LinkedList* tokens) {
  if (!tokens) return;
  cg_empty_token_list(tokens);
  CGFree(tokens);
}

// The prefix does not count, so "001_WAREHOUSE" also finds "002_WAREHOUSE", and the first in
// sequence order is returned. The copy shares text, value and parts with the list and must not be
// released by the caller. After a return of 0 the record may hold the last token read.
int CGFindToken(const char* name, LinkedList* tokens, token_list_rec* record) {
  if (!list_created(tokens)) return 0;
  const char* wanted = token_name_without_prefix(name);
  for (const char* mode = "F"; list_read(tokens, mode, 0, nullptr, record); mode = "N") {
    if (std::strcmp(token_name_without_prefix(record->text), wanted) == 0) return -1;
  }
  return 0;
}

int CGFindSubToken(LinkedList* tokens, const char* key, int kind, token_list_rec* record) {
  if (!list_created(tokens)) return 0;
  // The key may lie in the record the reads fill.
  const std::string after = key ? key : "";
  for (const char* mode = "F"; list_read(tokens, mode, 0, nullptr, record); mode = "N") {
    // Sequences are zero-filled to ten digits, so comparing text gives the order of the numbers:
    // "0000000002" stands before "0000000010". Equal keys are skipped too, so passing the sequence
    // last found goes on to the next token of the kind.
    if (!after.empty() && std::strcmp(record->sequence, after.c_str()) <= 0) continue;
    if (record->kind == kind) return -1;
  }
  return 0;
}

// The first three characters of the prefix are the group, so "001_WAREHOUSE" asks for "001". The
// first call looks the group up by key 2 and clears *first; later calls go on from the list's own
// position, so the list must not be read in any other way between them.
int cg_read_group_token(LinkedList* tokens, const char* prefix, int* first, token_list_rec* record) {
  if (!list_created(tokens)) return 0;
  char wanted[4], key[4];
  std::snprintf(wanted, sizeof wanted, "%.3s", prefix);
  std::memcpy(key, wanted, sizeof key);
  const int read = list_read(tokens, *first ? "D" : "N", 1, key, record);
  *first = 0;
  // The next record in key order may belong to another group: after the last token of "001" comes
  // the first of "002", and the comparison ends the walk there.
  return read && std::strcmp(record->group, wanted) == 0 ? -1 : 0;
}

void CGDumpTokenList(LinkedList* tokens, int level) {
  if (!CGDebugOn() || !list_created(tokens)) return;
  // Only the indent is limited: level 12 is printed as 12 behind ten tabs. A negative level would
  // otherwise turn into a huge length in the cast.
  const std::string indent(static_cast<std::size_t>(std::clamp(level, 0, 10)), '\t');
  const char* in = indent.c_str();
  token_list_rec record;
  for (const char* mode = "F"; list_read(tokens, mode, 0, nullptr, &record); mode = "N") {
    std::fprintf(stderr, "%slevel %d\n", in, level);
    std::fprintf(stderr, "%s%s\n", in, record.sequence);
    std::fprintf(stderr, "%s%s\n", in, record.group);
    std::fprintf(stderr, "%s%s\n", in, record.text ? record.text : "");
    std::fprintf(stderr, "%s%d\n", in, record.kind);
    std::fprintf(stderr, "%s%s\n", in, record.table);
    dump_value(record.value, in);
    // Columns are filled from the front, so the first empty one ends them.
    for (int n = 0; n < token_columns && record.columns[n][0]; ++n)
      std::fprintf(stderr, "%sCOL %02d = %s\n", in, n, record.columns[n]);
    std::fprintf(stderr, "\n\n");
    CGDumpTokenList(record.sub_tokens, level + 1);
  }
}
