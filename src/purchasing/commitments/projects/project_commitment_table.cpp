// Dictionary definitions of the project commitment tables.
#include "src/purchasing/commitments/projects/project_commitment_table.h"

#include <string>

#include "platform/core/dictionary/dictionary.h"

namespace {

// Builds the dictionary entry for a project commitment table and registers it for the currency and
// the gross table. Both share the prco_rec layout, so one builder serves them and only file
// number, name and description differ. The type number follows the member's C++ type: 1 for
// character arrays, 3 for the int date, 5 for doubles. A change to prco_rec must be matched here;
// the conversion extension of prco_record is not among the fields.
dictionary::TableDefinition project_commitments(int file, const char* name, const char* description) {
  return {file,
          name,
          std::string(name) + ".m",
          "PRFILESDD",
          description,
          'S',
          int(prco_size),
          {DICTIONARY_FIELD("key1", 1, prco_rec, key1),
           DICTIONARY_FIELD("key2", 1, prco_rec, key2),
           DICTIONARY_FIELD("key3", 1, prco_rec, key3),
           DICTIONARY_FIELD("key4", 1, prco_rec, key4),
           DICTIONARY_FIELD("type", 1, prco_rec, type),
           DICTIONARY_FIELD("source", 1, prco_rec, source),
           DICTIONARY_FIELD("fulfilled", 1, prco_rec, fulfilled),
           DICTIONARY_FIELD("nominal_code", 1, prco_rec, nominal_code),
           DICTIONARY_FIELD("period", 1, prco_rec, period),
           DICTIONARY_FIELD("year", 1, prco_rec, year),
           DICTIONARY_FIELD("reference", 1, prco_rec, reference),
           DICTIONARY_FIELD("description", 1, prco_rec, description),
           DICTIONARY_FIELD("currency", 1, prco_rec, currency),
           DICTIONARY_FIELD("date", 3, prco_rec, date),
           DICTIONARY_FIELD("rate", 5, prco_rec, rate),
           DICTIONARY_FIELD("value", 5, prco_rec, value),
           DICTIONARY_FIELD("base_value", 5, prco_rec, base_value),
           DICTIONARY_FIELD("outstanding", 5, prco_rec, outstanding),
           DICTIONARY_FIELD("base_outstanding", 5, prco_rec, base_outstanding)},
          {{"key1", {"key1"}, true},
           {"key2", {"key2"}, false},
           {"key3", {"key3"}, false},
           {"key4", {"key4"}, false}},
          {}};
}

// These are namespace-scope objects, so registration happens during static initialisation and no
// call is needed; the name "prco" also yields the file name "prco.m".
const dictionary::Registration prco_definition(
    project_commitments(prco_file, "prco", "Project commitments in the document currency"));
const dictionary::Registration prcog_definition(
    project_commitments(prcog_file, "prcog", "Gross project commitments"));

}  // namespace
