// Dictionary definition of the charge repository cgrepos.m ("CEFILESDD"):
// its columns under the names print layouts use, and its three keys.
#include "platform/core/dictionary/dictionary.h"
#include "src/charges/repository/charge_repository.h"

namespace {

// The casts are needed because a braced initializer does not allow a variable size_t to narrow to
// int.
dictionary::ColumnDef repository_definition_text(const char* name, std::size_t offset, std::size_t size) {
  return {name, 1, static_cast<int>(offset), static_cast<int>(size)};
}

// For the columns held as double; sizeof(double) is a constant that fits, so it needs no cast. The
// four names given here are the ones cg_column_decimals looks up for their decimals, so both
// places must change together.
dictionary::ColumnDef amount(const char* name, std::size_t offset) {
  return {name, 5, static_cast<int>(offset), sizeof(double), 6};
}

// Takes offset and size from the record, so a text column follows a change of its field. The size
// includes the closing NUL: "rate_code" is 13 for a 12-character code.
#define CGREPOS_TEXT(name, field) repository_definition_text(name, offsetof(cgrepos_rec, field), sizeof(cgrepos_rec::field))

// Nothing calls this object; constructing it at start-up hands over the definition. The key
// columns are one byte shorter than their fields, leaving out the NUL: 54 is 1 + 4 + 5 + 40 + 4.
// Those widths and the 11 of each print total are literals and must be changed by hand with the
// record. The order of the keys gives the numbers 1 to 3 that table reads use, and only the first
// is unique.
const dictionary::Registration cgrepos_registration({
    cgrepos_file,
    "cg_repository",
    "cgrepos.m",
    "CEFILESDD",
    "Charge Repository",
    'S',
    sizeof(cgrepos_rec),
    {repository_definition_text("repos_key1", offsetof(cgrepos_rec, repos_key1), 54),
     repository_definition_text("repos_key2", offsetof(cgrepos_rec, repos_key2), 22),
     repository_definition_text("repos_key3", offsetof(cgrepos_rec, repos_key3), 49),
     CGREPOS_TEXT("charge_code_detail", chcodedet),
     CGREPOS_TEXT("rate_code", rcode),
     CGREPOS_TEXT("rate_code_detail", rcodedet),
     CGREPOS_TEXT("account_code", account_code),
     CGREPOS_TEXT("tran_group", tran_group),
     CGREPOS_TEXT("line_order", lineord),
     CGREPOS_TEXT("charge_type", chg_type),
     CGREPOS_TEXT("rate_value", rateval),
     CGREPOS_TEXT("rate_qualifier", ratequal),
     amount("base_value", offsetof(cgrepos_rec, baseval)),
     CGREPOS_TEXT("base_qualifier", basequal),
     amount("charge_value", offsetof(cgrepos_rec, chg_value)),
     CGREPOS_TEXT("charge_qualifier", chg_qual),
     amount("base_curr_value", offsetof(cgrepos_rec, basecurrval)),
     CGREPOS_TEXT("base_curr_qual", basecurrqual),
     amount("tran_curr_value", offsetof(cgrepos_rec, trancurrval)),
     CGREPOS_TEXT("tran_curr_qual", trancurrqual),
     DICTIONARY_FIELD("calc_date", 53, cgrepos_rec, calcudate),
     CGREPOS_TEXT("gl_code", gl_code),
     repository_definition_text("print_total_1", offsetof(cgrepos_rec, print_totals[0]), 11),
     repository_definition_text("print_total_2", offsetof(cgrepos_rec, print_totals[1]), 11),
     repository_definition_text("print_total_3", offsetof(cgrepos_rec, print_totals[2]), 11),
     repository_definition_text("print_total_4", offsetof(cgrepos_rec, print_totals[3]), 11),
     repository_definition_text("print_total_5", offsetof(cgrepos_rec, print_totals[4]), 11)},
    {{"by_entity", {"repos_key1"}, true}, {"by_period", {"repos_key2"}, false}, {"by_scheme", {"repos_key3"}, false}},
    {}});

#undef CGREPOS_TEXT

}  // namespace
