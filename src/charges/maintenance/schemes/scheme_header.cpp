// The scheme header of the maintenance program: checks, registration and
// the deletion of a whole scheme.
#include "src/charges/maintenance/schemes/scheme_header.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/schemes/scheme_lookups.h"
#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/maintenance/schemes/scheme_rule_screens.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/datafile/code_structure.h"

namespace {

// Checks a scheme header, stores it together with its group row, and deletes a scheme with its
// dependent rows. The check changes no table and reports the first rule broken, with the screen
// field to return to. Registration expects a header that has passed it, since it turns a priority
// other than M, X or XM into digits without judging it. The group row and the header share the
// scheme code, and the deletion removes both.
std::string group_key(const char* scheme_code) {
  char key[32];
  std::snprintf(key, sizeof key, "%-20.20s%-4.4s", "SPIL", scheme_code);
  return key;
}

// A group row already on file is kept as it is and counts as success. A new one is written only
// when the read finds none; a failed read gives false.
bool group_row_put(const char* scheme_code) {
  cggrpsch_rec group{};
  const std::string key = group_key(scheme_code);
  cg_set_row_key(&group, key);
  std::snprintf(group.kind, sizeof group.kind, "S");
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  cggrpsch_rec stored{};
  const int found = cg_table_read(cggrpsch_file, "D", buffer, &stored);
  return found == 1 || (found == 0 && cg_row_put(cggrpsch_file, &group));
}

}  // namespace

bool manual_priority(const std::string& priority) { return priority == "M" || priority == "XM"; }

std::pair<const char*, int> scheme_header_check(cgchgsch_rec* header, const std::string& priority_as_read,
                                                bool existed, char* gl_code) {
  const std::string priority = trimmed_right(header->priority);
  std::snprintf(header->priority, sizeof header->priority, "%s", priority.c_str());
  int lengths[kCodeSegments] = {};
  code_structure_parse(GetSysKeyQuiet("NLCODESTR"), lengths);
  const std::string typed = trimmed_right(gl_code);
  // The check gets gl_code itself, which it may rewrite with hyphens. The later lookup therefore
  // uses gl_code and not the copy in typed.
  const int structure = typed.empty() ? -1 : code_structure_check(gl_code, lengths, 16);
  const std::string level = field_text(header->level), code = field_text(header->calculation_code),
                    after = field_text(header->after_discount_scheme);
  const bool manual = manual_priority(priority), free_of_charge = flag_is(header->free_of_charge, 'Y');
  char* end = nullptr;
  const long value = std::strtol(priority.c_str(), &end, 10);
  // The whole text has to be a number: "7A" stops at the A and is refused, while "07" passes as 7.
  const bool numeric = !priority.empty() && end && *end == 0;
  if (priority != "M" && priority != "X" && priority != "XM" && priority != "0" && (!numeric || value < 1 || value > 99))
    return {"incorrect_priority", 1};
  if (level != "L" && level != "O") return {"lineorder_error", 3};
  // A scheme read as manual has to stay manual, and an existing one with another priority cannot
  // become manual. An empty earlier priority is bound by neither rule.
  if (manual_priority(priority_as_read) && !manual) return {"must_be_manual", 1};
  if (existed && !priority_as_read.empty() && !manual_priority(priority_as_read) && manual) return {"invalid_manual", 1};
  if (!after.empty() && after == field_text(header->scheme_code)) return {"not_same_scheme", 6};
  if (free_of_charge && manual) return {"no_foc_manual", 4};
  if (free_of_charge && !code.empty()) return {"no_calc_foc", 5};
  if (free_of_charge && !after.empty()) return {"no_after_discount", 6};
  // The length is tested as well because find would accept an empty text, and also "NG" as a part
  // of the list.
  if (level == "O" && !free_of_charge && (code.size() != 1 || std::string("NGCK").find(code) == std::string::npos))
    return {"ordercalc_error", 5};
  if (level == "L" && !free_of_charge && (code.size() != 1 || std::string("LDC").find(code) == std::string::npos))
    return {"linecalc_error", 5};
  // At line level, D needs an after-discount scheme and the other codes refuse one. At order level
  // K and C refuse it, which leaves N and G free to name one.
  if (code == "D" && after.empty()) return {"after_disc_needed", 6};
  if (level == "L" && code != "D" && !after.empty()) return {"no_after_discount", 6};
  if (level == "O" && (code == "K" || code == "C") && !after.empty()) return {"no_after_discount", 6};
  if (!cg_quoted_value_safe(after)) return {"no_after_discount", 6};
  if ((level == "L" || free_of_charge) && !flag_is(header->include_services, 'Y')) return {"no_include_service", 7};
  if (!typed.empty() && (structure != 0 || !code_on_file(nlmast_file, 1, trimmed_right(gl_code), 16)))
    return {"invalid_posting", 10};
  // A missing posting code is tested last, so it is reported only when everything else is in
  // order.
  if (typed.empty()) return {"not_empty_posting", 10};
  return {"", 0};
}

int scheme_header_register(cgchgsch_rec* header) {
  const std::string priority = field_text(header->priority);
  if (priority != "M" && priority != "XM" && priority != "X")
  {
    char digits[16];
    // The number is stored as two digits, "5" as "05", and the three bytes copied include the
    // terminator.
    std::snprintf(digits, sizeof digits, "%02d", std::abs(std::atoi(priority.c_str())) % 100);
    std::memcpy(header->priority, digits, 3);
  }
  std::memset(header->new_scheme, 0, sizeof header->new_scheme);
  // A header already stored keeps the class it has; a new one is a discount.
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", header->scheme_code);
  cgchgsch_rec stored{};
  const int found = cg_table_read(cgchgsch_file, "D", key, &stored);
  if (found < 0) return 0;
  if (found == 0) std::snprintf(header->charge_class, sizeof header->charge_class, "DISC");
  // The group row is written first, and if that fails the header is not written.
  return group_row_put(header->scheme_code) && cg_row_put(cgchgsch_file, header) ? -1 : 0;
}

int scheme_rows_remove(const char* scheme_code) {
  char scheme[8];
  // Padding to four characters keeps the prefix exact: "AB" with two blanks does not match the
  // rows of scheme "ABC".
  std::snprintf(scheme, sizeof scheme, "%-4.4s", scheme_code);
  TransactionScope together;
  bool done = true;
  for (const int file : {cgsrule_file, cgchcode_file, cgchgdet_file, cgratcod_file, cgratdet_file, cgbascal_file,
                         cgbasseq_file})
    done = done && cg_rows_remove_with_prefix(file, scheme) >= 0;
  // Criteria keys begin with a letter before the scheme code, so the "C" and "R" rows are removed
  // separately. The "G" rows match neither prefix and stay.
  done = done && cg_rows_remove_with_prefix(cgcrit_file, std::string("C") + scheme) >= 0 &&
         cg_rows_remove_with_prefix(cgcrit_file, std::string("R") + scheme) >= 0 &&
         cg_row_remove(cgchgsch_file, scheme) >= 0 && cg_row_remove(cggrpsch_file, group_key(scheme)) >= 0;
  // The commit is reached only if every removal succeeded. Finding no rows is no failure, as only
  // negative results count.
  return done && together.commit() ? -1 : 0;
}
