// Dictionary definitions of the number range tables ceirang.m, ceirand.m,
// cerefa.m and cestype.m.
#include "src/salesledger/tables/number_range_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration ceirang_definition({
    ceirang_file, "ceirang", "ceirang.m", "CEFILESDD", "Document number ranges", 'S', sizeof(ceirang_rec),
    {{"range_key", 1, 0, 20},
     {"description", 1, 21, 42},
     {"date_warning", 1, 63, 2},
     {"prefix_length", 3, 65, 4},
     {"number_length", 3, 69, 4},
     {"mask", 1, 73, 22}},
    {{"ceirang_key", {"range_key"}, true}},
    {}});

const dictionary::Registration ceirand_definition({
    ceirand_file, "ceirand", "ceirand.m", "CEFILESDD", "Document number sub-ranges", 'S', sizeof(ceirand_rec),
    {{"range_key", 1, 0, 20},
     {"effective_from", 1, 20, 10},
     {"status", 3, 34, 4},
     {"detail_text", 1, 38, 22},
     {"effective_to", 1, 60, 10},
     {"prefix", 1, 70, 22},
     {"end_number", 1, 114, 22},
     {"last_number", 1, 136, 22},
     {"next_number", 1, 158, 22},
     {"last_date", 1, 180, 12},
     {"application", 1, 192, 3},
     {"user", 1, 195, 12},
     {"time", 1, 207, 12}},
    {{"ceirand_key", {"range_key", "effective_from"}, true}},
    {}});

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

const dictionary::Registration cestype_definition({
    cestype_file, "cestype", "cestype.m", "CEFILESDD", "Document types of number ranges", 'S', sizeof(cestype_rec),
    {{"range_type", 1, 0, 10}, {"range_code", 1, 10, 10}},
    {{"cestype_key", {"range_type", "range_code"}, true}},
    {}});

}  // namespace
