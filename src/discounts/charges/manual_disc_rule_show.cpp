// The rule behind a discount of the manual discount window, shown on the
// charge screen of its calculation type; a manual scheme's amount or
// percentage may be changed there and is kept in the discount's row.
#include <cstdio>
#include <cstring>
#include <string>

#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"
#include "platform/core/values/strings.h"
#include "src/datafile/list/linked_list.h"
#include "src/discounts/charges/manual_disc_schemes.h"
#include "src/discounts/charges/manual_discount_window.h"

namespace {

constexpr int scheme_rule_at = 6;  // scheme and rule in the charge identification
constexpr int scheme_rule_width = 8;

// The scheme's rule whose charge names the row's scheme and rule; false
// when no rule of the scheme does.
bool rule_of_row(const cgrepos_rec& row, const std::string& scheme, cgsrule_rec* rule) {
  for (int number = 1;; ++number) {
    char key[121];
    std::snprintf(key, sizeof key, "%-4.4s%-4.4d", scheme.c_str(), number);
    if (cg_table_read(cgsrule_file, "D", key, rule) != 1) return false;
    if (std::memcmp(rule->charge_code, row.repos_key2 + scheme_rule_at, scheme_rule_width) == 0) return true;
  }
}

// The amount or percentage of a manual scheme's row, changed on the simple
// charge screen; true when the operator changed it.
bool manual_amount_changed(cgrepos_rec& row, const char* charge_code, cgchcode_rec& charge,
                           cgchgsch_rec& header) {
  const std::string before = trimmed_left(field_text(row.rateval, sizeof row.rateval));
  char* amount = reinterpret_cast<char*>(&charge) + manual_amount_at;
  std::memset(amount, 0, manual_amount_width);
  std::memcpy(amount, before.data(), before.size() < manual_amount_width ? before.size() : manual_amount_width);
  if (charge_simple_screen(charge_code, &charge, &header, charge_mode_manual_amount) != -1) return false;
  const std::string after = trimmed_left(field_text(amount, manual_amount_width));
  if (after == before) return false;
  std::memset(row.rateval, 0, sizeof row.rateval);
  std::memcpy(row.rateval, after.data(), after.size());
  return true;
}

}  // namespace

int manual_disc_rule_show(LinkedList* repository, const char* entity_key, const char* scheme) {
  char key[sizeof(cgrepos_rec::repos_key3)];
  std::memcpy(key, CGEntitySchemeKey("OPORD", entity_key, scheme), sizeof key);
  cgrepos_rec row{};
  if (!list_read(repository, "D", 2, key, &row)) return 0;
  const std::string scheme_code = trimmed_right(scheme);
  cgsrule_rec rule{};
  if (!rule_of_row(row, scheme_code, &rule)) return 0;
  char header_key[121];
  std::snprintf(header_key, sizeof header_key, "%-4.4s", scheme_code.c_str());
  cgchgsch_rec header{};
  if (cg_table_read(cgchgsch_file, "D", header_key, &header) != 1) return 0;
  const std::string charge_code(rule.charge_code, strnlen(rule.charge_code, sizeof rule.charge_code));
  cgchcode_rec charge{};
  char charge_key[121];
  std::snprintf(charge_key, sizeof charge_key, "%s", charge_code.c_str());
  if (cg_table_read(cgchcode_file, "D", charge_key, &charge) != 1)
    std::snprintf(charge.charge_code, sizeof charge.charge_code, "%s", charge_code.c_str());
  switch (rule.calculation_type[0]) {
    case 'F': charge_foc_screen(charge_code.c_str(), &charge, &header, charge_mode_display); return 0;
    case 'P': charge_part_full_screen(charge_code.c_str(), &charge, "", &header, charge_mode_display); return 0;
    case 'T': charge_threshold_screen(charge_code.c_str(), &charge, &header, charge_mode_display, ""); return 0;
    default: break;
  }
  if (!is_manual_scheme(scheme_code.c_str())) {
    charge_simple_screen(charge_code.c_str(), &charge, &header, charge_mode_display);
    return 0;
  }
  if (!manual_amount_changed(row, charge_code.c_str(), charge, header)) return 0;
  list_rewrite(repository, &row);
  return -1;
}
