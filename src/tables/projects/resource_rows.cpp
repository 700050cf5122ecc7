// The dictionary definitions of the resource-ledger rows that routines read
// or build.
#include "src/tables/projects/resource_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes ten resource-ledger rows to the dictionary, each through a constant whose construction
// registers it at program start. An entry gives the file number, name, directory and row length,
// then the fields, then the keys, which refer to fields by their quoted names, so renaming a field
// means renaming it in the key list too. Lengths and offsets come from the structs in
// resource_rows.h, so a changed struct moves its fields here with it. Columns the structs mark
// unused get no field.
const dictionary::Registration rlth_definition({
    rlth_file, "rlth", "rlth.m", "RLFILESDD", "Timesheet headers", 'S', sizeof(rlth_rec),
    {DICTIONARY_FIELD_CHARS("timesheet", 1, rlth_rec, timesheet),
     DICTIONARY_FIELD("code_kind6", 1, rlth_rec, code_kind6),
     DICTIONARY_FIELD("status", 1, rlth_rec, status),
     DICTIONARY_FIELD("code_kind3", 1, rlth_rec, code_kind3),
     DICTIONARY_FIELD("code_kind8", 1, rlth_rec, code_kind8),
     DICTIONARY_FIELD("code_kind5", 1, rlth_rec, code_kind5)},
    {{"rlth_key", {"timesheet"}, true}},
    {}});

// The key column holds timesheet and line together, so the details of one timesheet share their
// first 10 characters.
const dictionary::Registration rltd_definition({
    rltd_file, "rltd", "rltd.m", "RLFILESDD", "Timesheet details", 'S', sizeof(rltd_rec),
    {DICTIONARY_FIELD_CHARS("detail_key", 1, rltd_rec, key),
     DICTIONARY_FIELD("code_kind3", 1, rltd_rec, code_kind3),
     DICTIONARY_FIELD("code_kind8", 1, rltd_rec, code_kind8),
     DICTIONARY_FIELD("code_kind5", 1, rltd_rec, code_kind5)},
    {{"rltd_key", {"detail_key"}, true}},
    {}});

// Each key has a stored column of its own, so code that builds a row must fill both: 10 and 5
// characters in the first, 10 and 6 in the second.
const dictionary::Registration rlcl_definition({
    rlcl_file, "rlcl", "rlcl.m", "RLFILESDD", "Resource calendars", 'S', sizeof(rlcl_rec),
    {DICTIONARY_FIELD_CHARS("calendar_key", 1, rlcl_rec, key1), DICTIONARY_FIELD_CHARS("number_key", 1, rlcl_rec, key2),
     DICTIONARY_FIELD("period", 1, rlcl_rec, period),
     DICTIONARY_FIELD("start_date", 1, rlcl_rec, start_date),
     DICTIONARY_FIELD("end_date", 1, rlcl_rec, end_date)},
    {{"rlcl_key", {"calendar_key"}, true}, {"rlcl_key2", {"number_key"}, false}},
    {}});

// The two code_kind3 elements are separate fields, 11 bytes at 209 and the next 11 at 220. The
// first is spelled out with its length because the member's own size is 22.
const dictionary::Registration rlrs_definition({
    rlrs_file, "rlrs", "rlrs.m", "RLFILESDD", "Resources", 'S', sizeof(rlrs_rec),
    {DICTIONARY_FIELD_CHARS("resource", 1, rlrs_rec, resource),
     DICTIONARY_FIELD_CHARS("key2", 1, rlrs_rec, key2),
     DICTIONARY_FIELD_CHARS("key3", 1, rlrs_rec, key3),
     DICTIONARY_FIELD("name", 1, rlrs_rec, name),
     DICTIONARY_FIELD("code_kind5", 1, rlrs_rec, code_kind5),
     DICTIONARY_FIELD("code_kind6", 1, rlrs_rec, code_kind6),
     DICTIONARY_FIELD("code_kind8", 1, rlrs_rec, code_kind8),
     {"code_kind3", 1, offsetof(rlrs_rec, code_kind3), 11},
     DICTIONARY_FIELD("code_kind3b", 1, rlrs_rec, code_kind3[1])},
    {{"rlrs_key", {"resource"}, true}, {"rlrs_key2", {"key2"}, false}, {"rlrs_key3", {"key3"}, false}},
    {}});

// Splits code_kind3 as the resource row does, here at 187 and 198.
const dictionary::Registration rlrt_definition({
    rlrt_file, "rlrt", "rlrt.m", "RLFILESDD", "Resource types", 'S', sizeof(rlrt_rec),
    {DICTIONARY_FIELD_CHARS("type", 1, rlrt_rec, type),
     DICTIONARY_FIELD_CHARS("key2", 1, rlrt_rec, key2),
     DICTIONARY_FIELD("code_kind6", 1, rlrt_rec, code_kind6),
     DICTIONARY_FIELD("code_kind8", 1, rlrt_rec, code_kind8),
     DICTIONARY_FIELD("group", 1, rlrt_rec, group),
     {"code_kind3", 1, offsetof(rlrt_rec, code_kind3), 11},
     DICTIONARY_FIELD("code_kind3b", 1, rlrt_rec, code_kind3[1])},
    {{"rlrt_key", {"type"}, true}, {"rlrt_key2", {"key2"}, false}},
    {}});

// The key's six parts make 83 characters, and the 84th byte is left for the terminator.
const dictionary::Registration rlrr_definition({
    rlrr_file, "rlrr", "rlrr.m", "RLFILESDD", "Rate rules", 'S', sizeof(rlrr_rec),
    {DICTIONARY_FIELD_CHARS("rule_key", 1, rlrr_rec, key), DICTIONARY_FIELD("code_kind8", 1, rlrr_rec, code_kind8)},
    {{"rlrr_key", {"rule_key"}, true}},
    {}});

// Each array is one field over its nine elements: levels takes 18 bytes from 46, masks 153 from
// 76.
const dictionary::Registration rlig_definition({
    rlig_file, "rlig", "rlig.m", "RLFILESDD", "Integration groups", 'S', sizeof(rlig_rec),
    {DICTIONARY_FIELD_CHARS("group", 1, rlig_rec, group),
     DICTIONARY_FIELD("levels", 1, rlig_rec, levels),
     DICTIONARY_FIELD("masks", 1, rlig_rec, masks)},
    {{"rlig_key", {"group"}, true}},
    {}});

// The four key parts fill 45 characters and a terminator, which puts code at 46.
const dictionary::Registration rlid_definition({
    rlid_file, "rlid", "rlid.m", "RLFILESDD", "Integration details", 'S', sizeof(rlid_rec),
    {DICTIONARY_FIELD_CHARS("detail_key", 1, rlid_rec, key), DICTIONARY_FIELD("code", 1, rlid_rec, code)},
    {{"rlid_key", {"detail_key"}, true}},
    {}});

// Only the two key columns are named; amounts, dates and texts are reached through rlta_rec,
// though the row length covers them.
const dictionary::Registration rlta_definition({
    rlta_file, "rlta", "rlta.m", "RLFILESDD", "Resource transactions", 'S', sizeof(rlta_rec),
    {DICTIONARY_FIELD_CHARS("transaction_key", 1, rlta_rec, key1), DICTIONARY_FIELD_CHARS("page_key", 1, rlta_rec, key2)},
    {{"rlta_key", {"transaction_key"}, true}, {"rlta_key2", {"page_key"}, false}},
    {}});

// Registered under the journal directory, unlike the other rows here. Its key of 10, 1, 3 and 4
// characters takes 19 bytes with the terminator.
const dictionary::Registration rljx_definition({
    rljx_file, "rljx", "rljx.m", "NLFILESDD", "Resource details of journal lines", 'S', sizeof(rljx_rec),
    {DICTIONARY_FIELD_CHARS("line_key", 1, rljx_rec, key)},
    {{"rljx_key", {"line_key"}, true}},
    {}});

}  // namespace
