// Dictionary definitions of the coverage-group tables: groups, activities,
// charges, price categories, price bands and allowed price categories.
#include "src/contracts/tables/contract_columns.h"
#include "src/contracts/tables/coverage_rows.h"

namespace {

using contract_columns::day;
using contract_columns::real;
using contract_columns::text;

// Offsets are byte positions in the packed rbcovgp_rec. The two key columns split its single key
// array: bytes 0 to 14 hold the contract, 15 to 24 the group and byte 25 the terminator, so
// description starts at 26. Key parts leave the terminator out of their width, while description
// counts its whole array of 41. The static_asserts in the header check the struct and not these
// numbers, so moving a field means changing both places.
const dictionary::Registration rbcovgp_definition({
    rbcovgp_file, "rb_coverage", "rbcovgp.m", "RBFILESDD", "Coverage groups", 'S', sizeof(rbcovgp_rec),
    {text("coverage_contract", 0, 15), text("coverage_group", 15, 10), text("description", 26, 41),
     day("effective_from", 67), day("effective_to", 71), day("available_from", 75), day("available_to", 79),
     text("currency", 83, 4), text("short_description", 87, 21)},
    {{"rbcovgp_key", {"coverage_contract", "coverage_group"}, true}},
    {}});

// The key parts take 15 + 10 + 20 = 45 bytes and the terminator one more, which puts description
// at 46. The first 25 bytes are laid out like the rbcovgp key, so the activities of one group are
// neighbours in key order.
const dictionary::Registration rbact_definition({
    rbact_file, "rb_activity", "rbact.m", "RBFILESDD", "Activities of coverage groups", 'S', sizeof(rbact_rec),
    {text("coverage_contract", 0, 15), text("coverage_group", 15, 10), text("activity_number", 25, 20),
     text("description", 46, 41), text("usage_type", 87, 11), real("quantity", 98)},
    {{"rbact_key", {"coverage_contract", "coverage_group", "activity_number"}, true}},
    {}});

// A contract_period becomes two columns, a real count and a text unit 8 bytes after it: charge_lag
// is at 87 and its unit at 95, and the next period starts at 99. The array analysis_code[3][11] is
// likewise spread over three columns, at 236, 247 and 258. The row has no padding, so widening one
// field shifts every column after it.
const dictionary::Registration rbcharg_definition({
    rbcharg_file, "rb_charge", "rbcharg.m", "RBFILESDD", "Charges of coverage groups", 'S', sizeof(rbcharg_rec),
    {text("coverage_contract", 0, 15), text("coverage_group", 15, 10), text("charge_number", 25, 10),
     text("description", 36, 41), day("effectivefrom", 77), day("effective_to", 81),
     text("debit_or_credit", 85, 2), real("charge_lag", 87), text("charge_lag_unit", 95, 4),
     real("charge_term", 99), text("charge_term_unit", 107, 4), real("charge_period", 111),
     text("charge_period_unit", 119, 4), text("cycle_date_type", 123, 2), day("charge_cycle_date", 125),
     real("charge_quantity", 129), text("quantity_blank", 137, 2), real("minimum_quantity", 139),
     real("maximum_quantity", 147), text("usage_type", 155, 11), text("equip_related", 166, 2),
     text("pool_usage", 168, 2), text("average_usage", 170, 2), real("price_period", 172),
     text("price_period_unit", 180, 4), text("def_price_category", 184, 11), real("discount_percent", 195),
     text("discount_blank", 203, 2), text("price_formula_code", 205, 4), text("charge_type", 209, 11),
     real("invoice_lag", 220), text("invoice_lag_unit", 228, 4), text("invoice_rel_to", 232, 2),
     text("defer_gl_post", 234, 2), text("analysis_code1", 236, 11), text("analysis_code2", 247, 11),
     text("analysis_code3", 258, 11), text("credit_charge_no", 269, 11), text("item_vat_type", 280, 11),
     text("pro_rata", 291, 2), text("pool_min_max", 293, 2), text("pool_min_max_act", 295, 2),
     text("pool_allowance", 297, 2), text("gl_rule_code", 299, 11)},
    {{"rbcharg_key", {"coverage_contract", "coverage_group", "charge_number"}, true}},
    {}});

// The start day is part of the key and therefore text of 6 digits, while effective_to lies outside
// the key as an int day. The fixed width makes text order agree with day order: 009999 sorts
// before 010000, but an unpadded 9999 would sort after 10000.
const dictionary::Registration rbprcat_definition({
    rbprcat_file, "rb_price_category", "rbprcat.m", "RBFILESDD", "Price categories of charges", 'S',
    sizeof(rbprcat_rec),
    {text("coverage_contract", 0, 15), text("coverage_group", 15, 10), text("charge_number", 25, 10),
     text("price_category", 35, 10), text("effective_from", 45, 6), day("effective_to", 52),
     text("description", 56, 41), real("free_allowance", 97), text("allowance_type", 105, 2),
     real("allow_period", 107), text("allow_period_unit", 115, 4), text("band_type", 119, 2),
     text("price_basis_code", 121, 4)},
    {{"rbprcat_key", {"coverage_contract", "coverage_group", "charge_number", "price_category", "effective_from"},
      true}},
    {}});

// The first 51 bytes of the key match the rbprcat key, start day included, so a band belongs to
// one dated row of a category and shares its prefix. The band is right-justified in 3 bytes so
// that 2 sorts before 10; left-justified, 10 would come first.
const dictionary::Registration rbprban_definition({
    rbprban_file, "rbprban", "rbprban.m", "RBFILESDD", "Price bands of price categories", 'S',
    sizeof(rbprban_rec),
    {text("coverage_contract", 0, 15), text("coverage_group", 15, 10), text("charge_number", 25, 10),
     text("price_category", 35, 10), text("effective_from", 45, 6), text("price_band", 51, 3),
     real("minimum_quantity", 55), real("price", 63), real("price_per", 71)},
    {{"rbprban_key",
      {"coverage_contract", "coverage_group", "charge_number", "price_category", "effective_from", "price_band"},
      true}},
    {}});

// This key has no charge number, so price_category is at 25 and not at 35 as in rbprcat and
// rbprban. A row therefore allows the category for the whole group, not for a single charge.
const dictionary::Registration rballpc_definition({
    rballpc_file, "rballpc", "rballpc.m", "RBFILESDD", "Allowed price categories", 'S', sizeof(rballpc_rec),
    {text("coverage_contract", 0, 15), text("coverage_group", 15, 10), text("price_category", 25, 10),
     text("description", 36, 41)},
    {{"rballpc_key", {"coverage_contract", "coverage_group", "price_category"}, true}},
    {}});

}  // namespace
