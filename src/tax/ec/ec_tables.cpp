// Dictionary definitions of the EC trade extension tables and the state file.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "src/tax/ec/ec_rows.h"

namespace {

using dictionary::ColumnDef;

constexpr int ec_tables_text_type = 1;
constexpr int ec_tables_double_type = 5;

// A table keyed by its first column.
dictionary::TableDefinition ec_table(int file, const std::string& name, const std::string& table,
                                     const char* directory, const char* description, int row_bytes,
                                     std::vector<ColumnDef> columns) {
  const std::string key_column = columns.front().name;
  return {file, name, table, directory, description, 'S', row_bytes, std::move(columns),
          {{name + "_key", {key_column}, true}}, {}};
}

// Customers and suppliers share one row layout.
dictionary::TableDefinition party_ec_table(int file, const char* name, const char* directory,
                                           const char* description) {
  return ec_table(file, name, std::string(name) + ".m", directory, description, sizeof(slcuste_rec),
                  {{"account", ec_tables_text_type, 0, 8},
                   {"vat_reg", ec_tables_text_type, 10, 16},
                   {"vat_reg_state", ec_tables_text_type, 41, 4},
                   {"party_state", ec_tables_text_type, 45, 4},
                   {"deliv_terms", ec_tables_text_type, 49, 4},
                   {"nat_of_tranac", ec_tables_text_type, 53, 3},
                   {"mode_of_transp", ec_tables_text_type, 56, 2}});
}

// Products and services share one row layout.
dictionary::TableDefinition item_ec_table(int file, const char* name, const char* directory,
                                          const char* description) {
  return ec_table(file, name, std::string(name) + ".m", directory, description, sizeof(stocke_rec),
                  {{"item", ec_tables_text_type, 0, 22},
                   {"commodity_code", ec_tables_text_type, 23, 13},
                   {"country_of_origin", ec_tables_text_type, 36, 4},
                   {"our_ssd_state", ec_tables_text_type, 40, 4},
                   {"stat_ind", ec_tables_text_type, 44, 2},
                   {"process_ind", ec_tables_text_type, 46, 2},
                   {"weight", ec_tables_double_type, 54, 8, 5},
                   {"su_scalar", ec_tables_double_type, 62, 8, 5}});
}

dictionary::TableDefinition header_ec_table(int file, const char* name, const char* table, const char* directory,
                                            const char* description) {
  return ec_table(file, name, table, directory, description, sizeof(opheade_rec),
                  {{"doc_key", ec_tables_text_type, 0, 10},
                   {"our_vat_state", ec_tables_text_type, 25, 4},
                   {"client_vat_state", ec_tables_text_type, 29, 4},
                   {"client_vat_reg", ec_tables_text_type, 33, 16},
                   {"client_ssd_state", ec_tables_text_type, 64, 4}});
}

dictionary::TableDefinition line_ec_table(int file, const char* name, const char* directory,
                                          const char* description) {
  return ec_table(file, name, std::string(name) + ".m", directory, description, sizeof(opdete_rec),
                  {{"line_key", ec_tables_text_type, 0, 30},
                   {"stat_ind", ec_tables_text_type, 30, 2},
                   {"process_ind", ec_tables_text_type, 32, 2},
                   {"client_ssd_state", ec_tables_text_type, 34, 4},
                   {"deliv_terms", ec_tables_text_type, 38, 4},
                   {"nat_of_tranac", ec_tables_text_type, 42, 3},
                   {"mode_of_transp", ec_tables_text_type, 45, 2},
                   {"item_filled", ec_tables_text_type, 47, 1},
                   {"process_value", ec_tables_double_type, 53, 8, 5},
                   {"process_value_base", ec_tables_double_type, 61, 8, 5},
                   {"weight", ec_tables_double_type, 69, 8, 5},
                   {"supp_units", ec_tables_double_type, 77, 8, 5},
                   {"commodity_code", ec_tables_text_type, 85, 13},
                   {"our_ssd_state", ec_tables_text_type, 98, 4},
                   {"country_of_origin", ec_tables_text_type, 102, 4},
                   {"gfp_warehouse", ec_tables_text_type, 106, 3},
                   {"gfp_item", ec_tables_text_type, 109, 21}});
}

const dictionary::Registration slcuste_table(
    party_ec_table(slcuste_file, "slcuste", "SLFILESDD", "Customer EC details"));
const dictionary::Registration plsuppe_table(
    party_ec_table(plsuppe_file, "plsuppe", "PLFILESDD", "Supplier EC details"));
const dictionary::Registration stocke_table(
    item_ec_table(stocke_file, "stocke", "STFILESDD", "Product EC details"));
const dictionary::Registration opserve_table(
    item_ec_table(opserve_file, "opserve", "OPFILESDD", "Service EC details"));
const dictionary::Registration poserve_table(
    item_ec_table(poserve_file, "poserve", "POFILESDD", "Purchase service EC details"));

const dictionary::Registration stkwhe_table(ec_table(stkwhe_file, "stkwhe", "stkwhe.m", "STFILESDD",
                                                     "Warehouse EC details", sizeof(stkwhe_rec),
                                                     {{"warehouse", ec_tables_text_type, 0, 2},
                                                      {"our_ssd_state", ec_tables_text_type, 3, 4},
                                                      {"our_vat_state", ec_tables_text_type, 7, 4},
                                                      {"vat_state_set", ec_tables_text_type, 11, 2}}));
const dictionary::Registration poheade_table(ec_table(poheade_file, "poheade", "poheade.m", "POFILESDD",
                                                      "Purchase order EC details", sizeof(poheade_rec),
                                                      {{"po_number", ec_tables_text_type, 0, 10},
                                                       {"our_state", ec_tables_text_type, 11, 4}}));
const dictionary::Registration podete_table(ec_table(podete_file, "podete", "podete.m", "POFILESDD",
                                                     "Purchase order line EC details", sizeof(podete_rec),
                                                     {{"po_line", ec_tables_text_type, 0, 20},
                                                      {"weight", ec_tables_double_type, 21, 8, 5},
                                                      {"supp_units", ec_tables_double_type, 29, 8, 5}}));

// The order header's extension is audited under the name "sop_header_ec".
const dictionary::Registration opheade_table(header_ec_table(opheade_file, "sop_header_ec", "opheade.m", "OPFILESDD",
                                                             "Order header EC details"));
const dictionary::Registration slinvhe_table(
    header_ec_table(slinvhe_file, "slinvhe", "slinvhe.m", "SLFILESDD", "Invoice header EC details"));

const dictionary::Registration opdete_table(
    line_ec_table(opdete_file, "opdete", "OPFILESDD", "Order line EC details"));
const dictionary::Registration slinvde_table(
    line_ec_table(slinvde_file, "slinvde", "SLFILESDD", "Invoice line EC details"));
const dictionary::Registration poide_table(
    line_ec_table(poide_file, "poide", "POFILESDD", "Purchase invoice line EC details"));
const dictionary::Registration stkaude_table(
    line_ec_table(stkaude_file, "stkaude", "STFILESDD", "Stock transfer line EC details"));

const dictionary::Registration ecvreg_table({ecvreg_file, "ecvreg", "ecvreg.m", "CEFILESDD", "EC states", 'S',
                                             sizeof(ecvreg_rec),
                                             {{"state", ec_tables_text_type, 0, 2},
                                              {"intra_country", ec_tables_text_type, 3, 2},
                                              {"description", ec_tables_text_type, 6, 31},
                                              {"ec_country", ec_tables_text_type, 37, 1},
                                              {"vat_reg_no", ec_tables_text_type, 41, 31}},
                                             {{"ecvreg_state", {"state"}, true},
                                              {"ecvreg_country", {"intra_country"}, false}},
                                             {}});

}  // namespace
