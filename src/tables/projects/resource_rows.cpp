// The dictionary definitions of the resource-ledger rows that routines read
// or build.
#include "src/tables/projects/resource_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration rlth_definition({
    rlth_file, "rlth", "rlth.m", "RLFILESDD", "Timesheet headers", 'S', sizeof(rlth_rec),
    {{"timesheet", 1, offsetof(rlth_rec, timesheet), 10},
     {"code_kind6", 1, offsetof(rlth_rec, code_kind6), 11},
     {"status", 1, offsetof(rlth_rec, status), 2},
     {"code_kind3", 1, offsetof(rlth_rec, code_kind3), 11},
     {"code_kind8", 1, offsetof(rlth_rec, code_kind8), 11},
     {"code_kind5", 1, offsetof(rlth_rec, code_kind5), 11}},
    {{"rlth_key", {"timesheet"}, true}},
    {}});

const dictionary::Registration rltd_definition({
    rltd_file, "rltd", "rltd.m", "RLFILESDD", "Timesheet details", 'S', sizeof(rltd_rec),
    {{"detail_key", 1, offsetof(rltd_rec, key), 15},
     {"code_kind3", 1, offsetof(rltd_rec, code_kind3), 11},
     {"code_kind8", 1, offsetof(rltd_rec, code_kind8), 11},
     {"code_kind5", 1, offsetof(rltd_rec, code_kind5), 11}},
    {{"rltd_key", {"detail_key"}, true}},
    {}});

const dictionary::Registration rlrs_definition({
    rlrs_file, "rlrs", "rlrs.m", "RLFILESDD", "Resources", 'S', sizeof(rlrs_rec),
    {{"resource", 1, offsetof(rlrs_rec, resource), 10},
     {"key2", 1, offsetof(rlrs_rec, key2), 20},
     {"key3", 1, offsetof(rlrs_rec, key3), 10},
     {"name", 1, offsetof(rlrs_rec, name), 41},
     {"code_kind5", 1, offsetof(rlrs_rec, code_kind5), 11},
     {"code_kind6", 1, offsetof(rlrs_rec, code_kind6), 11},
     {"code_kind8", 1, offsetof(rlrs_rec, code_kind8), 11},
     {"code_kind3", 1, offsetof(rlrs_rec, code_kind3), 11},
     {"code_kind3b", 1, offsetof(rlrs_rec, code_kind3[1]), 11}},
    {{"rlrs_key", {"resource"}, true}, {"rlrs_key2", {"key2"}, false}, {"rlrs_key3", {"key3"}, false}},
    {}});

const dictionary::Registration rlrt_definition({
    rlrt_file, "rlrt", "rlrt.m", "RLFILESDD", "Resource types", 'S', sizeof(rlrt_rec),
    {{"type", 1, offsetof(rlrt_rec, type), 10},
     {"key2", 1, offsetof(rlrt_rec, key2), 20},
     {"code_kind6", 1, offsetof(rlrt_rec, code_kind6), 11},
     {"code_kind8", 1, offsetof(rlrt_rec, code_kind8), 11},
     {"group", 1, offsetof(rlrt_rec, group), 11},
     {"code_kind3", 1, offsetof(rlrt_rec, code_kind3), 11},
     {"code_kind3b", 1, offsetof(rlrt_rec, code_kind3[1]), 11}},
    {{"rlrt_key", {"type"}, true}, {"rlrt_key2", {"key2"}, false}},
    {}});

const dictionary::Registration rlrr_definition({
    rlrr_file, "rlrr", "rlrr.m", "RLFILESDD", "Rate rules", 'S', sizeof(rlrr_rec),
    {{"rule_key", 1, offsetof(rlrr_rec, key), 83}, {"code_kind8", 1, offsetof(rlrr_rec, code_kind8), 11}},
    {{"rlrr_key", {"rule_key"}, true}},
    {}});

const dictionary::Registration rlig_definition({
    rlig_file, "rlig", "rlig.m", "RLFILESDD", "Integration groups", 'S', sizeof(rlig_rec),
    {{"group", 1, offsetof(rlig_rec, group), 4},
     {"levels", 1, offsetof(rlig_rec, levels), 18},
     {"masks", 1, offsetof(rlig_rec, masks), 153}},
    {{"rlig_key", {"group"}, true}},
    {}});

const dictionary::Registration rlid_definition({
    rlid_file, "rlid", "rlid.m", "RLFILESDD", "Integration details", 'S', sizeof(rlid_rec),
    {{"detail_key", 1, offsetof(rlid_rec, key), 45}, {"code", 1, offsetof(rlid_rec, code), 17}},
    {{"rlid_key", {"detail_key"}, true}},
    {}});

const dictionary::Registration rlta_definition({
    rlta_file, "rlta", "rlta.m", "RLFILESDD", "Resource transactions", 'S', sizeof(rlta_rec),
    {{"transaction_key", 1, offsetof(rlta_rec, key1), 115}, {"page_key", 1, offsetof(rlta_rec, key2), 20}},
    {{"rlta_key", {"transaction_key"}, true}, {"rlta_key2", {"page_key"}, false}},
    {}});

const dictionary::Registration rljx_definition({
    rljx_file, "rljx", "rljx.m", "NLFILESDD", "Resource details of journal lines", 'S', sizeof(rljx_rec),
    {{"line_key", 1, offsetof(rljx_rec, key), 18}},
    {{"rljx_key", {"line_key"}, true}},
    {}});

}  // namespace
