// Dictionary definitions of the excise and use code tables, their classes,
// matrices, the tax forms and the tax report rows.
#include "platform/core/dictionary/dictionary.h"
#include "src/tax/excise/excise.h"
#include "src/tax/excise/excise_rows.h"

namespace {

// Builds what these tables share: a key column at offset 0, so each row struct must begin with its
// key, and one index over it. The name "ceusecod" gives the file "ceusecod.m" and the index
// "ceusecod_key".
dictionary::TableDefinition code_table(int file, const char* name, const char* description,
                                       int record_length, int key_length,
                                       std::vector<dictionary::ColumnDef> more) {
  std::vector<dictionary::ColumnDef> columns{{"key", 1, 0, key_length}};
  columns.insert(columns.end(), more.begin(), more.end());
  // The values are matched to TableDefinition by position, so their order must not change.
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

// The record length is taken from the struct, so it follows a change there. The key length leaves
// out the terminator: 10 of the 11 bytes of use_code.
const dictionary::Registration ceusecod_definition(code_table(
    ceusecod_file, "ceusecod", "Tax use codes", sizeof(ceusecod_rec), use_code_width,
    {DICTIONARY_FIELD("description", 1, ceusecod_rec, description)}));
// The key is the kind letter and a class of ten, 11 characters, as class_key builds it.
const dictionary::Registration ceusetyp_definition(
    code_table(ceusetyp_file, "ceusetyp", "Tax use classes", sizeof(ce_class_rec), 1 + class_width,
               {DICTIONARY_FIELD("description", 1, ce_class_rec, description)}));
// The key is two classes of ten, item class first, in the order matrix_key joins them.
const dictionary::Registration ceusemat_definition(
    code_table(ceusemat_file, "ceusemat", "Tax use matrix", sizeof(ceusemat_rec), 2 * class_width,
               {DICTIONARY_FIELD("description", 1, ceusemat_rec, description),
                DICTIONARY_FIELD("use_code", 1, ceusemat_rec, use_code)}));
// Column type 5 goes with the double members in these definitions and type 1 with the text. The
// unused bytes of the row are not defined as columns.
const dictionary::Registration ceexcod_definition(
    code_table(ceexcod_file, "ceexcod", "Excise codes", sizeof(ceexcod_rec), excise_code_width,
               {DICTIONARY_FIELD("description", 1, ceexcod_rec, description),
                DICTIONARY_FIELD("excise_disc_flag", 1, ceexcod_rec, excise_disc_flag),
                DICTIONARY_FIELD("excise_pct", 5, ceexcod_rec, excise_pct)}));
// Same row struct and key form as the use classes but a table of its own, so a class on file there
// need not exist here.
const dictionary::Registration ceextyp_definition(
    code_table(ceextyp_file, "ceextyp", "Excise classes", sizeof(ce_class_rec), 1 + class_width,
               {DICTIONARY_FIELD("description", 1, ce_class_rec, description)}));
// The key is formed as in the use matrix; only the code it leads to is shorter, so the row is 56
// bytes instead of 63.
const dictionary::Registration ceexmat_definition(
    code_table(ceexmat_file, "ceexmat", "Excise matrix", sizeof(ceexmat_rec), 2 * class_width,
               {DICTIONARY_FIELD("description", 1, ceexmat_rec, description),
                DICTIONARY_FIELD("excise_code", 1, ceexmat_rec, excise_code)}));
// 12 is the ledger indicator (1), form name (10) and issue or collect (1), and must agree with the
// key put together in tax_form_read.
const dictionary::Registration ceforms_definition(
    code_table(ceforms_file, "ceforms", "Tax forms", sizeof(ceforms_rec), 12,
               {DICTIONARY_FIELD("description", 1, ceforms_rec, description)}));
// The key is type and number, 4 + 10 = 14 characters, which fills key[15] with its terminator.
const dictionary::Registration cetaxrph_definition(code_table(
    cetaxrph_file, "cetaxrph", "Tax report headers", sizeof(cetaxrph_rec),
    tax_doc_type_width + tax_doc_number_width,
    {DICTIONARY_FIELD("first_text", 1, cetaxrph_rec, first_text),
     DICTIONARY_FIELD("second_text", 1, cetaxrph_rec, second_text),
     DICTIONARY_FIELD("amount", 5, cetaxrph_rec, amount)}));
// The header's 14 characters and a sequence of 3 make 17, so a document's lines share its header
// key as their prefix. The sequence has room for numbers up to 999. Some members of cetaxrpd_rec,
// such as the rates and the amounts per unit, are stored in the row but are not defined as
// columns.
const dictionary::Registration cetaxrpd_definition(code_table(
    cetaxrpd_file, "cetaxrpd", "Tax report lines", sizeof(cetaxrpd_rec),
    tax_doc_type_width + tax_doc_number_width + 3,
    {DICTIONARY_FIELD("stock_key", 1, cetaxrpd_rec, stock_key),
     DICTIONARY_FIELD("use_code", 1, cetaxrpd_rec, use_code),
     DICTIONARY_FIELD("vat_code", 1, cetaxrpd_rec, vat_code),
     DICTIONARY_FIELD("excise_code", 1, cetaxrpd_rec, excise_code),
     DICTIONARY_FIELD("vat_amount", 5, cetaxrpd_rec, vat_amount),
     DICTIONARY_FIELD("excise_amount", 5, cetaxrpd_rec, excise_amount),
     DICTIONARY_FIELD("net_value", 5, cetaxrpd_rec, net_value)}));

}  // namespace
