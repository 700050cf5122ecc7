// Dictionary definitions of the number range tables ceirang.m, ceirand.m,
// cerefa.m and cestype.m.
#include "src/salesledger/tables/number_range_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers four tables for document numbering while static objects are built: ranges, their dated
// sub-ranges, the numbers given and the document types. Each definition ties column names to
// places in a row struct and names the columns of its key. Struct and definition must change
// together, since the dictionary describes the same bytes that the structs lay out.
const dictionary::Registration ceirang_definition({
    ceirang_file, "ceirang", "ceirang.m", "CEFILESDD", "Document number ranges", 'S', sizeof(ceirang_rec),
    {DICTIONARY_FIELD_CHARS("range_key", 1, ceirang_rec, range_key),
     DICTIONARY_FIELD("description", 1, ceirang_rec, description),
     DICTIONARY_FIELD("date_warning", 1, ceirang_rec, date_warning),
     DICTIONARY_FIELD("prefix_length", 3, ceirang_rec, prefix_length),
     DICTIONARY_FIELD("number_length", 3, ceirang_rec, number_length),
     DICTIONARY_FIELD("mask", 1, ceirang_rec, mask)},
    {{"ceirang_key", {"range_key"}, true}},
    {}});

// The key joins range and starting day, so one range can have several sub-ranges, told apart by
// the day they take effect.
const dictionary::Registration ceirand_definition({
    ceirand_file, "ceirand", "ceirand.m", "CEFILESDD", "Document number sub-ranges", 'S', sizeof(ceirand_rec),
    {DICTIONARY_FIELD("range_key", 1, ceirand_rec, range_key),
     DICTIONARY_FIELD("effective_from", 1, ceirand_rec, effective_from),
     DICTIONARY_FIELD("status", 3, ceirand_rec, status),
     DICTIONARY_FIELD("detail_text", 1, ceirand_rec, detail_text),
     DICTIONARY_FIELD("effective_to", 1, ceirand_rec, effective_to),
     DICTIONARY_FIELD("prefix", 1, ceirand_rec, prefix),
     DICTIONARY_FIELD("end_number", 1, ceirand_rec, end_number),
     DICTIONARY_FIELD("last_number", 1, ceirand_rec, last_number),
     DICTIONARY_FIELD("next_number", 1, ceirand_rec, next_number),
     DICTIONARY_FIELD("last_date", 1, ceirand_rec, last_date),
     DICTIONARY_FIELD("application", 1, ceirand_rec, application),
     DICTIONARY_FIELD("user", 1, ceirand_rec, user),
     DICTIONARY_FIELD("time", 1, ceirand_rec, time)},
    {{"ceirand_key", {"range_key", "effective_from"}, true}},
    {}});

// Offsets and widths are plain numbers here and do not follow cerefa_rec when it changes. For
// example, status is at 107 because key (55), document_day (10) and description (42) come before
// it. The warning flag, end day, references and system date and time have no column.
const dictionary::Registration cerefa_definition({
    cerefa_file, "cerefa", "cerefa.m", "CEFILESDD", "Numbers given from number ranges", 'S', sizeof(cerefa_rec),
    {{"number_key", 1, 0, 54},
     {"document_day", 1, 55, 10},
     {"description", 1, 65, 42},
     {"status", 3, 107, 4},
     {"document_date", 1, 123, 10},
     {"application", 1, 133, 3},
     {"user", 1, 158, 12}},
    {{"cerefa_key", {"number_key"}, true}},
    {}});

// Both described columns form the key; the reserved bytes count only towards the row size.
const dictionary::Registration cestype_definition({
    cestype_file, "cestype", "cestype.m", "CEFILESDD", "Document types of number ranges", 'S', sizeof(cestype_rec),
    {DICTIONARY_FIELD("range_type", 1, cestype_rec, range_type), DICTIONARY_FIELD("range_code", 1, cestype_rec, range_code)},
    {{"cestype_key", {"range_type", "range_code"}, true}},
    {}});

}  // namespace
