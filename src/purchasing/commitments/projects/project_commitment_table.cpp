// Dictionary definitions of the project commitment tables.
#include "src/purchasing/commitments/projects/project_commitment_table.h"

#include <string>

#include "platform/core/dictionary/dictionary.h"

namespace {

dictionary::TableDefinition project_commitments(int file, const char* name, const char* description) {
  return {file,
          name,
          std::string(name) + ".m",
          "PRFILESDD",
          description,
          'S',
          int(prco_size),
          {{"key1", 1, offsetof(prco_rec, key1), 68},
           {"key2", 1, offsetof(prco_rec, key2), 68},
           {"key3", 1, offsetof(prco_rec, key3), 21},
           {"key4", 1, offsetof(prco_rec, key4), 21},
           {"type", 1, offsetof(prco_rec, type), 2},
           {"source", 1, offsetof(prco_rec, source), 3},
           {"fulfilled", 1, offsetof(prco_rec, fulfilled), 2},
           {"nominal_code", 1, offsetof(prco_rec, nominal_code), 17},
           {"period", 1, offsetof(prco_rec, period), 3},
           {"year", 1, offsetof(prco_rec, year), 3},
           {"reference", 1, offsetof(prco_rec, reference), 11},
           {"description", 1, offsetof(prco_rec, description), 41},
           {"currency", 1, offsetof(prco_rec, currency), 4},
           {"date", 3, offsetof(prco_rec, date), 4},
           {"rate", 5, offsetof(prco_rec, rate), 8},
           {"value", 5, offsetof(prco_rec, value), 8},
           {"base_value", 5, offsetof(prco_rec, base_value), 8},
           {"outstanding", 5, offsetof(prco_rec, outstanding), 8},
           {"base_outstanding", 5, offsetof(prco_rec, base_outstanding), 8}},
          {{"key1", {"key1"}, true},
           {"key2", {"key2"}, false},
           {"key3", {"key3"}, false},
           {"key4", {"key4"}, false}},
          {}};
}

const dictionary::Registration prco_definition(
    project_commitments(prco_file, "prco", "Project commitments in the document currency"));
const dictionary::Registration prcog_definition(
    project_commitments(prcog_file, "prcog", "Gross project commitments"));

}  // namespace
