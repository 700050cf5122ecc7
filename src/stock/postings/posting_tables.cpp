// The dictionary definitions of the posting rows and the nominal reference
// rows of stock.
#include "src/stock/postings/posting_tables.h"

#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"

namespace {

using dictionary::ColumnDef;

// Describes the stock posting tables and the nominal reference tables to the data dictionary,
// through constant objects that register themselves when they are constructed at static
// initialization. The posting rows take their columns from the packed structs of the header, while
// the reference rows are generated, because their accounts are a plain run of equal fields. This
// helper numbers those fields from 1 and spaces them kAccountField bytes apart, and with_code puts
// the code column in front. Offsets and struct layout must change together.
std::vector<ColumnDef> account_columns(const char* prefix, int first_offset, int count) {
  std::vector<ColumnDef> columns;
  for (int i = 0; i < count; ++i)
    columns.push_back({std::string(prefix) + std::to_string(i + 1), 1, first_offset + i * kAccountField,
                       kAccountField});
  return columns;
}

// The code fills bytes 0 to 3, which is why the account columns passed in have to start at offset
// 4.
std::vector<ColumnDef> with_code(std::vector<ColumnDef> accounts) {
  accounts.insert(accounts.begin(), ColumnDef{"nl_ref_code", 1, 0, 4});
  return accounts;
}

// This row has no sequence column, so postings with the same account and reference share one key
// value; the key's flag is false here and true for the other tables.
const dictionary::Registration stnlmov_definition({
    stnlmov_file, "stnlmov", "stnlmov.m", "STFILESDD", "Stock movement postings", 'S', sizeof(stnlmov_rec),
    {DICTIONARY_FIELD("account", 1, stnlmov_rec, account), DICTIONARY_FIELD("reference", 1, stnlmov_rec, reference), DICTIONARY_FIELD("description", 1, stnlmov_rec, description), DICTIONARY_FIELD("move_date", 1, stnlmov_rec, date),
     DICTIONARY_FIELD("project_flag", 1, stnlmov_rec, project_flag), DICTIONARY_FIELD("amount", 5, stnlmov_rec, amount, 2), DICTIONARY_FIELD("long_reference", 1, stnlmov_rec, long_reference)},
    {{"stnlmov_key", {"account", "reference"}, false}},
    {}});

// The four key columns lie side by side at the start of the row: 16 + 1 + 10 + 6 = 33 bytes, the
// length used when a failed write is reported.
const dictionary::Registration stgltr_definition({
    stgltr_file, "stgltr", "stgltr.m", "STFILESDD", "Stock postings by transaction", 'S', sizeof(stgltr_rec),
    {DICTIONARY_FIELD("account", 1, stgltr_rec, account), DICTIONARY_FIELD("posting_letter", 1, stgltr_rec, posting_letter), DICTIONARY_FIELD("reference", 1, stgltr_rec, reference), DICTIONARY_FIELD("sequence", 1, stgltr_rec, sequence),
     DICTIONARY_FIELD("order_ref", 1, stgltr_rec, order_ref), DICTIONARY_FIELD("description", 1, stgltr_rec, description), DICTIONARY_FIELD("post_date", 3, stgltr_rec, date), DICTIONARY_FIELD("project_flag", 1, stgltr_rec, project_flag),
     DICTIONARY_FIELD("amount", 5, stgltr_rec, amount, 2), DICTIONARY_FIELD("warehouse", 1, stgltr_rec, warehouse), DICTIONARY_FIELD("product", 1, stgltr_rec, product)},
    {{"stgltr_key", {"account", "posting_letter", "reference", "sequence"}, true}},
    {}});

// The two further amounts are elements of one array member, so their offsets are written out:
// project_flag ends at 696 + 2 = 698, the second follows at 706, and amount begins at 714. A
// change to the fields before them must be carried into these numbers by hand.
const dictionary::Registration stprtr_definition({
    stprtr_file, "stprtr", "stprtr.m", "STFILESDD", "Stock postings to projects", 'S', sizeof(stprtr_rec),
    {DICTIONARY_FIELD("account", 1, stprtr_rec, account), DICTIONARY_FIELD("reference", 1, stprtr_rec, reference), DICTIONARY_FIELD("sequence", 1, stprtr_rec, sequence), DICTIONARY_FIELD("letter", 1, stprtr_rec, letter),
     DICTIONARY_FIELD("description", 1, stprtr_rec, description), DICTIONARY_FIELD("post_date", 3, stprtr_rec, date), DICTIONARY_FIELD("project_marker", 1, stprtr_rec, project_marker), DICTIONARY_FIELD("project", 1, stprtr_rec, project),
     DICTIONARY_FIELD("expense_code", 1, stprtr_rec, expense_code), DICTIONARY_FIELD("further", 1, stprtr_rec, further), DICTIONARY_FIELD("project_flag", 1, stprtr_rec, project_flag),
     {"further_amount1", 5, 698, 8, 2}, {"further_amount2", 5, 706, 8, 2}, DICTIONARY_FIELD("amount", 5, stprtr_rec, amount, 2)},
    {{"stprtr_key", {"account", "reference", "sequence"}, true}},
    {}});

// Sixteen accounts from offset 4: account2 is at 4 + 18 = 22 and account16 at 4 + 15 * 18 = 274,
// ending at 292, the size of the record.
const dictionary::Registration stnlref_definition({
    stnlref_file, "stnlref", "stnlref.m", "STFILESDD", "Nominal accounts of stock movements", 'S',
    sizeof(stnlref_rec), with_code(account_columns("account", 4, 16)), {{"stnlref_key", {"nl_ref_code"}, true}},
    {}});

// Three accounts at offsets 4, 22 and 40, ending at 58, the size of the record.
const dictionary::Registration scnlref_definition({
    scnlref_file, "scnlref", "scnlref.m", "SCFILESDD", "Nominal accounts of the second stock set", 'S',
    sizeof(scnlref_rec), with_code(account_columns("account", 4, 3)), {{"scnlref_key", {"nl_ref_code"}, true}},
    {}});

}  // namespace
