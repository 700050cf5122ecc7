// The global criteria "9001" (product and service lines) and "9002"
// (product lines only) that the order-level sums of line values name.
#include <string>
#include <cstdio>
#include <vector>

#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "src/charges/maintenance/charge_translation.h"

// Makes sure that two fixed criteria are stored, and writes one only when its first row is absent.
// Rows already stored are left as they are, so a text changed here does not replace them. The
// result is -1 when both are present or written, and 0 as soon as a read or write fails.
int global_line_criteria_ensure() {
  const struct {
    const char* id;
    std::vector<std::string> lines;
  } globals[] = {
      {"9001",
       {R"(001_LINETYPE=="S"||(002_LINETYPE=="P"&&002_BUNDLE==""||003_LINETYPE=="B")",
        R"(&&003_BUNDLE=="B"||004_LINETYPE=="P"&&004_BUNDLE=="b 1"))"}},
      {"9002",
       {R"((001_LINETYPE=="P"&&001_BUNDLE==""||002_LINETYPE=="B"&&002_BUNDLE=="B")",
        R"(||003_LINETYPE=="P"&&003_BUNDLE=="b 1"))"}},
  };
  for (const auto& global : globals) {
    char key[32];
    // The id is padded to 16 characters before the sequence, so "9001" is looked up as "G9001",
    // twelve blanks and "0001".
    std::snprintf(key, sizeof key, "G%-16.16s0001", global.id);
    cgcrit_rec row{};
    const int found = cg_table_read(cgcrit_file, "D", key, &row);
    if (found < 0) return 0;
    if (found == 0 && !criteria_write("G", global.id, global.lines)) return 0;
  }
  return -1;
}
