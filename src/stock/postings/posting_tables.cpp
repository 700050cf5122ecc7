// The dictionary definitions of the posting rows and the nominal reference
// rows of stock.
#include "src/stock/postings/posting_tables.h"

#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"

namespace {

using dictionary::ColumnDef;

std::vector<ColumnDef> account_columns(const char* prefix, int first_offset, int count) {
  std::vector<ColumnDef> columns;
  for (int i = 0; i < count; ++i)
    columns.push_back({std::string(prefix) + std::to_string(i + 1), 1, first_offset + i * kAccountField,
                       kAccountField});
  return columns;
}

std::vector<ColumnDef> with_code(std::vector<ColumnDef> accounts) {
  accounts.insert(accounts.begin(), ColumnDef{"nl_ref_code", 1, 0, 4});
  return accounts;
}

const dictionary::Registration stnlmov_definition({
    stnlmov_file, "stnlmov", "stnlmov.m", "STFILESDD", "Stock movement postings", 'S', sizeof(stnlmov_rec),
    {{"account", 1, 0, 18}, {"reference", 1, 18, 12}, {"description", 1, 30, 62}, {"move_date", 1, 92, 10},
     {"project_flag", 1, 102, 2}, {"amount", 5, 104, 8, 2}, {"long_reference", 1, 112, 15}},
    {{"stnlmov_key", {"account", "reference"}, false}},
    {}});

const dictionary::Registration stgltr_definition({
    stgltr_file, "stgltr", "stgltr.m", "STFILESDD", "Stock postings by transaction", 'S', sizeof(stgltr_rec),
    {{"account", 1, 0, 16}, {"posting_letter", 1, 16, 1}, {"reference", 1, 17, 10}, {"sequence", 1, 27, 6},
     {"order_ref", 1, 34, 11}, {"description", 1, 45, 61}, {"post_date", 3, 106, 4}, {"project_flag", 1, 110, 2},
     {"amount", 5, 112, 8, 2}, {"warehouse", 1, 120, 3}, {"product", 1, 123, 21}},
    {{"stgltr_key", {"account", "posting_letter", "reference", "sequence"}, true}},
    {}});

const dictionary::Registration stprtr_definition({
    stprtr_file, "stprtr", "stprtr.m", "STFILESDD", "Stock postings to projects", 'S', sizeof(stprtr_rec),
    {{"account", 1, 0, 16}, {"reference", 1, 16, 10}, {"sequence", 1, 26, 6}, {"letter", 1, 34, 2},
     {"description", 1, 36, 62}, {"post_date", 3, 98, 4}, {"project_marker", 1, 102, 2}, {"project", 1, 104, 22},
     {"expense_code", 1, 126, 22}, {"further", 1, 148, 548}, {"project_flag", 1, 696, 2},
     {"further_amount1", 5, 698, 8, 2}, {"further_amount2", 5, 706, 8, 2}, {"amount", 5, 714, 8, 2}},
    {{"stprtr_key", {"account", "reference", "sequence"}, true}},
    {}});

const dictionary::Registration stnlref_definition({
    stnlref_file, "stnlref", "stnlref.m", "STFILESDD", "Nominal accounts of stock movements", 'S',
    sizeof(stnlref_rec), with_code(account_columns("account", 4, 16)), {{"stnlref_key", {"nl_ref_code"}, true}},
    {}});

const dictionary::Registration scnlref_definition({
    scnlref_file, "scnlref", "scnlref.m", "SCFILESDD", "Nominal accounts of the second stock set", 'S',
    sizeof(scnlref_rec), with_code(account_columns("account", 4, 3)), {{"scnlref_key", {"nl_ref_code"}, true}},
    {}});

}  // namespace
