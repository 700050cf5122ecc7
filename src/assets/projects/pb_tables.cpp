// The definitions of the project bill-of-materials tables.
#include "src/assets/projects/pb_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Declares the record layout and keys of the project bill-of-materials tables and of a few related
// project and unit tables. Each definition is an object at namespace scope, so it is built during
// program start without a call from here. Fields are given by kind, offset and width: kind 3 goes
// with 4-byte fields and kind 5 with 8-byte ones. Offsets and sizes come from the record structs,
// but the widths are written out and must be changed by hand along with a struct. Reads name a key
// by its position, so the order of the keys matters.
const dictionary::Registration pbvers_definition({
    pbvers_file, "pbvers", "pbvers.m", "PBFILESDD", "Project-BOM versions", 'S', sizeof(pbvers_rec),
    {{"project", 1, offsetof(pbvers_rec, project), 20},
     {"version", 1, offsetof(pbvers_rec, version), 3},
     {"root_link", 1, offsetof(pbvers_rec, root_link), 10}},
    {{"pbvers_key", {"project", "version"}, true}},
    {}});

// next, prev, child and parent hold a link id in 10 bytes, while link_key is 12 wide because the
// version follows the id. pb_walk_up follows parent until it is blank.
const dictionary::Registration pblink_definition({
    pblink_file, "pblink", "pblink.m", "PBFILESDD", "Project-BOM links", 'S', sizeof(pblink_rec),
    {{"link_key", 1, offsetof(pblink_rec, link_key), 12},
     {"to_version", 1, offsetof(pblink_rec, to_version), 4},
     {"status", 1, offsetof(pblink_rec, status), 2},
     {"next", 1, offsetof(pblink_rec, next), 10},
     {"prev", 1, offsetof(pblink_rec, prev), 10},
     {"child", 1, offsetof(pblink_rec, child), 10},
     {"parent", 1, offsetof(pblink_rec, parent), 10}},
    {{"pblink_key", {"link_key"}, true}},
    {}});

// Here next and prev are 4-byte fields, unlike the 10-byte link ids that chain the links.
const dictionary::Registration pbattcom_definition({
    pbattcom_file, "pbattcom", "pbattcom.m", "PBFILESDD", "Project-BOM attached components", 'S',
    sizeof(pbattcom_rec),
    {{"key", 1, offsetof(pbattcom_rec, key), 17},
     {"to_version", 1, offsetof(pbattcom_rec, to_version), 4},
     {"status", 1, offsetof(pbattcom_rec, status), 2},
     {"code", 1, offsetof(pbattcom_rec, code), 7},
     {"description", 1, offsetof(pbattcom_rec, description), 41},
     {"next", 3, offsetof(pbattcom_rec, next), 4},
     {"prev", 3, offsetof(pbattcom_rec, prev), 4}},
    {{"pbattcom_key", {"key"}, true}},
    {}});

// The row has no field besides its key, so its presence is all it records.
const dictionary::Registration pbunatt_definition({
    pbunatt_file, "pbunatt", "pbunatt.m", "PBFILESDD", "Project-BOM unattached items", 'S', sizeof(pbunatt_rec),
    {{"link_key", 1, offsetof(pbunatt_rec, link_key), 12}},
    {{"pbunatt_key", {"link_key"}, true}},
    {}});

// The second key reaches bookmarks from the link they point to. link_id is 9 wide, without the
// extra byte that the id fields of the links have.
const dictionary::Registration pbbookmk_definition({
    pbbookmk_file, "pbbookmk", "pbbookmk.m", "PBFILESDD", "Project-BOM bookmarks", 'S', sizeof(pbbookmk_rec),
    {{"name", 1, offsetof(pbbookmk_rec, name), 54},
     {"link_id", 1, offsetof(pbbookmk_rec, link_id), 9},
     {"component", 3, offsetof(pbbookmk_rec, component), 4},
     {"list", 1, offsetof(pbbookmk_rec, list), 2}},
    {{"pbbookmk_key", {"name"}, true}, {"pbbookmk_link", {"link_id"}, false}},
    {}});

// A row is first written with its reference and links, and grouped is filled in later by
// pb_post_reference_group, which finds the row through the first key. The 18 bytes of grouped hold
// 10 of reference and two parts of 4.
const dictionary::Registration pbpost_definition({
    pbpost_file, "pbpost", "pbpost.m", "PBFILESDD", "Project-BOM posting references", 'S', sizeof(pbpost_rec),
    {{"reference", 1, offsetof(pbpost_rec, reference), 32},
     {"line_link", 1, offsetof(pbpost_rec, line_link), 10},
     {"header_link", 1, offsetof(pbpost_rec, header_link), 10},
     {"grouped", 1, offsetof(pbpost_rec, grouped), 18},
     {"amount", 5, offsetof(pbpost_rec, amount), 8}},
    {{"pbpost_key", {"reference"}, false}, {"pbpost_line", {"grouped"}, false}},
    {}});

// An extension table of prtr.m, defined here for its second key.
const dictionary::Registration prtrpb_definition({
    prtrpb_file, "prtrpb", "prtrpb.m", "PRFILESDD", "Project transactions by link", 'S', sizeof(prtrpb_rec),
    {{"base_key", 1, offsetof(prtrpb_rec, base_key), 67}, {"link_id", 1, offsetof(prtrpb_rec, link_id), 10}},
    {{"i_base_key", {"base_key"}, true}, {"prtrpb_link", {"link_id"}, false}},
    {}});

// Project and unit together make the key, so a project can hold a quantity for several units.
const dictionary::Registration prun_definition({
    prun_file, "prun", "prun.m", "PRFILESDD", "Project unit quantities", 'S', sizeof(prun_rec),
    {{"project", 1, offsetof(prun_rec, project), 20},
     {"unit", 1, offsetof(prun_rec, unit), 10},
     {"quantity", 5, offsetof(prun_rec, quantity), 8}},
    {{"prun_key", {"project", "unit"}, true}},
    {}});

// The unit code alone is the key here, at the same width of 10 as the unit in prun.
const dictionary::Registration rlun_definition({
    rlun_file, "rlun", "rlun.m", "RLFILESDD", "Resource-ledger units", 'S', sizeof(rlun_rec),
    {{"code", 1, offsetof(rlun_rec, code), 10},
     {"description", 1, offsetof(rlun_rec, description), 41},
     {"decimals", 3, offsetof(rlun_rec, decimals), 4}},
    {{"rlun_key", {"code"}, true}},
    {}});

}  // namespace
