// Dictionary definitions of the entity-join tables cgejhead.m and cgejdet.m
// ("CEFILESDD").
#include "platform/core/dictionary/dictionary.h"
#include "src/charges/joins/entity_join.h"

namespace {

// Describes the two entity-join tables to the dictionary through constants that are built during
// static initialization, so no call is made here. Each definition takes its record size from
// sizeof and its fields from members of the record struct. A change of layout therefore follows on
// recompiling, while a new member needs a field line of its own.
const dictionary::Registration cgejhead_definition({
    cgejhead_file, "cg_entity_joins", "cgejhead.m", "CEFILESDD", "Charge entity joins", 'S',
    sizeof(cgejhead_rec),
    {DICTIONARY_FIELD("master_table", 1, cgejhead_rec, master_table),
     DICTIONARY_FIELD("joined_table", 1, cgejhead_rec, joined_table),
     DICTIONARY_FIELD("sequence", 1, cgejhead_rec, sequence),
     DICTIONARY_FIELD("key_number", 3, cgejhead_rec, key_number),
     DICTIONARY_FIELD("join_number", 3, cgejhead_rec, join_number),
     DICTIONARY_FIELD("one_to_many", 1, cgejhead_rec, one_to_many)},
    {{"cgejhead_key", {"master_table", "joined_table", "sequence"}, true}},
    {}});

// The key joins join_key and detail_sequence, so the column lines of one join share the first and
// differ in the second. Key columns are given by name: a field renamed above must be renamed in
// the key list too.
const dictionary::Registration cgejdet_definition({
    cgejdet_file, "cg_entity_join_cols", "cgejdet.m", "CEFILESDD", "Charge entity join columns", 'S',
    sizeof(cgejdet_rec),
    {DICTIONARY_FIELD("join_key", 1, cgejdet_rec, join_key),
     DICTIONARY_FIELD("detail_sequence", 1, cgejdet_rec, detail_sequence),
     DICTIONARY_FIELD("link_table", 1, cgejdet_rec, link_table),
     DICTIONARY_FIELD("column_name", 1, cgejdet_rec, column_name),
     DICTIONARY_FIELD("first_position", 3, cgejdet_rec, first_position),
     DICTIONARY_FIELD("last_position", 3, cgejdet_rec, last_position)},
    {{"cgejdet_key", {"join_key", "detail_sequence"}, true}},
    {}});

}  // namespace
