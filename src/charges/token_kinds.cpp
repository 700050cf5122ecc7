// The kind of a token and the templates of combined tokens.
#include "src/charges/token_kinds.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/rule_elements.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/charges/token_list.h"
#include "src/charges/token_tables.h"
#include "src/common/units/unit_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/list/linked_list.h"
#include "src/pricing/currency/currency_codes.h"

namespace {

// The position of a word gives its kind: CGTokenKindFromWord returns the index plus one, so
// "UNITVAL" at index 0 is kind 1 and "CONDGRP" at index 15 is kind 16. The order must stay that of
// the token_kind constants.
constexpr const char* kind_words[] = {"UNITVAL",  "UNITVALQUAL", "UNITCODE", "UNITCODEQUAL",
                                      "CONVQUAL", "CURRVAL",     "CURRVALQUAL", "CURRCODE",
                                      "CRITGROUP", "SUM",        "DATEVALQUAL", "SPECIAL",
                                      "SCHEME",   "CONDITION",   "LITERALPARAM", "CONDGRP"};

constexpr int currency_file = 66;

// Each look-up: 1 found, 0 not, -1 its table failed.

int token_row_kind(const char* name, int* kind) {
  // The key format cuts a name at 20 characters, so a longer one could match the row of another
  // token that begins alike.
  if (std::strlen(name) > 20) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", name);
  cgtoken_rec row;
  if (CGReadTokenRow("D", key, &row)) {
    *kind = CGTokenKindFromWord(row.kind_word);
    return 1;
  }
  // CGReadTokenRow returns 0 both for a missing row and for a failed table; cg_read_failed tells
  // the two apart.
  return cg_read_failed() ? -1 : 0;
}

int global_criteria_exists(const char* name) {
  if (std::strlen(name) > 16) return 0;
  char group_key[18];
  std::snprintf(group_key, sizeof group_key, "G%-16.16s", name);
  cgcrit_rec row;
  return cg_table_read_first(cgcrit_file, group_key, &row);
}

int currency_code_exists(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length == 0 || length > 3) return 0;
  char code[4];
  std::snprintf(code, sizeof code, "%s", name);
  cencur_rec row;
  if (currency_record(FileHandle(currency_file, 1), code, &row)) return 1;
  return cg_read_failed() ? -1 : 0;
}

int token_kinds_unit_exists(const char* name) { return cg_code_exists(stunitd_file, name, 6); }

}  // namespace

int CGTokenKindFromWord(const char* word) {
  for (int k = 0; k < 16; ++k) {
    if (_scomp(word, kind_words[k]) == 0) return k + 1;
  }
  return token_kind::none;
}

std::string CGBuildTemplate(LinkedList* sub_tokens) {
  std::string letters;
  if (!list_created(sub_tokens)) return letters;
  token_list_rec record;
  for (const char* mode = "F"; list_read(sub_tokens, mode, 0, nullptr, &record); mode = "N") {
    if (record.kind == token_kind::condition_group) continue;
    // '@' is 64, so kind 6 gives 'F' and kind 10 gives 'J': a currency value followed by a sum, as
    // in LISTPRICE_SUM, becomes "FJ".
    letters += static_cast<char>('@' + record.kind);
    if (record.kind == token_kind::special) break;
  }
  return letters;
}

int CGTemplateKnown(const std::string& template_text, int* kind) {
  *kind = token_kind::none;
  if (template_text.empty()) return 0;
  // The kind is read back from the first letter, so a combined token takes the kind of its first
  // part: "FJ" gives 'F' - '@' = 6, a currency value.
  if (template_text[0] == 'L' || CGFindTokenSolver(template_text)) {
    *kind = template_text[0] - '@';
    return -1;
  }
  return 0;
}

// The look-ups run in a fixed order and the first that finds the name decides, so a token row wins
// over a scheme, a unit or a currency of the same name. A failed table ends the search with 0,
// since going on could give the name the kind of a later look-up. A token row whose word is not in
// kind_words still counts as found, with kind 0.
int CGResolveTokenKind(const token_list_rec* token, int* kind) {
  *kind = token_kind::none;
  const char* name = token_name_without_prefix(token->text);
  int found = token_row_kind(name, kind);
  if (found) return found > 0 ? -1 : 0;
  if ((found = cg_scheme_exists(name)) != 0) {
    if (found > 0) *kind = token_kind::scheme;
    return found > 0 ? -1 : 0;
  }
  // This comes before the last three look-ups, so a combined token with a known template keeps the
  // kind of its template even when its whole name is also a criteria group.
  if (token->sub_tokens && CGTemplateKnown(CGBuildTemplate(token->sub_tokens), kind)) return -1;
  const struct {
    int (*exists)(const char*);
    int kind;
  } look_ups[] = {{global_criteria_exists, token_kind::criteria_group},
                  {currency_code_exists, token_kind::currency_code},
                  {token_kinds_unit_exists, token_kind::unit_code}};
  for (const auto& look_up : look_ups) {
    if ((found = look_up.exists(name)) != 0) {
      if (found > 0) *kind = look_up.kind;
      return found > 0 ? -1 : 0;
    }
  }
  return 0;
}
