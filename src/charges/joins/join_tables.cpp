// Dictionary definitions of the entity-join tables cgejhead.m and cgejdet.m
// ("CEFILESDD").
#include "platform/core/dictionary/dictionary.h"
#include "src/charges/joins/entity_join.h"

namespace {

const dictionary::Registration cgejhead_definition({
    cgejhead_file, "cg_entity_joins", "cgejhead.m", "CEFILESDD", "Charge entity joins", 'S',
    sizeof(cgejhead_rec),
    {{"master_table", 1, offsetof(cgejhead_rec, master_table), 20},
     {"joined_table", 1, offsetof(cgejhead_rec, joined_table), 20},
     {"sequence", 1, offsetof(cgejhead_rec, sequence), 3},
     {"key_number", 3, offsetof(cgejhead_rec, key_number), 4},
     {"join_number", 3, offsetof(cgejhead_rec, join_number), 4},
     {"one_to_many", 1, offsetof(cgejhead_rec, one_to_many), 2}},
    {{"cgejhead_key", {"master_table", "joined_table", "sequence"}, true}},
    {}});

const dictionary::Registration cgejdet_definition({
    cgejdet_file, "cg_entity_join_cols", "cgejdet.m", "CEFILESDD", "Charge entity join columns", 'S',
    sizeof(cgejdet_rec),
    {{"join_key", 1, offsetof(cgejdet_rec, join_key), 43},
     {"detail_sequence", 1, offsetof(cgejdet_rec, detail_sequence), 4},
     {"link_table", 1, offsetof(cgejdet_rec, link_table), 21},
     {"column_name", 1, offsetof(cgejdet_rec, column_name), 21},
     {"first_position", 3, offsetof(cgejdet_rec, first_position), 4},
     {"last_position", 3, offsetof(cgejdet_rec, last_position), 4}},
    {{"cgejdet_key", {"join_key", "detail_sequence"}, true}},
    {}});

}  // namespace
