// Dictionary definitions of the purchase commitment tables.
#include "src/purchasing/commitments/commitment_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Defines the three purchase commitment tables for the data dictionary, tying field names, keys,
// file numbers and record sizes to the packed structs of the header. The currency and gross tables
// share one record layout, so one function builds both definitions and a field changed there
// changes in both. The file name comes from the table name, so nlcohis gives nlcohis.m.
// Constructing the constants at program start does the work; nothing here reads them afterwards.
dictionary::TableDefinition commitment_table(int file, const char* name, const char* description) {
  return {file,
          name,
          std::string(name) + ".m",
          "NLFILESDD",
          description,
          'S',
          int(nlcohis_size),
          {DICTIONARY_FIELD("key1", 1, nlcohis_rec, key1),
           DICTIONARY_FIELD("key2", 1, nlcohis_rec, key2),
           DICTIONARY_FIELD("key3", 1, nlcohis_rec, key3),
           DICTIONARY_FIELD("key4", 1, nlcohis_rec, key4),
           DICTIONARY_FIELD("type", 1, nlcohis_rec, type),
           DICTIONARY_FIELD("source", 1, nlcohis_rec, source),
           DICTIONARY_FIELD("date", 3, nlcohis_rec, date),
           DICTIONARY_FIELD("fulfilled", 1, nlcohis_rec, fulfilled),
           DICTIONARY_FIELD("period", 1, nlcohis_rec, period),
           DICTIONARY_FIELD("year", 1, nlcohis_rec, year),
           DICTIONARY_FIELD("reference", 1, nlcohis_rec, reference),
           DICTIONARY_FIELD("description", 1, nlcohis_rec, description),
           DICTIONARY_FIELD("currency", 1, nlcohis_rec, currency),
           DICTIONARY_FIELD("rate", 5, nlcohis_rec, rate),
           DICTIONARY_FIELD("value", 5, nlcohis_rec, value),
           DICTIONARY_FIELD("base_value", 5, nlcohis_rec, base_value),
           DICTIONARY_FIELD("outstanding", 5, nlcohis_rec, outstanding),
           DICTIONARY_FIELD("base_outstanding", 5, nlcohis_rec, base_outstanding)},
          {{"key1", {"key1"}, true},
           {"key2", {"key2"}, false},
           {"key3", {"key3"}, false},
           {"key4", {"key4"}, false}},
          {}};
}

const dictionary::Registration nlcohis_definition(
    commitment_table(nlcohis_file, "nlcohis", "Purchase commitments in the document currency"));
// Its rows fit the same nlcohis_rec as the currency table's; the two are told apart by file
// number, 981 against 725, and by the file name nlcohisg.m.
const dictionary::Registration nlcohisg_definition(
    commitment_table(nlcohisg_file, "nlcohisg", "Gross purchase commitments"));

// A separate layout of 158 bytes with two keys, so it cannot go through commitment_table.
// base_value stands before value here, the reverse of nlcohis_rec: amounts must be carried over by
// name, not by position.
const dictionary::Registration nlpocom_definition({
    nlpocom_file, "nlpocom", "nlpocom.m", "NLFILESDD", "Requisition commitments", 'S', int(nlpocom_size),
    {DICTIONARY_FIELD("key1", 1, nlpocom_rec, key1),
     DICTIONARY_FIELD("key2", 1, nlpocom_rec, key2),
     DICTIONARY_FIELD("date", 3, nlpocom_rec, date),
     DICTIONARY_FIELD("type", 1, nlpocom_rec, type),
     DICTIONARY_FIELD("period", 1, nlpocom_rec, period),
     DICTIONARY_FIELD("reference", 1, nlpocom_rec, reference),
     DICTIONARY_FIELD("flag", 1, nlpocom_rec, flag),
     DICTIONARY_FIELD("spare", 1, nlpocom_rec, spare),
     DICTIONARY_FIELD("description", 1, nlpocom_rec, description),
     DICTIONARY_FIELD("currency", 1, nlpocom_rec, currency),
     DICTIONARY_FIELD("base_value", 5, nlpocom_rec, base_value),
     DICTIONARY_FIELD("value", 5, nlpocom_rec, value)},
    {{"key1", {"key1"}, true}, {"key2", {"key2"}, false}},
    {}});

}  // namespace
