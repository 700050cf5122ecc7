// The dictionary definitions of the planned records and the forecast groups.
#include "src/mrp/mrp_planning_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers four table layouts with the dictionary during static initialisation, so that fields
// and keys can be found by name. Offsets come from the structs and follow them when a member
// moves, but the widths are literals and must be changed by hand with the struct. Character fields
// carry type 1, integers 3 and doubles 5. Some fields overlay several members: record_key covers
// the first 35 bytes, from type to record number, and message_order takes in the four-character
// line after the order's ten.
const dictionary::Registration mrmrpr_definition({
    mrmrpr_file, "mrmrpr", "mrmrpr.m", "MRFILESDD", "MRP planned records", 'S', sizeof(mr_planned_record),
    {{"type", 1, offsetof(mr_planned_record, type), 1},
     {"warehouse", 1, offsetof(mr_planned_record, warehouse), 2},
     {"product", 1, offsetof(mr_planned_record, product), 20},
     {"record_key", 1, 0, 35},
     {"record_number", 1, offsetof(mr_planned_record, record_number), 6},
     {"action", 1, offsetof(mr_planned_record, action), 1},
     {"day", 3, offsetof(mr_planned_record, day), 4},
     {"alt_warehouse", 1, offsetof(mr_planned_record, alternative_warehouse), 3},
     {"order_quantity", 5, offsetof(mr_planned_record, order_quantity), 8, 4},
     {"move_days", 3, offsetof(mr_planned_record, move_days), 4},
     {"change_quantity", 5, offsetof(mr_planned_record, change_quantity), 8, 4},
     {"message_order", 1, offsetof(mr_planned_record, message_order), 14},
     {"requisition_flag", 1, offsetof(mr_planned_record, requisition_flag), 2}},
    {{"mrmrpr_key", {"record_key"}, true}, {"mrmrpr_product", {"product"}, false}},
    {}});

const dictionary::Registration mrgrph_definition({
    mrgrph_file, "mrgrph", "mrgrph.m", "MRFILESDD", "Forecast groups", 'S', sizeof(mrgrph_rec),
    {{"group_number", 1, offsetof(mrgrph_rec, group_number), 10},
     {"customer", 1, offsetof(mrgrph_rec, customer), 10},
     {"type", 1, offsetof(mrgrph_rec, type), 1}},
    {{"mrgrph_key", {"group_number"}, true}},
    {}});

// The first key joins 10, 2, 20 and 6 characters, which lie together at bytes 0 to 37. The day is
// kept as six digits of text, so key order within a product is also day order.
const dictionary::Registration mrgrpd_definition({
    mrgrpd_file, "mrgrpd", "mrgrpd.m", "MRFILESDD", "Forecast group periods", 'S', sizeof(mrgrpd_rec),
    {{"group_number", 1, offsetof(mrgrpd_rec, group_number), 10},
     {"warehouse", 1, offsetof(mrgrpd_rec, warehouse), 2},
     {"product", 1, offsetof(mrgrpd_rec, product), 20},
     {"day", 1, offsetof(mrgrpd_rec, day), 6},
     {"quantity", 5, offsetof(mrgrpd_rec, quantity), 8, 4},
     {"period_days", 3, offsetof(mrgrpd_rec, period_days), 4}},
    {{"mrgrpd_key", {"group_number", "warehouse", "product", "day"}, true}, {"mrgrpd_product", {"product"}, false}},
    {}});

// The same four parts as in the period key, but with the group last: forecasts of different groups
// for one warehouse, product and day stand next to each other.
const dictionary::Registration mrgrpr_definition({
    mrgrpr_file, "mrgrpr", "mrgrpr.m", "MRFILESDD", "Forecast rows", 'S', sizeof(mrgrpr_rec),
    {{"warehouse", 1, offsetof(mrgrpr_rec, warehouse), 2},
     {"product", 1, offsetof(mrgrpr_rec, product), 20},
     {"day", 1, offsetof(mrgrpr_rec, day), 6},
     {"group_number", 1, offsetof(mrgrpr_rec, group_number), 10},
     {"quantity", 5, offsetof(mrgrpr_rec, quantity), 8, 4},
     {"flag", 1, offsetof(mrgrpr_rec, flag), 1}},
    {{"mrgrpr_key", {"warehouse", "product", "day", "group_number"}, true}, {"mrgrpr_product", {"product"}, false}},
    {}});

}  // namespace
