// Extension definitions of the row-key tables: the columns of each extension table
// (name, extension record offset, row offset, width, type when not text), then one line per base table.
#include "src/datafile/audit/audit_key_functions.h"
#include "src/datafile/extensions/extdef.h"
#include "src/datafile/extensions/extension_initialisers.h"
#include "src/datafile/extensions/rowkey_keys.h"

namespace {

// rbgar.m (139) of rbgar.m (139)
constexpr FxColumnDef rbgar_columns[] = {
    {"gl_rule_code", 0, 0, 11},
    {"criterion", 11, 11, 33},
    {"spread_method", 44, 44, 2},
};
// rbgarx.m (830) of rbgar.m (139)
constexpr FxColumnDef rbgarx_columns[] = {
    {"invoiced_only", 46, 11, 2},
};
// opsadet.m (157) of opsadet.m (157)
constexpr FxColumnDef opsadet_columns[] = {
    {"sainvno", 47, 43, 12},
    {"saqty", 59, 55, 8},
    {"saval", 67, 63, 8},
    {"sacost", 75, 71, 8},
    {"salstval", 83, 79, 8},
    {"sacomm", 91, 87, 8},
    {"sainvref", 99, 95, 10},
    {"sastref", 109, 105, 10},
    {"sagrpref", 119, 115, 10},
    {"saalpha", 129, 125, 10},
    {"saterr", 139, 135, 8},
    {"saindc", 147, 143, 8},
    {"sagrid", 155, 151, 8},
    {"saanala", 163, 159, 12},
    {"saanalb", 175, 171, 12},
    {"saanalc", 187, 183, 12},
    {"sahdtranco", 199, 195, 33},
    {"sadttranco", 232, 228, 33},
    {"saunit", 265, 261, 8},
    {"saunitop", 273, 269, 2},
    {"saunitfac", 275, 271, 8},
    {"exclude_details", 283, 279, 1},
    {"contract_number", 284, 280, 16},
    {"coverage_group", 300, 296, 11},
    {"model_number", 311, 307, 11},
    {"serial_number", 322, 318, 21},
    {"usage_type", 343, 339, 11},
    {"charge_type", 354, 350, 11},
};
// opsadetpg.m (511) of opsadet.m (157)
constexpr FxColumnDef opsadetpg_columns[] = {
    {"saanald", 365, 43, 12},
    {"saanale", 377, 55, 12},
    {"saanalf", 389, 67, 12},
};
// opsadts.m (870) of opsadet.m (157)
constexpr FxColumnDef opsadts_columns[] = {
    {"surcharge", 401, 43, 8, fx_amount},
    {"assessable_value", 409, 51, 8, fx_amount},
};
// ceaunot.m (177) of ceaunot.m (177)
constexpr FxColumnDef ceaunot_columns[] = {
    {"notes_type", 34, 33, 4},
    {"notes_code", 38, 37, 11},
    {"notes_text", 49, 48, 122},
};
// cearc.m (187) of cearc.m (187)
constexpr FxColumnDef cearc_columns[] = {
    {"archive_path", 70, 70, 31},
    {"archive_user", 101, 101, 9},
    {"archive_time", 110, 110, 4},
    {"completed", 114, 114, 2},
    {"rows_written", 116, 116, 4},
    {"rows_missed", 120, 120, 4},
};
// prer.m (335) of prer.m (335)
constexpr FxColumnDef prer_columns[] = {
    {"prerkey_string", 0, 0, 21},
    {"prerkey2_string", 21, 21, 11},
    {"exp_rev_ind", 32, 32, 2},
    {"description", 34, 34, 41},
    {"active_periods", 75, 75, 10},
    {"chargeable", 85, 85, 2},
    {"int_analysis", 87, 87, 22},
};
// prerj.m (977) of prer.m (335)
constexpr FxColumnDef prerj_columns[] = {
    {"wip_ria_journ", 109, 21, 2},
};
// prpj.m (339) of prpj.m (339)
constexpr FxColumnDef prpj_339_columns[] = {
    {"prpjkey_string", 0, 0, 21},
    {"prpjkey2_string", 21, 21, 41},
    {"prpjkey3_string", 62, 62, 21},
    {"prpjkey4_string", 83, 83, 11},
    {"description", 94, 94, 41},
    {"project_status", 135, 135, 11},
    {"contract", 146, 146, 9},
    {"customer", 155, 155, 9},
    {"cost_centre", 164, 164, 17},
    {"pl_balance", 181, 181, 2},
    {"chargeable", 183, 183, 2},
    {"post_status", 185, 185, 2},
    {"start_date", 187, 187, 9},
    {"end_date", 196, 196, 9},
    {"integration_anal", 205, 205, 22},
    {"integration_code", 227, 227, 25},
    {"warn_on_code", 252, 252, 2},
    {"key_resources", 254, 254, 66},
    {"analysis", 320, 320, 410},
    {"project_unit", 730, 730, 11},
    {"level_ind", 741, 741, 4},
    {"first_period", 899, 899, 5},
    {"last_period", 904, 904, 5},
};
// prpjx1.m (578) of prpj.m (339)
constexpr FxColumnDef prpjx1_339_columns[] = {
    {"owning_company", 745, 21, 4},
    {"authoriser", 749, 25, 9},
};
// prpjj.m (978) of prpj.m (339)
constexpr FxColumnDef prpjj_columns[] = {
    {"wip_journal", 758, 21, 2},
    {"ria_journal", 760, 23, 2},
    {"wip_cont_acc", 762, 25, 18},
    {"ria_cont_acc", 780, 43, 18},
};
// prpt.m (340) of prpt.m (340)
constexpr FxColumnDef prpt_columns[] = {
    {"prptkey_string", 0, 0, 11},
    {"description", 11, 11, 41},
    {"res_prompt", 52, 52, 126},
    {"def_contract", 178, 178, 9},
    {"def_customer", 187, 187, 9},
    {"def_cost_centre", 196, 196, 17},
    {"def_pl_balance", 213, 213, 2},
    {"def_chargeable", 215, 215, 2},
    {"def_post_status", 217, 217, 2},
    {"def_integration_anal", 219, 219, 22},
    {"def_integration_code", 241, 241, 25},
    {"def_warn_on_code", 266, 266, 2},
    {"def_unit", 268, 268, 11},
};
// prpta.m (980) of prpt.m (340)
constexpr FxColumnDef prpta_columns[] = {
    {"wip_journal", 279, 11, 2},
    {"ria_journal", 281, 13, 2},
    {"wip_cont_acc", 283, 15, 18},
    {"ria_cont_acc", 301, 33, 18},
};
// prtr.m (354) of prtr.m (354)
constexpr FxColumnDef prtr_columns[] = {
    {"prtrkey_string", 0, 0, 67},
    {"prtrkey2_string", 67, 67, 21},
    {"prtrkey3_string", 88, 88, 11},
    {"prtrkey4_string", 99, 99, 11},
    {"expense_code2", 110, 110, 21},
    {"glcode", 131, 131, 17},
    {"sec_reference", 148, 148, 11},
    {"ref_name", 159, 159, 41},
    {"description", 200, 200, 21},
    {"source", 221, 221, 3},
    {"analysis", 224, 224, 33},
    {"status", 257, 257, 2},
    {"remap", 259, 259, 2},
    {"trans_date", 261, 261, 9},
    {"post_date", 270, 270, 9},
    {"resource_type", 279, 279, 11},
    {"units", 290, 290, 11},
    {"num_units", 301, 301, 8},
    {"rate", 309, 309, 8},
    {"amount", 317, 317, 8},
};
// prtra.m (670) of prtr.m (354)
constexpr FxColumnDef prtra_columns[] = {
    {"transaction_type", 325, 67, 4},
    {"authoriser", 329, 71, 9},
    {"prod_serv_code", 338, 80, 21},
    {"prod_serv_desc", 359, 101, 41},
    {"empty_text", 400, 142, 31},
};
// prtrr.m (1068) of prtr.m (354)
constexpr FxColumnDef prtrr_columns[] = {
    {"recomkey", 431, 67, 104},
    {"recogkey", 535, 171, 104},
    {"workspace_amount", 639, 275, 8, fx_amount},
    {"workspace_convert", 647, 283, 4, fx_number},
    {"workspace_units", 651, 287, 11},
    {"workspace_amt_units", 662, 298, 8, fx_amount},
    {"workspace_calc", 670, 306, 4, fx_number},
    {"conkey", 674, 310, 34},
    {"ratecode", 722, 344, 11},
};
// prtrb.m (979) of prtr.m (354)
constexpr FxColumnDef prtrb_columns[] = {
    {"include_in_jrn", 708, 67, 2},
    {"wip_ria_ind", 710, 69, 2},
};
// prtrpb.m (1137) of prtr.m (354)
constexpr FxColumnDef prtrpb_columns[] = {
    {"link_id", 712, 67, 10},
};
// prco.m (385) of prco.m (385)
constexpr FxColumnDef prco_columns[] = {
    {"prcokey_string", 0, 0, 68},
    {"prcokey2_string", 68, 68, 68},
    {"prcokey3_string", 136, 136, 21},
    {"prcokey4_string", 157, 157, 21},
    {"transtype", 178, 178, 2},
    {"source", 180, 180, 3},
    {"fulfilled", 183, 183, 2},
    {"gl_code", 185, 185, 17},
    {"po_period", 202, 202, 3},
    {"year", 205, 205, 3},
    {"grninvno", 208, 208, 11},
    {"description", 219, 219, 41},
    {"currency", 260, 260, 4},
    {"transdate", 264, 264, 4},
    {"exrate", 268, 268, 8},
    {"transvalue", 276, 276, 8},
    {"basevalue", 284, 284, 8},
    {"ostransvalue", 292, 292, 8},
    {"osbasevalue", 300, 300, 8},
};
// prcoe.m (923) of prco.m (385)
constexpr FxColumnDef prcoe_columns[] = {
    {"exrate1", 308, 68, 8, fx_amount},
    {"exrate2", 316, 76, 8, fx_amount},
    {"exop1", 324, 84, 2},
    {"exop2", 326, 86, 2},
};
// prar.m (387) of prar.m (387)
constexpr FxColumnDef prar_columns[] = {
    {"prarkey_string", 0, 0, 67},
    {"prarkey2_string", 67, 67, 21},
    {"prarkey3_string", 88, 88, 11},
    {"prarkey4_string", 99, 99, 11},
    {"expense_code2", 110, 110, 21},
    {"glcode", 131, 131, 17},
    {"sec_reference", 148, 148, 11},
    {"ref_name", 159, 159, 41},
    {"description", 200, 200, 21},
    {"source", 221, 221, 3},
    {"analysis", 224, 224, 33},
    {"status", 257, 257, 2},
    {"remap", 259, 259, 2},
    {"trans_date", 261, 261, 9},
    {"post_date", 270, 270, 9},
    {"resource_type", 279, 279, 11},
    {"units", 290, 290, 11},
    {"num_units", 301, 301, 8},
    {"rate", 309, 309, 8},
    {"amount", 317, 317, 8},
};
// prara.m (671) of prar.m (387)
constexpr FxColumnDef prara_columns[] = {
    {"transaction_type", 325, 67, 4},
    {"authoriser", 329, 71, 9},
    {"prod_serv_code", 338, 80, 21},
    {"prod_serv_desc", 359, 101, 41},
    {"empty_text", 400, 142, 31},
};
// ieauhdr.m (416) of ieauhdr.m (416)
constexpr FxColumnDef ieauhdr_columns[] = {
    {"trans_seqno", 0, 0, 11},
    {"trans_type", 11, 11, 4},
    {"trans_key", 15, 15, 33},
    {"sent_from_seqno", 48, 48, 11},
    {"orig_create_date", 59, 59, 9},
    {"orig_source_co", 68, 68, 4},
    {"curr_source_co", 72, 72, 4},
    {"curr_target_co", 76, 76, 4},
    {"final_dest_co", 80, 80, 4},
    {"sent_from_co", 84, 84, 4},
    {"mapping_co", 88, 88, 4},
    {"iec_ref_co", 92, 92, 4},
    {"mapped_indicator", 96, 96, 2},
    {"period_map", 98, 98, 3},
    {"account_map", 101, 101, 5},
    {"trans_status", 106, 106, 1},
    {"route_status", 107, 107, 1},
    {"trans_type_2", 108, 108, 4},
    {"fail_status", 112, 112, 5},
    {"auto_approval_date", 117, 117, 9},
    {"in_ascii_file", 126, 126, 13},
    {"create_date", 139, 139, 9},
    {"out_ascii_file", 148, 148, 13},
    {"out_ascii_date", 161, 161, 9},
    {"orig_trans_seqno", 170, 170, 11},
    {"short_name", 181, 181, 4},
    {"gen_trans_key", 185, 185, 33},
};
// ieauhdrx1.m (583) of ieauhdr.m (416)
constexpr FxColumnDef ieauhdrx1_columns[] = {
    {"expense_map", 218, 11, 5},
    {"in_ascii_ext", 223, 16, 18},
    {"out_ascii_ext", 241, 34, 18},
};
// iectcs.m (422) of iectcs.m (422)
constexpr FxColumnDef iectcs_columns[] = {
    {"source_co", 0, 0, 3},
    {"target_co", 3, 3, 4},
    {"next_co", 7, 7, 4},
    {"mapping_co", 11, 11, 4},
    {"period_map", 15, 15, 3},
    {"account_map", 18, 18, 5},
};
// iectcsx1.m (581) of iectcs.m (422)
constexpr FxColumnDef iectcsx1_columns[] = {
    {"expense_map", 23, 7, 5},
};
// iectcc.m (423) of iectcc.m (423)
constexpr FxColumnDef iectcc_columns[] = {
    {"source_co", 0, 0, 3},
    {"target_co", 3, 3, 3},
    {"ie_control_co", 6, 6, 4},
    {"mapping_co", 10, 10, 4},
    {"period_map", 14, 14, 3},
    {"account_map", 17, 17, 5},
    {"short_name", 22, 22, 4},
};
// iectccx1.m (582) of iectcc.m (423)
constexpr FxColumnDef iectccx1_columns[] = {
    {"expense_map", 26, 10, 5},
};
// cmilett.m (573) of cmilett.m (573)
constexpr FxColumnDef cmilett_columns[] = {
    {"payment_type", 28, 23, 5},
    {"due_date", 33, 28, 10},
    {"discount_ind", 43, 38, 2},
    {"letter_status", 45, 40, 2},
    {"short_name", 47, 42, 4},
    {"charge_code", 51, 46, 3},
    {"payment_cat", 54, 49, 5},
    {"create_letter", 59, 54, 2},
    {"spare", 61, 56, 10},
    {"amount", 71, 66, 8},
    {"open_amount", 79, 74, 8},
};
// cmilette.m (951) of cmilett.m (573)
constexpr FxColumnDef cmilette_columns[] = {
    {"base_amount", 87, 23, 8, fx_amount},
    {"base_open_amt", 95, 31, 8, fx_amount},
    {"exrate1", 103, 39, 8, fx_amount},
    {"exrate2", 111, 47, 8, fx_amount},
    {"exop1", 119, 55, 2},
    {"exop2", 121, 57, 2},
    {"currency_code", 123, 59, 4},
};
// cecurtab.m (924) of cecurtab.m (924)
constexpr FxColumnDef cecurtab_columns[] = {
    {"active", 21, 21, 2},
    {"gl_table", 23, 23, 2},
    {"conv_types", 25, 25, 6},
    {"table_sel_danum", 31, 31, 5},
    {"table_sel_key", 36, 36, 11},
    {"sel_range_len", 47, 47, 4},
    {"row_sel_type", 51, 51, 2},
    {"row_sel_table", 53, 53, 21},
    {"row_sel_column", 74, 74, 21},
    {"row_sel_offset", 95, 95, 4},
    {"row_sel_length", 99, 99, 4},
    {"archive_file", 103, 103, 11},
    {"multi_comp", 114, 114, 2},
    {"read_index", 116, 116, 4},
};
// cecurcol.m (925) of cecurcol.m (925)
constexpr FxColumnDef cecurcol_columns[] = {
    {"column_type", 42, 41, 2},
    {"conv_types", 44, 43, 6},
    {"col_array_start", 50, 49, 4},
    {"col_array_end", 54, 53, 4},
    {"value_qual_type", 58, 57, 2},
    {"value_qualifier", 60, 59, 41},
    {"curr_round_type", 101, 100, 2},
    {"col_arr_start_ansi", 103, 102, 4},
    {"col_arr_end_ansi", 107, 106, 4},
};
// cecurjn.m (926) of cecurjn.m (926)
constexpr FxColumnDef cecurjn_columns[] = {
    {"join_table", 46, 44, 21},
    {"join_key_start_col", 67, 65, 21},
    {"join_key_len", 88, 86, 4},
    {"join_key_index", 92, 90, 4},
    {"omjoin", 96, 94, 2},
};
// cecuraud.m (927) of cecuraud.m (927)
constexpr FxColumnDef cecuraud_columns[] = {
    {"audit_level", 191, 206, 2},
    {"column_type", 193, 208, 2},
    {"orig_code", 195, 210, 21},
    {"new_code", 216, 231, 21},
    {"orig_value", 237, 252, 8},
    {"new_value", 245, 260, 8},
    {"conv_user", 253, 268, 9},
    {"conv_date", 262, 277, 9},
    {"conv_time", 271, 286, 9},
    {"conv_result", 280, 295, 4},
    {"conv_message", 284, 299, 21},
};
// cecurfnc.m (928) of cecurfnc.m (928)
constexpr FxColumnDef cecurfnc_columns[] = {
    {"conv_types", 46, 44, 6},
    {"function_type", 52, 50, 2},
    {"function_name", 54, 52, 21},
};
// cecurfnd.m (929) of cecurfnd.m (929)
constexpr FxColumnDef cecurfnd_columns[] = {
    {"function_type", 21, 21, 2},
    {"description", 23, 23, 41},
};
// cecurblh.m (930) of cecurblh.m (930)
constexpr FxColumnDef cecurblh_columns[] = {
    {"balance_column", 25, 24, 21},
    {"col_array_start", 46, 45, 4},
    {"col_array_end", 50, 49, 4},
    {"conv_types", 54, 53, 6},
    {"scope", 60, 59, 2},
    {"method", 62, 61, 2},
    {"key_length", 64, 63, 4},
    {"curr_round_type", 68, 67, 2},
    {"col_arr_start_ansi", 70, 69, 4},
    {"col_arr_end_ansi", 74, 73, 4},
};
// cecurbld.m (931) of cecurbld.m (931)
constexpr FxColumnDef cecurbld_columns[] = {
    {"sum_table", 46, 44, 21},
    {"sum_column", 67, 65, 21},
    {"add_only_once", 88, 86, 2},
    {"col_array_start", 90, 88, 4},
    {"col_array_end", 94, 92, 4},
    {"col_arr_start_ansi", 98, 96, 4},
    {"col_arr_end_ansi", 102, 100, 4},
    {"sum_operator", 106, 104, 2},
};
// prcog.m (982) of prcog.m (982)
constexpr FxColumnDef prcog_columns[] = {
    {"prcokey_string", 0, 0, 68},
    {"prcokey2_string", 68, 68, 68},
    {"prcokey3_string", 136, 136, 21},
    {"prcokey4_string", 157, 157, 21},
    {"transtype", 178, 178, 2},
    {"source", 180, 180, 3},
    {"fulfilled", 183, 183, 2},
    {"gl_code", 185, 185, 17},
    {"po_period", 202, 202, 3},
    {"year", 205, 205, 3},
    {"grninvno", 208, 208, 11},
    {"description", 219, 219, 41},
    {"currency", 260, 260, 4},
    {"transdate", 264, 264, 4},
    {"exrate", 268, 268, 8},
    {"transvalue", 276, 276, 8},
    {"basevalue", 284, 284, 8},
    {"ostransvalue", 292, 292, 8},
    {"osbasevalue", 300, 300, 8},
};
// prcoge.m (986) of prcog.m (982)
constexpr FxColumnDef prcoge_columns[] = {
    {"exrate1", 308, 68, 8, fx_amount},
    {"exrate2", 316, 76, 8, fx_amount},
    {"exop1", 324, 84, 2},
    {"exop2", 326, 86, 2},
};
// cecuop.m (1023) of cecuop.m (1023)
constexpr FxColumnDef cecuop_columns[] = {
    {"currconv", 8, 7, 2},
};
// cecupai.m (1024) of cecupai.m (1024)
constexpr FxColumnDef cecupai_columns[] = {
    {"significant_digits", 8, 7, 4},
    {"cross_currency", 12, 11, 4},
    {"cross_date", 16, 15, 4},
    {"fixed_indicator", 20, 19, 2},
    {"fixed_date", 22, 21, 4},
    {"sub_denomination", 26, 25, 2},
};

// rbgar.m (139): file, activation, initialiser, hook, columns
constexpr FxTableDef rbgar_tables[] = {
    {139, fx_on(FxSwitch::always), nullptr, nullptr, rbgar_columns},
    {830, fx_on(FxSwitch::UsingDA0674), nullptr, nullptr, rbgarx_columns},
};
// opsadet.m (157): file, activation, initialiser, hook, columns
constexpr FxTableDef opsadet_tables[] = {
    {157, fx_on(FxSwitch::always), nullptr, nullptr, opsadet_columns},
    {511, fx_on(FxSwitch::UsingDA0512), nullptr, nullptr, opsadetpg_columns},
    {870, fx_on(FxSwitch::UsingDA0690), nullptr, nullptr, opsadts_columns},
};
// ceaukon.m (165): file, activation, initialiser, hook, columns
constexpr FxTableDef ceaukon_tables[] = {
    {165, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};
// ceauktw.m (166): file, activation, initialiser, hook, columns
constexpr FxTableDef ceauktw_tables[] = {
    {166, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};
// ceaukth.m (167): file, activation, initialiser, hook, columns
constexpr FxTableDef ceaukth_tables[] = {
    {167, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};
// ceaukfo.m (168): file, activation, initialiser, hook, columns
constexpr FxTableDef ceaukfo_tables[] = {
    {168, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};
// ceaukfi.m (169): file, activation, initialiser, hook, columns
constexpr FxTableDef ceaukfi_tables[] = {
    {169, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};
// ceauksi.m (170): file, activation, initialiser, hook, columns
constexpr FxTableDef ceauksi_tables[] = {
    {170, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};
// ceaukse.m (171): file, activation, initialiser, hook, columns
constexpr FxTableDef ceaukse_tables[] = {
    {171, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};
// ceaukei.m (172): file, activation, initialiser, hook, columns
constexpr FxTableDef ceaukei_tables[] = {
    {172, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};
// ceauvf.m (173): file, activation, initialiser, hook, columns
constexpr FxTableDef ceauvf_tables[] = {
    {173, fx_on(FxSwitch::always), nullptr, CopyCEAUVF, {}},
};
// ceauvm.m (174): file, activation, initialiser, hook, columns
constexpr FxTableDef ceauvm_tables[] = {
    {174, fx_on(FxSwitch::always), nullptr, CopyCEAUVM, {}},
};
// ceauvc.m (175): file, activation, initialiser, hook, columns
constexpr FxTableDef ceauvc_tables[] = {
    {175, fx_on(FxSwitch::always), nullptr, CopyCEAUVC, {}},
};
// ceauvo.m (176): file, activation, initialiser, hook, columns
constexpr FxTableDef ceauvo_tables[] = {
    {176, fx_on(FxSwitch::always), nullptr, CopyCEAUVO, {}},
};
// ceaunot.m (177): file, activation, initialiser, hook, columns
constexpr FxTableDef ceaunot_tables[] = {
    {177, fx_on(FxSwitch::always), nullptr, nullptr, ceaunot_columns},
};
// cearc.m (187): file, activation, initialiser, hook, columns
constexpr FxTableDef cearc_tables[] = {
    {187, fx_on(FxSwitch::always), nullptr, nullptr, cearc_columns},
};
// prer.m (335): file, activation, initialiser, hook, columns
constexpr FxTableDef prer_tables[] = {
    {335, fx_on(FxSwitch::always), nullptr, nullptr, prer_columns},
    {977, fx_on(FxSwitch::UsingDA0715), nullptr, nullptr, prerj_columns},
};
// prpj.m (339): file, activation, initialiser, hook, columns
constexpr FxTableDef prpj_tables_339[] = {
    {339, fx_on(FxSwitch::always), nullptr, nullptr, prpj_339_columns},
    {578, fx_any(FxSwitch::UsingDA0582, FxSwitch::UsingDA0594), nullptr, nullptr, prpjx1_339_columns},
    {978, fx_on(FxSwitch::UsingDA0715), nullptr, nullptr, prpjj_columns},
};
// prpt.m (340): file, activation, initialiser, hook, columns
constexpr FxTableDef prpt_tables[] = {
    {340, fx_on(FxSwitch::always), nullptr, nullptr, prpt_columns},
    {980, fx_on(FxSwitch::UsingDA0715), nullptr, nullptr, prpta_columns},
};
// prtr.m (354): file, activation, initialiser, hook, columns
constexpr FxTableDef prtr_tables[] = {
    {354, fx_on(FxSwitch::always), nullptr, nullptr, prtr_columns},
    {670, fx_on(FxSwitch::ProjectDA0589), nullptr, nullptr, prtra_columns},
    {1068, fx_on(FxSwitch::UsingDA0554), fx_init_zeros, nullptr, prtrr_columns},
    {979, fx_on(FxSwitch::UsingDA0715), nullptr, nullptr, prtrb_columns},
    {1137, fx_on(FxSwitch::UsingDA0552), nullptr, nullptr, prtrpb_columns},
};
// prco.m (385): file, activation, initialiser, hook, columns
constexpr FxTableDef prco_tables[] = {
    {385, fx_on(FxSwitch::always), nullptr, nullptr, prco_columns},
    {923, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, prcoe_columns},
};
// prar.m (387): file, activation, initialiser, hook, columns
constexpr FxTableDef prar_tables[] = {
    {387, fx_on(FxSwitch::always), nullptr, nullptr, prar_columns},
    {671, fx_on(FxSwitch::ProjectDA0589), nullptr, nullptr, prara_columns},
};
// ieauhdr.m (416): file, activation, initialiser, hook, columns
constexpr FxTableDef ieauhdr_tables[] = {
    {416, fx_on(FxSwitch::always), nullptr, nullptr, ieauhdr_columns},
    {583, fx_on(FxSwitch::UsingDA0582), nullptr, nullptr, ieauhdrx1_columns},
};
// iectcs.m (422): file, activation, initialiser, hook, columns
constexpr FxTableDef iectcs_tables[] = {
    {422, fx_on(FxSwitch::always), nullptr, nullptr, iectcs_columns},
    {581, fx_on(FxSwitch::UsingDA0582), nullptr, nullptr, iectcsx1_columns},
};
// iectcc.m (423): file, activation, initialiser, hook, columns
constexpr FxTableDef iectcc_tables[] = {
    {423, fx_on(FxSwitch::always), nullptr, nullptr, iectcc_columns},
    {582, fx_on(FxSwitch::UsingDA0582), nullptr, nullptr, iectccx1_columns},
};
// cmilett.m (573): file, activation, initialiser, hook, columns
constexpr FxTableDef cmilett_tables[] = {
    {573, fx_on(FxSwitch::always), nullptr, nullptr, cmilett_columns},
    {951, fx_all(FxSwitch::UsingDA0417, FxSwitch::UsingDA0659, FxSwitch::UsingDA0766), nullptr, nullptr, cmilette_columns},
};
// prpj.m (596): file, activation, initialiser, hook, columns
constexpr FxTableDef prpj_tables_596[] = {
    {596, fx_on(FxSwitch::always), nullptr, nullptr, prpj_339_columns},  // the same project layout
    {597, fx_any(FxSwitch::UsingDA0582, FxSwitch::UsingDA0594), nullptr, nullptr, prpjx1_339_columns},
};
// cecurtab.m (924): file, activation, initialiser, hook, columns
constexpr FxTableDef cecurtab_tables[] = {
    {924, fx_on(FxSwitch::always), nullptr, nullptr, cecurtab_columns},
};
// cecurcol.m (925): file, activation, initialiser, hook, columns
constexpr FxTableDef cecurcol_tables[] = {
    {925, fx_on(FxSwitch::always), nullptr, nullptr, cecurcol_columns},
};
// cecurjn.m (926): file, activation, initialiser, hook, columns
constexpr FxTableDef cecurjn_tables[] = {
    {926, fx_on(FxSwitch::always), nullptr, nullptr, cecurjn_columns},
};
// cecuraud.m (927): file, activation, initialiser, hook, columns
constexpr FxTableDef cecuraud_tables[] = {
    {927, fx_on(FxSwitch::always), nullptr, fx_hook_cecuraud, cecuraud_columns},
};
// cecurfnc.m (928): file, activation, initialiser, hook, columns
constexpr FxTableDef cecurfnc_tables[] = {
    {928, fx_on(FxSwitch::always), nullptr, nullptr, cecurfnc_columns},
};
// cecurfnd.m (929): file, activation, initialiser, hook, columns
constexpr FxTableDef cecurfnd_tables[] = {
    {929, fx_on(FxSwitch::always), nullptr, nullptr, cecurfnd_columns},
};
// cecurblh.m (930): file, activation, initialiser, hook, columns
constexpr FxTableDef cecurblh_tables[] = {
    {930, fx_on(FxSwitch::always), nullptr, nullptr, cecurblh_columns},
};
// cecurbld.m (931): file, activation, initialiser, hook, columns
constexpr FxTableDef cecurbld_tables[] = {
    {931, fx_on(FxSwitch::always), nullptr, nullptr, cecurbld_columns},
};
// prcog.m (982): file, activation, initialiser, hook, columns
constexpr FxTableDef prcog_tables[] = {
    {982, fx_on(FxSwitch::always), nullptr, nullptr, prcog_columns},
    {986, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, prcoge_columns},
};
// cecucod.m (1021): file, activation, initialiser, hook, columns
constexpr FxTableDef cecucod_tables[] = {
    {1021, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};
// cecutyp.m (1022): file, activation, initialiser, hook, columns
constexpr FxTableDef cecutyp_tables[] = {
    {1022, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};
// cecuop.m (1023): file, activation, initialiser, hook, columns
constexpr FxTableDef cecuop_tables[] = {
    {1023, fx_on(FxSwitch::always), nullptr, nullptr, cecuop_columns},
};
// cecupai.m (1024): file, activation, initialiser, hook, columns
constexpr FxTableDef cecupai_tables[] = {
    {1024, fx_on(FxSwitch::always), nullptr, nullptr, cecupai_columns},
};
// cheqlan.m (1025): file, activation, initialiser, hook, columns
constexpr FxTableDef cheqlan_tables[] = {
    {1025, fx_on(FxSwitch::always), nullptr, nullptr, {}},
};

// Base table(s), extension record size, base row size, row-key settings, base key
// function, key field width, extension tables.
constexpr FxDefinition extdef_rowkey_definitions[] = {
    {{139, -1}, 48, {46}, {true, true, nullptr}, nullptr, 11, rbgar_tables},  // rbgar.m
    {{157, -1}, 417, {361}, {true, false, KeysSAD}, nullptr, 43, opsadet_tables},  // opsadet.m
    {{165, -1}, 738, {63}, {true, false, KeysCEAUK1}, nullptr, 0, ceaukon_tables},  // ceaukon.m
    {{166, -1}, 738, {85}, {true, false, KeysCEAUK2}, nullptr, 0, ceauktw_tables},  // ceauktw.m
    {{167, -1}, 738, {99}, {true, false, KeysCEAUK3}, nullptr, 0, ceaukth_tables},  // ceaukth.m
    {{168, -1}, 738, {121}, {true, false, KeysCEAUK4}, nullptr, 0, ceaukfo_tables},  // ceaukfo.m
    {{169, -1}, 738, {121}, {true, false, KeysCEAUK5}, nullptr, 0, ceaukfi_tables},  // ceaukfi.m
    {{170, -1}, 738, {121}, {true, false, KeysCEAUK6}, nullptr, 0, ceauksi_tables},  // ceauksi.m
    {{171, -1}, 738, {144}, {true, false, KeysCEAUK7}, nullptr, 0, ceaukse_tables},  // ceaukse.m
    {{172, -1}, 738, {167}, {true, false, KeysCEAUK8}, nullptr, 0, ceaukei_tables},  // ceaukei.m
    {{173, -1}, 204, {99}, {true, false, KeysCEAUV}, nullptr, 0, ceauvf_tables},  // ceauvf.m
    {{174, -1}, 204, {195}, {true, false, KeysCEAUV}, nullptr, 0, ceauvm_tables},  // ceauvm.m
    {{175, -1}, 204, {100}, {true, false, KeysCEAUV}, nullptr, 0, ceauvc_tables},  // ceauvc.m
    {{176, -1}, 204, {120}, {true, false, KeysCEAUV}, nullptr, 0, ceauvo_tables},  // ceauvo.m
    {{177, -1}, 171, {170}, {true, false, KeysCEAUNOT}, nullptr, 0, ceaunot_tables},  // ceaunot.m
    {{187, -1}, 124, {124}, {true, false, KeysCEAH}, nullptr, 0, cearc_tables},  // cearc.m
    {{335, -1}, 111, {109}, {true, false, nullptr}, nullptr, 21, prer_tables},  // prer.m
    {{339, -1}, 909, {909}, {true, false, nullptr}, nullptr, 21, prpj_tables_339},  // prpj.m
    {{340, -1}, 319, {279}, {true, false, nullptr}, nullptr, 11, prpt_tables},  // prpt.m
    {{354, -1}, 733, {325}, {true, false, nullptr}, nullptr, 67, prtr_tables},  // prtr.m
    {{385, -1}, 328, {308}, {true, false, nullptr}, nullptr, 68, prco_tables},  // prco.m
    {{387, -1}, 431, {325}, {true, false, nullptr}, nullptr, 67, prar_tables},  // prar.m
    {{416, -1}, 259, {218}, {true, false, nullptr}, nullptr, 11, ieauhdr_tables},  // ieauhdr.m
    {{422, -1}, 28, {23}, {true, false, nullptr}, nullptr, 7, iectcs_tables},  // iectcs.m
    {{423, -1}, 31, {26}, {true, false, nullptr}, nullptr, 10, iectcc_tables},  // iectcc.m
    {{573, -1}, 127, {82}, {true, false, KeysCMILT}, nullptr, 23, cmilett_tables},  // cmilett.m
    {{596, -1}, 909, {909}, {true, false, nullptr}, nullptr, 21, prpj_tables_596},  // prpj.m
    {{924, -1}, 120, {120}, {true, false, KeysCURRTB}, nullptr, 0, cecurtab_tables},  // cecurtab.m
    {{925, -1}, 111, {110}, {true, false, KeysCURRC}, nullptr, 0, cecurcol_tables},  // cecurcol.m
    {{926, -1}, 98, {96}, {true, false, KeysCURRJ}, nullptr, 0, cecurjn_tables},  // cecurjn.m
    {{927, -1}, 305, {320}, {true, false, KeysCURRA}, nullptr, 0, cecuraud_tables},  // cecuraud.m
    {{928, -1}, 75, {73}, {true, false, KeysCURRF}, nullptr, 0, cecurfnc_tables},  // cecurfnc.m
    {{929, -1}, 64, {64}, {true, false, KeysCURRD}, nullptr, 0, cecurfnd_tables},  // cecurfnd.m
    {{930, -1}, 78, {77}, {true, false, KeysCURRBH}, nullptr, 0, cecurblh_tables},  // cecurblh.m
    {{931, -1}, 108, {106}, {true, false, KeysCURRBD}, nullptr, 0, cecurbld_tables},  // cecurbld.m
    {{982, -1}, 328, {308}, {true, false, nullptr}, nullptr, 68, prcog_tables},  // prcog.m
    {{1021, -1}, 75, {75}, {true, true, nullptr}, nullptr, 0, cecucod_tables},  // cecucod.m
    {{1022, -1}, 37, {37}, {true, true, nullptr}, nullptr, 0, cecutyp_tables},  // cecutyp.m
    {{1023, -1}, 10, {9}, {true, false, KeysCUOP}, nullptr, 0, cecuop_tables},  // cecuop.m
    {{1024, -1}, 28, {27}, {true, false, KeysCUPAI}, nullptr, 0, cecupai_tables},  // cecupai.m
    {{1025, -1}, 45, {45}, {true, true, nullptr}, nullptr, 0, cheqlan_tables},  // cheqlan.m
};

}  // namespace

// Hands out a view of the definition array without copying it. The array has static storage, so
// the span stays valid for the whole run, and its length comes from the array type, so a new row
// needs no count changed here. The unnamed namespace hides the array, which makes this call the
// way in from other source files. In a definition, record offsets run on across its tables while
// row offsets restart after the key: for 139 the base columns end at 44 + 2 = 46, so invoiced_only
// of 830 sits at record offset 46 but row offset 11, the key width, and the record size is 46 + 2
// = 48.
std::span<const FxDefinition> FxDefinitionsRowKey() { return extdef_rowkey_definitions; }
