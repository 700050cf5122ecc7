// Dictionary definitions of the purchase commitment tables.
#include "src/purchasing/commitments/commitment_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

dictionary::TableDefinition commitment_table(int file, const char* name, const char* description) {
  return {file,
          name,
          std::string(name) + ".m",
          "NLFILESDD",
          description,
          'S',
          int(nlcohis_size),
          {{"key1", 1, offsetof(nlcohis_rec, key1), 44},
           {"key2", 1, offsetof(nlcohis_rec, key2), 43},
           {"key3", 1, offsetof(nlcohis_rec, key3), 43},
           {"key4", 1, offsetof(nlcohis_rec, key4), 43},
           {"type", 1, offsetof(nlcohis_rec, type), 2},
           {"source", 1, offsetof(nlcohis_rec, source), 3},
           {"date", 3, offsetof(nlcohis_rec, date), 4},
           {"fulfilled", 1, offsetof(nlcohis_rec, fulfilled), 2},
           {"period", 1, offsetof(nlcohis_rec, period), 3},
           {"year", 1, offsetof(nlcohis_rec, year), 3},
           {"reference", 1, offsetof(nlcohis_rec, reference), 11},
           {"description", 1, offsetof(nlcohis_rec, description), 41},
           {"currency", 1, offsetof(nlcohis_rec, currency), 4},
           {"rate", 5, offsetof(nlcohis_rec, rate), 8},
           {"value", 5, offsetof(nlcohis_rec, value), 8},
           {"base_value", 5, offsetof(nlcohis_rec, base_value), 8},
           {"outstanding", 5, offsetof(nlcohis_rec, outstanding), 8},
           {"base_outstanding", 5, offsetof(nlcohis_rec, base_outstanding), 8}},
          {{"key1", {"key1"}, true},
           {"key2", {"key2"}, false},
           {"key3", {"key3"}, false},
           {"key4", {"key4"}, false}},
          {}};
}

const dictionary::Registration nlcohis_definition(
    commitment_table(nlcohis_file, "nlcohis", "Purchase commitments in the document currency"));
const dictionary::Registration nlcohisg_definition(
    commitment_table(nlcohisg_file, "nlcohisg", "Gross purchase commitments"));

const dictionary::Registration nlpocom_definition({
    nlpocom_file, "nlpocom", "nlpocom.m", "NLFILESDD", "Requisition commitments", 'S', int(nlpocom_size),
    {{"key1", 1, offsetof(nlpocom_rec, key1), 37},
     {"key2", 1, offsetof(nlpocom_rec, key2), 27},
     {"date", 3, offsetof(nlpocom_rec, date), 4},
     {"type", 1, offsetof(nlpocom_rec, type), 2},
     {"period", 1, offsetof(nlpocom_rec, period), 3},
     {"reference", 1, offsetof(nlpocom_rec, reference), 11},
     {"flag", 1, offsetof(nlpocom_rec, flag), 2},
     {"spare", 1, offsetof(nlpocom_rec, spare), 11},
     {"description", 1, offsetof(nlpocom_rec, description), 41},
     {"currency", 1, offsetof(nlpocom_rec, currency), 4},
     {"base_value", 5, offsetof(nlpocom_rec, base_value), 8},
     {"value", 5, offsetof(nlpocom_rec, value), 8}},
    {{"key1", {"key1"}, true}, {"key2", {"key2"}, false}},
    {}});

}  // namespace
