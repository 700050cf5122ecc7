// Dictionary definitions of the project summary tables of commitments.
#include "src/purchasing/commitments/projects/project_summary_tables.h"

#include <string>

#include "platform/core/dictionary/dictionary.h"

namespace {

// Lays the four amounts end to end, eight bytes each, from the offset given: with at 27 they start
// at 27, 35, 43 and 51 and end at 59, the whole length of prsj_rec.
std::vector<dictionary::ColumnDef> amount_columns(int at) {
  std::vector<dictionary::ColumnDef> columns;
  for (int i = 0; i < 4; ++i) columns.push_back({"amount" + std::to_string(i + 1), 5, at + 8 * i, 8});
  return columns;
}

// Builds one table definition from its key length and record length alone. The offsets are worked
// out here and not taken from the structs, so a changed struct needs the matching key length in
// the registrations below.
dictionary::TableDefinition summary(int file, const char* name, const char* description, int key_length,
                                    int record_length) {
  std::vector<dictionary::ColumnDef> columns{{"key1", 1, 0, key_length}};
  std::vector<dictionary::KeyDef> keys{{"key1", {"key1"}, true}};
  int amounts_at = key_length;
  // The record length decides the layout: a length other than that of prsj_rec means a second key
  // as long as the first. For prsg that puts key2 at 37 and the amounts at 74, and 74 + 32 gives
  // the 106 bytes of prsg_rec.
  if (record_length != int(sizeof(prsj_rec))) {
    columns.push_back({"key2", 1, key_length, key_length});
    keys.push_back({"key2", {"key2"}, true});
    amounts_at = 2 * key_length;
  }
  for (auto& column : amount_columns(amounts_at)) columns.push_back(column);
  return {file, name, std::string(name) + ".m", "PRFILESDD", description, 'S', record_length, columns, keys, {}};
}

const dictionary::Registration prsj_definition(
    summary(prsj_file, "prsj", "Project commitment summaries", 27, sizeof(prsj_rec)));
const dictionary::Registration prsjg_definition(
    summary(prsjg_file, "prsjg", "Project gross commitment summaries", 27, sizeof(prsj_rec)));
const dictionary::Registration prsg_definition(
    summary(prsg_file, "prsg", "Expense-group commitment summaries", 37, sizeof(prsg_rec)));
const dictionary::Registration prsgg_definition(
    summary(prsgg_file, "prsgg", "Expense-group gross commitment summaries", 37, sizeof(prsg_rec)));
// Registered with prse_rec because both summaries share it: two keys of 47 put the amounts at 94,
// and 94 + 32 is 126.
const dictionary::Registration prst_definition(
    summary(prst_file, "prst", "Expense-type commitment summaries", 47, sizeof(prse_rec)));
const dictionary::Registration prstg_definition(
    summary(prstg_file, "prstg", "Expense-type gross commitment summaries", 47, sizeof(prse_rec)));
const dictionary::Registration prse_definition(
    summary(prse_file, "prse", "Expense commitment summaries", 47, sizeof(prse_rec)));
const dictionary::Registration prseg_definition(
    summary(prseg_file, "prseg", "Expense gross commitment summaries", 47, sizeof(prse_rec)));

}  // namespace
