// Dictionary definitions of the EC statistics tables isstat.m and isstatu.m.
#include "src/tax/ec/statistics/ec_stat_rows.h"

#include <vector>

#include "platform/core/dictionary/dictionary.h"

namespace {

using dictionary::ColumnDef;

// Each code must fit the C++ type of the record field: 1 for character arrays, 3 for the int32
// value_decimals, 5 for doubles.
constexpr int text_type = 1;
constexpr int int_type = 3;
constexpr int double_type = 5;

// Gives name, type code, byte offset and width of each column in isstat_rec. The offsets are typed
// by hand and only some are guarded by the static_asserts in the header, so a change to the packed
// struct must be repeated here. A width can be less than the field: document is 10 wide at 33 in
// an 11-byte array, so account starts at 44. Bytes 91 to 95 have no column.
std::vector<ColumnDef> stat_columns() {
  return {{"stat_key", text_type, 0, 15},
          {"flow", text_type, 16, 1},
          {"source", text_type, 17, 3},
          {"deliv_terms", text_type, 20, 4},
          {"mode_of_transp", text_type, 24, 2},
          {"nat_of_tranac", text_type, 26, 3},
          {"partner_state", text_type, 29, 4},
          {"document", text_type, 33, 10},
          {"account", text_type, 44, 9},
          {"doc_date", text_type, 53, 9},
          {"warehouse", text_type, 62, 3},
          {"item", text_type, 65, 21},
          {"currency", text_type, 86, 4},
          {"posted", text_type, 90, 1},
          {"value_decimals", int_type, 96, 4},
          {"net_mass", double_type, 100, 8, 5},
          {"supp_units", double_type, 108, 8, 5},
          {"value_base", double_type, 116, 8, 5},
          {"value", double_type, 124, 8, 5},
          {"process_value_base", double_type, 132, 8, 5},
          {"process_value", double_type, 140, 8, 5},
          {"gfp_warehouse", text_type, 148, 3},
          {"gfp_item", text_type, 151, 21},
          {"country_of_origin", text_type, 172, 4}};
}

// The isstat.m columns can be reused unchanged because isstatu_rec begins with a whole isstat_rec.
// The added ones therefore start at 176, its size, and the last ends at 266 + 24 = 290, the size
// of isstatu_rec. The empty_ and reserved_ fields get no column.
std::vector<ColumnDef> unique_columns() {
  std::vector<ColumnDef> columns = stat_columns();
  const std::vector<ColumnDef> added = {{"unique_no", text_type, 176, 10},
                                        {"period_date", text_type, 196, 10},
                                        {"flag_y", text_type, 206, 2},
                                        {"flag_n", text_type, 208, 2},
                                        {"commodity_8", text_type, 232, 9},
                                        {"date_key", text_type, 242, 24},
                                        {"period_key", text_type, 266, 24}};
  columns.insert(columns.end(), added.begin(), added.end());
  return columns;
}

const dictionary::Registration isstat_table({isstat_file, "isstat", "isstat.m", "ISFILESDD", "EC statistics",
                                             'S', sizeof(isstat_rec), stat_columns(),
                                             {{"isstat_stat_key", {"stat_key"}, false},
                                              {"isstat_document", {"document"}, false}},
                                             {}});

// The order of the indexes counts: unique_no stands third, which is the key 3 named in
// isstatu_rec, so an index put before it would shift that number.
const dictionary::Registration isstatu_table({isstatu_file, "isstatu", "isstatu.m", "ISFILESDD",
                                              "EC statistics with unique numbers", 'S', sizeof(isstatu_rec),
                                              unique_columns(),
                                              {{"isstatu_stat_key", {"stat_key"}, false},
                                               {"isstatu_document", {"document"}, false},
                                               {"isstatu_unique_no", {"unique_no"}, true}},
                                              {}});

}  // namespace
