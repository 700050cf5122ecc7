// Narrative-code reads standing for the code tables of types 048, 049 and
// 050, and for the resource ledger's codes of type 051.
#include "src/pricing/nominal/narrative_code_reads.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/pricing/nominal/narratives.h"

namespace {

constexpr int description_offset = 11;

int narrative_code_row(const char* type, void* record, const char* key) {
  const int valid = narrative_check(type, key, 0, 0);
  if (valid)
    std::snprintf(static_cast<char*>(record) + description_offset, 61, "%s", narrative_description(type, key));
  else if (!read_failed(*Geterrcode()))  // a table that failed is not a code missing
    *Geterrcode() = dbstatus::missing;
  return valid;
}

}  // namespace

int nacode048_read(void* record, int, int, char, int, char* key) { return narrative_code_row("048", record, key); }
int nacode049_read(void* record, int, int, char, int, char* key) { return narrative_code_row("049", record, key); }
int nacode050_read(void* record, int, int, char, int, char* key) { return narrative_code_row("050", record, key); }
int rl_narrative_051_read(void* record, int, int, char, int, char* key) {
  return narrative_code_row("051", record, key);
}
