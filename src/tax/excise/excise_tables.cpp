// Dictionary definitions of the excise and use code tables, their classes,
// matrices, the tax forms and the tax report rows.
#include "platform/core/dictionary/dictionary.h"
#include "src/tax/excise/excise.h"
#include "src/tax/excise/excise_rows.h"

namespace {

dictionary::TableDefinition code_table(int file, const char* name, const char* description,
                                       int record_length, int key_length,
                                       std::vector<dictionary::ColumnDef> more) {
  std::vector<dictionary::ColumnDef> columns{{"key", 1, 0, key_length}};
  columns.insert(columns.end(), more.begin(), more.end());
  return {file,
          name,
          std::string(name) + ".m",
          "CEFILESDD",
          description,
          'S',
          record_length,
          std::move(columns),
          {{std::string(name) + "_key", {"key"}, true}},
          {}};
}

const dictionary::Registration ceusecod_definition(code_table(
    ceusecod_file, "ceusecod", "Tax use codes", sizeof(ceusecod_rec), use_code_width,
    {{"description", 1, offsetof(ceusecod_rec, description), 31}}));
const dictionary::Registration ceusetyp_definition(
    code_table(ceusetyp_file, "ceusetyp", "Tax use classes", sizeof(ce_class_rec), 1 + class_width,
               {{"description", 1, offsetof(ce_class_rec, description), 31}}));
const dictionary::Registration ceusemat_definition(
    code_table(ceusemat_file, "ceusemat", "Tax use matrix", sizeof(ceusemat_rec), 2 * class_width,
               {{"description", 1, offsetof(ceusemat_rec, description), 31},
                {"use_code", 1, offsetof(ceusemat_rec, use_code), 11}}));
const dictionary::Registration ceexcod_definition(
    code_table(ceexcod_file, "ceexcod", "Excise codes", sizeof(ceexcod_rec), excise_code_width,
               {{"description", 1, offsetof(ceexcod_rec, description), 21},
                {"excise_disc_flag", 1, offsetof(ceexcod_rec, excise_disc_flag), 2},
                {"excise_pct", 5, offsetof(ceexcod_rec, excise_pct), 8}}));
const dictionary::Registration ceextyp_definition(
    code_table(ceextyp_file, "ceextyp", "Excise classes", sizeof(ce_class_rec), 1 + class_width,
               {{"description", 1, offsetof(ce_class_rec, description), 31}}));
const dictionary::Registration ceexmat_definition(
    code_table(ceexmat_file, "ceexmat", "Excise matrix", sizeof(ceexmat_rec), 2 * class_width,
               {{"description", 1, offsetof(ceexmat_rec, description), 31},
                {"excise_code", 1, offsetof(ceexmat_rec, excise_code), 4}}));
const dictionary::Registration ceforms_definition(
    code_table(ceforms_file, "ceforms", "Tax forms", sizeof(ceforms_rec), 12,
               {{"description", 1, offsetof(ceforms_rec, description), 31}}));
const dictionary::Registration cetaxrph_definition(code_table(
    cetaxrph_file, "cetaxrph", "Tax report headers", sizeof(cetaxrph_rec),
    tax_doc_type_width + tax_doc_number_width,
    {{"first_text", 1, offsetof(cetaxrph_rec, first_text), 9},
     {"second_text", 1, offsetof(cetaxrph_rec, second_text), 9},
     {"amount", 5, offsetof(cetaxrph_rec, amount), 8}}));
const dictionary::Registration cetaxrpd_definition(code_table(
    cetaxrpd_file, "cetaxrpd", "Tax report lines", sizeof(cetaxrpd_rec),
    tax_doc_type_width + tax_doc_number_width + 3,
    {{"stock_key", 1, offsetof(cetaxrpd_rec, stock_key), 23},
     {"use_code", 1, offsetof(cetaxrpd_rec, use_code), 11},
     {"vat_code", 1, offsetof(cetaxrpd_rec, vat_code), 4},
     {"excise_code", 1, offsetof(cetaxrpd_rec, excise_code), 4},
     {"vat_amount", 5, offsetof(cetaxrpd_rec, vat_amount), 8},
     {"excise_amount", 5, offsetof(cetaxrpd_rec, excise_amount), 8},
     {"net_value", 5, offsetof(cetaxrpd_rec, net_value), 8}}));

}  // namespace
