// Scheme lists rebuilt from the discounts of a repository list.
#include "src/discounts/charges/manual_disc_schemes.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "src/charges/charge_table_reads.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"

// Turns repository rows into the scheme entries handed to the next calculation, with
// is_manual_scheme deciding which schemes may repeat. A scheme whose header cannot be read, or
// whose priority begins "MX", counts as not manual.
int is_manual_scheme(const char* scheme_code) {
  char key[8];
  std::snprintf(key, sizeof key, "%-4.4s", scheme_code);
  cgchgsch_rec header{};
  if (cg_table_read(cgchgsch_file, "D", key, &header) != 1) return 0;
  return header.priority[0] == 'M' && header.priority[1] != 'X' ? -1 : 0;
}

void manual_disc_schemes(LinkedList* repository, LinkedList* schemes) {
  CGClearSchemeList(schemes);
  std::set<std::string> seen;
  int number = 0;
  CGRepListEach(repository, 0, "", [&](const cgrepos_rec& row) {
    const std::string scheme = CGExtractChargeScheme(row.repos_key2, cgrepos_file);
    const bool manual = is_manual_scheme(scheme.c_str()) != 0;
    // The rows A, M, A, M with only M manual give A 0001, M 0002 and M 0003: a skipped row uses up
    // no number.
    if (!seen.insert(scheme).second && !manual) return true;
    char priority[12], entry[cg_scheme_entry_size] = {};
    std::snprintf(priority, sizeof priority, "%04d", ++number);
    CGSchemeEntry(entry, CGExtractChargeClass(row.repos_key1, cgrepos_file), row.lineord, priority,
                  scheme.c_str());
    // The row's own rate goes along, so an amount changed in manual_disc_rule_show reaches the
    // recalculation.
    if (manual) {
      std::snprintf(entry + cg_scheme_rate_value_offset, 21, "%.20s", row.rateval);
      std::snprintf(entry + cg_scheme_rate_qualifier_offset, 23, "%.22s", row.ratequal);
    }
    CGAddScheme(schemes, entry);
    return true;
  });
}
