// Dictionary definitions of the contract tables: headers, authorised users,
// contract coverage groups, sections, covered equipment, usage history and
// actual and proposed charges.
#include "src/contracts/tables/contract_columns.h"
#include "src/contracts/tables/contract_rows.h"

namespace {

using contract_columns::day;
using contract_columns::real;
using contract_columns::text;

// Describes the contract tables to the dictionary through namespace-scope Registration objects,
// with one shared builder for the two charge tables. Offsets are written by hand to match the
// packed structs of contract_rows.h; the assertions there check sizes and some offsets but not
// these columns, so both places must change together. Key parts are declared without an ending
// zero, while most other texts include theirs. A period is split into two columns, its count and
// its unit: renewal_term is at 261 and renewal_term_unit 8 bytes later, at 269.
const dictionary::Registration rbconth_definition({
    rbconth_file, "rb_contract", "rbconth.m", "RBFILESDD", "Contract headers", 'S', sizeof(rbconth_rec),
    {text("contract_number", 0, 15), text("customer_ref", 16, 31), text("description", 47, 41),
     text("customer", 88, 9), text("default_bill_to", 97, 9), day("effective_from", 106),
     day("effective_to", 110), real("maximum_usage", 114), text("maximum_usage_type", 122, 11),
     text("maximum_usage_ind", 133, 2), text("purchase_order", 135, 11), day("po_date", 146),
     text("contract_type", 150, 2), text("contact_name", 152, 33), text("contact_tel", 185, 33),
     text("contact_fax", 218, 33), day("cancellation_date", 251), day("last_renewal_date", 255),
     text("renewal_method", 259, 2), real("renewal_term", 261), text("renewal_term_unit", 269, 4),
     real("renewal_notice", 273), text("renewal_notice_unit", 281, 4), text("contract_status", 285, 2),
     text("status_reason", 287, 11), day("signature_date", 298), text("estimates_allowed", 302, 2),
     text("department", 304, 11), text("analysis_code1", 315, 11), text("analysis_code2", 326, 11),
     text("analysis_code3", 337, 11), real("discount_percent", 348), text("discount_blank", 356, 2),
     text("territory", 358, 11), text("district", 369, 11), text("administrator", 380, 11),
     text("price_up_allowed", 391, 2), text("gl_rule_code", 393, 11), text("currency", 404, 4),
     real("effective_term", 408), text("effective_unit", 416, 4), text("letter_code", 420, 11),
     text("renewal_status", 431, 2)},
    {{"rbconth_key", {"contract_number"}, true}},
    {}});

// The key parts take 15 + 8 = 23 bytes and the key's ending zero is byte 23, so bill_to starts at
// 24. The second key reaches a user's rows without knowing the contract; it is not marked unique,
// as one user can be on several contracts.
const dictionary::Registration rbcontu_definition({
    rbcontu_file, "rb_auth_user", "rbcontu.m", "RBFILESDD", "Authorised users of contracts", 'S',
    sizeof(rbcontu_rec),
    {text("contract_number", 0, 15), text("customer", 15, 8), text("bill_to", 24, 9)},
    {{"rbcontu_key", {"contract_number", "customer"}, true}, {"rbcontu_user", {"customer"}, false}},
    {}});

// The key fills bytes 0 to 24 with its zero at 25. coverage_contract is a column of its own,
// separate from the contract_number in the key, and is blank for a shared group. The second key
// finds the contracts that take a given group.
const dictionary::Registration rbcontc_definition({
    rbcontc_file, "rb_con_coverage", "rbcontc.m", "RBFILESDD", "Coverage groups of contracts", 'S',
    sizeof(rbcontc_rec),
    {text("contract_number", 0, 15), text("coverage_group", 15, 10), text("coverage_contract", 26, 16),
     day("effective_from", 42), day("effective_to", 46), real("maximum_usage", 50),
     text("maximum_usage_type", 58, 11), text("maximum_usage_ind", 69, 2)},
    {{"rbcontc_key", {"contract_number", "coverage_group"}, true},
     {"rbcontc_group", {"coverage_group"}, false}},
    {}});

// The customer in the key is the authorised user, not the customer of the contract header. The key
// ends at byte 33 with its zero. The three analysis columns are the elements of one array, 11
// bytes apart at 61, 72 and 83.
const dictionary::Registration rbconts_definition({
    rbconts_file, "rb_con_section", "rbconts.m", "RBFILESDD", "Contract sections", 'S', sizeof(rbconts_rec),
    {text("contract_number", 0, 15), text("customer", 15, 8), text("coverage_group", 23, 10),
     text("bill_to", 34, 9), day("coverage_start", 43), day("coverage_end", 47), real("discount_percent", 51),
     text("discount_blank", 59, 2), text("analysis_code1", 61, 11), text("analysis_code2", 72, 11),
     text("analysis_code3", 83, 11), text("estimates_allowed", 94, 2), text("gl_rule_code", 96, 11),
     text("price_category", 107, 11)},
    {{"rbconts_key", {"contract_number", "customer", "coverage_group"}, true}},
    {}});

// The first 33 bytes of the key are the key of the section, so the equipment of one section stands
// together in key order. The second key starts from the system and finds its coverage under any
// contract. Bytes 73 to 88 are reserved and have no column, which is why discount_percent follows
// price_category at 89 and not at 73.
const dictionary::Registration rbcoveq_definition({
    rbcoveq_file, "rb_equipment", "rbcoveq.m", "RBFILESDD", "Covered equipment", 'S', sizeof(rbcoveq_rec),
    {text("contract_number", 0, 15), text("customer", 15, 8), text("coverage_group", 23, 10),
     text("system_number", 33, 10), text("component_number", 43, 10), day("coverage_start", 54),
     day("coverage_end", 58), text("price_category", 62, 11), real("discount_percent", 89),
     text("discount_blank", 97, 2), real("buy_period", 99), text("buy_period_unit", 107, 4),
     real("buy_usage", 111), text("buy_usage_type", 119, 11), text("analysis_code1", 130, 11),
     text("analysis_code2", 141, 11), text("analysis_code3", 152, 11), text("territory", 163, 11),
     text("district", 174, 11), real("price_term", 185), text("price_unit", 193, 4),
     real("number_of_periods", 197), real("minimum_quantity", 205), real("maximum_quantity", 213),
     text("usage_type", 221, 11), text("bill_to", 232, 9)},
    {{"rbcoveq_key", {"contract_number", "customer", "coverage_group", "system_number", "component_number"}, true},
     {"rbcoveq_system", {"system_number", "component_number"}, false}},
    {}});

// The key parts add up to 69 bytes, the zero is byte 69 and the dates start at 70. The sequence is
// part of the unique key, so one component can hold many readings of the same usage type. The
// reserved stretches at 98, 125, 169 and 232 have no columns; the offsets jump over them and must
// not be closed up.
const dictionary::Registration rbuhist_definition({
    rbuhist_file, "rb_usage", "rbuhist.m", "RBFILESDD", "Usage history", 'S', sizeof(rbuhist_rec),
    {text("contract_number", 0, 15), text("customer", 15, 8), text("coverage_group", 23, 10),
     text("system_number", 33, 10), text("component_number", 43, 10), text("usage_type", 53, 10),
     text("usage_sequence", 63, 6), day("effective_date", 70), day("reading_date", 74), day("entry_date", 78),
     real("reading_value", 82), real("quantity_used", 90), text("unit_code_tran", 106, 9),
     real("free_quantity", 115), text("value_status", 123, 2), text("product", 127, 21),
     text("service", 148, 21), text("order_no", 190, 11), text("order_line_no", 201, 16),
     text("value_type", 217, 2), text("listed", 219, 2), text("price_category", 221, 11)},
    {{"rbuhist_key",
      {"contract_number", "customer", "coverage_group", "system_number", "component_number", "usage_type",
       "usage_sequence"},
      true}},
    {}});

// Actual and proposed charges share one row.
dictionary::TableDefinition charge_row_definition(int file, const char* name, const char* table_file,
                                                  const char* description) {
  // The row holds two keys one after the other. The charge's own parts take 78 bytes and a zero,
  // so the usage key starts at 79; its parts end at 148, and usage_seq_start follows that key's
  // zero at 149. The usage columns have names of their own because contract_number and the others
  // already name parts of the first key. Index names are built from the first seven characters of
  // table_file, "rbacchg.m" giving "rbacchg_key" and "rbacchg_usage", so a file name passed in
  // must have at least seven.
  return {file, name, table_file, "RBFILESDD", description, 'S', sizeof(rbacchg_rec),
          {text("contract_number", 0, 15), text("customer", 15, 8), text("coverage_group", 23, 10),
           text("charge_number", 33, 10), text("system_number", 43, 10), text("equip_component", 53, 10),
           text("component", 63, 10), text("actual_number", 73, 5), text("usage_contract", 79, 15),
           text("usage_customer", 94, 8), text("usage_coverage_grp", 102, 10), text("usage_system", 112, 10),
           text("usage_component", 122, 10), text("usage_type", 132, 10), text("usage_seq_end", 142, 6),
           text("usage_seq_start", 149, 7), text("invoice", 156, 11), text("bill_to", 167, 9),
           text("coverage_contract", 176, 16), day("from_date", 192), day("to_date", 196),
           day("full_from_date", 200), day("full_to_date", 204), day("due_for_invoicing", 208),
           day("date_raised", 212), text("debit_or_credit", 216, 2), text("charge_run_id", 218, 11),
           real("charge_amount", 229), real("amount_posted", 237), real("discount_amount", 245),
           text("gl_rule_code", 253, 11), real("price", 264), real("price_per", 272),
           real("actual_quantity", 280), real("allowance_taken", 288), real("discount_percent", 296),
           text("charge_reversal_id", 304, 11), day("date_reversed", 315), text("retro_number", 319, 6),
           text("rev_actual_number", 325, 6), text("price_category", 331, 11), text("defer_gl_post", 342, 2),
           text("last_gl_period", 344, 3), text("last_gl_year", 347, 3), text("charge_type", 350, 11),
           real("real_quantity", 361)},
          {{std::string(table_file, 7) + "_key",
            {"contract_number", "customer", "coverage_group", "charge_number", "system_number", "equip_component",
             "component", "actual_number"},
            true},
           {std::string(table_file, 7) + "_usage",
            {"usage_contract", "usage_customer", "usage_coverage_grp", "usage_system", "usage_component",
             "usage_type", "usage_seq_end"},
            false}},
          {}};
}

// The fixed arguments are all that differ between the two charge tables; a column changed in the
// builder changes in both.
const dictionary::Registration rbacchg_definition(
    charge_row_definition(rbacchg_file, "rb_actual_charge", "rbacchg.m", "Actual charges"));
// Shares the length of rbacchg_rec, so one row type serves for both files, and its indexes are
// named "rbprchg_key" and "rbprchg_usage".
const dictionary::Registration rbprchg_definition(
    charge_row_definition(rbprchg_file, "rbprchg", "rbprchg.m", "Proposed charges"));

}  // namespace
