// The company of the configuration program's tests: stock products A and B
// in warehouse 01, service SVC1, standard comment STD1 of three texts, and
// configuration OLD with lines 1 and 3 (line 2 was deleted); the rows of the
// two configuration tables read back in key order.
#pragma once

#include <string>
#include <vector>

#include "src/discounts/configurations/configuration_browse.h"
#include "src/discounts/configurations/config_lines_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace configuration_rows {

inline const char* const company_rows = R"(
system ST_INSTAL "Y"
system STQTYDEC "0"
table stock.m
row
 warehouse "01"
 product "A"
 description "Part A"
 unit "EACH"
 386 "Part A, long"
row
 warehouse "01"
 product "B"
 description "Part B"
 unit "EACH"
table stkwh.m
table opserv.m
row
 service "SVC1"
 22 "Set-up"
 44 "Set-up on site"
table opcomm.m
row
 comment_code "STD1"
 40 "First text"
 82 "Second text"
 124 "Third text"
)";

inline const char* const no_configurations = "table ophdcon.m\ntable opdtcon.m\n";

// Configuration OLD with lines 1 and 3 (line 2 was deleted).
inline const char* const existing_rows = R"(
table ophdcon.m
row
 config_code "OLD"
 description "Old kit"
 dp "0"
table opdtcon.m
row
 config_code "OLD"
 line_no "0001"
 line_kind "P"
 warehouse "01"
 product "A"
 quantity 4.0
row
 config_code "OLD"
 line_no "0003"
 line_kind "C"
 warehouse "d"
 long_desc "Handle with care"
)";

inline std::vector<ophdcon_rec> headers(const fixture::RunCompany& company) {
  return fixture::rows_of<ophdcon_rec>(company.file("op/ophdcon.m"));
}
inline std::vector<opdtcon_rec> lines(const fixture::RunCompany& company) {
  return fixture::rows_of<opdtcon_rec>(company.file("op/opdtcon.m"));
}

}  // namespace configuration_rows
