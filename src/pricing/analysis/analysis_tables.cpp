// The dictionary definitions of the three analysis files.
#include "src/pricing/analysis/analysis_tables.h"

#include <string>

#include "platform/core/dictionary/dictionary.h"

namespace {

// The key parts carry the names the set-based deletes of each ledger use.
dictionary::TableDefinition analysis_definition(int file, const std::string& name, const char* directory_key,
                                                const char* description, const char* first, const char* second) {
  // Offsets follow analysis_row, so the codes lie at 25, 36 and 47, but the key part widths of 10
  // are written out and must be changed with the struct. The name "slanal" gives the file
  // "slanal.m" and the key "slanal_key".
  return {file, name, name + ".m", directory_key, description, 'S', sizeof(analysis_row),
          {{first, 1, offsetof(analysis_row, first_part), 10},
           {second, 1, offsetof(analysis_row, second_part), 10},
           DICTIONARY_FIELD("line_no", 1, analysis_row, line_number),
           {"analysis1", 1, offsetof(analysis_row, code[0]), analysis_code_size},
           {"analysis2", 1, offsetof(analysis_row, code[1]), analysis_code_size},
           {"analysis3", 1, offsetof(analysis_row, code[2]), analysis_code_size}},
          {{name + "_key", {first, second, "line_no"}, true}},
          {}};
}

// The three registrations share one row layout and differ in file number, names, directory key and
// description; "customer" here names the same ten bytes as "supplier" and "journal" below.
const dictionary::Registration slanal_definition(analysis_definition(
    slanal_file, "slanal", "SLFILESDD", "Analysis codes of sales-ledger documents", "customer", "invoice"));
const dictionary::Registration planal_definition(analysis_definition(
    planal_file, "planal", "PLFILESDD", "Analysis codes of purchase-ledger documents", "supplier", "invoice"));
// The second key part holds a page here, so each page of a journal numbers its own analysis lines.
const dictionary::Registration nlanal_definition(analysis_definition(
    nlanal_file, "nlanal", "NLFILESDD", "Analysis codes of nominal journals", "journal", "page_no"));

}  // namespace
