// Extension definitions of the sales, stock, common and production tables: the columns of each extension table
// (name, extension record offset, row offset, width, type when not text), then one line per base table.
#include "src/datafile/extensions/extdef.h"
#include "src/datafile/extensions/extension_initialisers.h"

namespace {

// cevatg.m (202) of cevat.m (3)
constexpr FxColumnDef cevatg_columns[] = {
    {"round_rule", 0, 4, 4},
    {"line_code", 4, 8, 4},
    {"ledger", 8, 12, 1},
    {"pending_account", 9, 13, 17},
    {"contra_account", 26, 30, 17},
    {"non_recov_rate", 43, 47, 8, fx_amount},
};
// cevatrx.m (473) of cevat.m (3)
constexpr FxColumnDef cevatrx_columns[] = {
    {"podebit", 51, 4, 17},
    {"pocredit", 68, 21, 17},
};
// cevatcv.m (505) of cevat.m (3)
constexpr FxColumnDef cevatcv_columns[] = {
    {"vat_type", 85, 4, 1},
};
// cevatmmi.m (544) of cevat.m (3)
constexpr FxColumnDef cevatmmi_columns[] = {
    {"custom_perc", 86, 4, 8, fx_amount},
    {"gl_customs_acc", 94, 12, 17},
};
// cevati.m (1186) of cevat.m (3)
constexpr FxColumnDef cevati_columns[] = {
    {"inclusive", 111, 4, 2},
};
// opdtconc.m (309) of opdtcon.m (6)
constexpr FxColumnDef opdtconc_columns[] = {
    {"attach_comment_to", 0, 25, 2},
};
// opservr.m (154) of opserv.m (7)
constexpr FxColumnDef opservr_columns[] = {
    {"model_number", 0, 22, 11},
};
// opservt.m (195) of opserv.m (7)
constexpr FxColumnDef opservt_columns[] = {
    {"excise_included", 11, 22, 2},
    {"excise_type", 13, 24, 11},
    {"use_type", 24, 35, 11},
};
// opservpg.m (504) of opserv.m (7)
constexpr FxColumnDef opservpg_columns[] = {
    {"svanald", 35, 22, 12},
    {"svanale", 47, 34, 12},
    {"svanalf", 59, 46, 12},
};
// opservp.m (584) of opserv.m (7)
constexpr FxColumnDef opservp_columns[] = {
    {"sv_exp_rev_code", 79, 22, 22},
};
// opservvc.m (510) of opserv.m (7)
constexpr FxColumnDef opservvc_columns[] = {
    {"assess_value", 71, 22, 8, fx_amount},
};
// oplistt.m (251) of oplist.m (12)
constexpr FxColumnDef oplistt_columns[] = {
    {"excise_included", 0, 34, 2},
};
// stkwhmt.m (310) of stkwh.m (15)
constexpr FxColumnDef stkwhmt_columns[] = {
    {"currency", 0, 4, 4},
    {"company", 4, 8, 9},
    {"central_local", 13, 17, 2},
    {"value_dp", 15, 19, 4, fx_number},
};
// stkwhus.m (1014) of stkwh.m (15)
constexpr FxColumnDef stkwhus_columns[] = {
    {"address_code", 19, 4, 11},
};
// stkwhwp.m (1078) of stkwh.m (15)
constexpr FxColumnDef stkwhwp_columns[] = {
    {"packing_company", 30, 4, 9},
};
// opcommc.m (308) of opcomm.m (23)
constexpr FxColumnDef opcommc_columns[] = {
    {"attach_comment_to", 0, 8, 2},
};
// opmemt.m (516) of opmem.m (46)
constexpr FxColumnDef opmemt_columns[] = {
    {"txntime", 0, 36, 11},
};
// ceaddru.m (1012) of ceaddr.m (59)
constexpr FxColumnDef ceaddru_columns[] = {
    {"geo_code", 0, 11, 12},
    {"in_city_ind", 12, 23, 2},
};
// stmemt.m (517) of stmem.m (63)
constexpr FxColumnDef stmemt_columns[] = {
    {"txntime", 0, 36, 11},
};
// stkaudt.m (518) of stkaud.m (64)
constexpr FxColumnDef stkaudt_64_columns[] = {
    {"txntime", 0, 12, 11},
};
// stauds.m (922) of stkaud.m (64)
constexpr FxColumnDef stauds_columns[] = {
    {"line_status", 11, 12, 10},
    {"posted_quantity", 21, 22, 80, fx_amount},
    {"jobcode", 101, 102, 140},
    {"expense_head", 241, 242, 80},
    {"expense_det", 321, 322, 80},
};
// stquea.m (448) of stque.m (65)
constexpr FxColumnDef stquea_columns[] = {
    {"lotno", 0, 30, 10},
    {"pallet_number", 10, 40, 21},
    {"status_code", 50, 61, 11},
    {"stock_held_flag", 61, 72, 2},
    {"held_reason_code", 63, 74, 11},
};
// stquet.m (519) of stque.m (65)
constexpr FxColumnDef stquet_columns[] = {
    {"txntime", 31, 30, 11},
};
// stqmmi.m (547) of stque.m (65)
constexpr FxColumnDef stqmmi_columns[] = {
    {"cost_for_customs", 42, 30, 8, fx_amount},
};
// cencure.m (892) of cencur.m (66)
constexpr FxColumnDef cencure_columns[] = {
    {"currency_pair_key", 0, 11, 7},
    {"significant_digits", 7, 18, 4, fx_number},
    {"cross_currency", 11, 22, 4},
    {"cross_date", 15, 26, 4, fx_number},
    {"fixed_indicator", 19, 30, 2},
    {"fixed_date", 21, 32, 4, fx_number},
    {"sub_denomination", 25, 36, 2},
    {"obsolete_indicator", 27, 38, 2},
    {"price_decplaces", 29, 40, 4, fx_number},
};
// soheadt.m (314) of sohead.m (73)
constexpr FxColumnDef soheadt_columns[] = {
    {"excise_type", 0, 16, 11},
    {"use_type", 11, 27, 11},
};
// sodett.m (315) of sodet.m (74)
constexpr FxColumnDef sodett_columns[] = {
    {"use_code", 0, 20, 11},
    {"excise_code", 11, 31, 4},
    {"excise_inclusive", 15, 35, 2},
    {"excise_exempt", 17, 37, 2},
    {"number_in_pack", 19, 39, 4, fx_number},
    {"excise_amount", 23, 43, 8, fx_amount},
    {"excise_rate", 31, 51, 8, fx_amount},
    {"assessed_value", 39, 59, 8, fx_amount},
};
// sodetcv.m (508) of sodet.m (74)
constexpr FxColumnDef sodetcv_columns[] = {
    {"assess_value", 47, 20, 8, fx_amount},
};
// sodetpr.m (1157) of sodet.m (74)
constexpr FxColumnDef sodetpr_columns[] = {
    {"proj_code", 55, 20, 22},
};
// slitemg.m (220) of slitem.m (76)
constexpr FxColumnDef slitemg_columns[] = {
    {"vat_register", 0, 20, 4},
    {"vat_type", 4, 24, 2},
    {"vat_protocol", 6, 26, 11},
};
// slitemc.m (267) of slitem.m (76)
constexpr FxColumnDef slitemc_columns[] = {
    {"payment_category", 17, 20, 5},
};
// slitemi.m (306) of slitem.m (76)
constexpr FxColumnDef slitemi_columns[] = {
    {"date_closed", 22, 20, 9},
    {"interest_item", 31, 29, 4, fx_number},
    {"closed_item_int", 35, 33, 4, fx_number},
    {"last_calc_date", 39, 37, 9},
};
// slitema.m (871) of slitem.m (76)
constexpr FxColumnDef slitema_columns[] = {
    {"advance_flag", 48, 20, 2},
};
// sliteme.m (905) of slitem.m (76)
constexpr FxColumnDef sliteme_columns[] = {
    {"exrate1", 50, 20, 8, fx_amount},
    {"exrate2", 58, 28, 8, fx_amount},
    {"exop1", 66, 36, 2},
    {"exop2", 68, 38, 2},
};
// slitemmc.m (992) of slitem.m (76)
constexpr FxColumnDef slitemmc_columns[] = {
    {"mc_extension", 70, 20, 2},
    {"delivery_account", 72, 22, 9},
    {"invoice_account", 81, 31, 9},
    {"trn_currency", 90, 40, 4},
    {"bank_code", 94, 44, 4},
    {"bank_account", 98, 48, 17},
    {"bank_currency", 115, 65, 4},
    {"bank_amount", 119, 69, 8, fx_amount},
    {"trn_uamount", 135, 85, 8, fx_amount},
    {"trn_amount", 127, 77, 8, fx_amount},
    {"trn_discount", 143, 93, 8, fx_amount},
    {"trn_discval", 151, 101, 24, fx_amount},
    {"trn_charge", 175, 125, 8, fx_amount},
    {"trn_acc_fixedrate", 183, 133, 2},
    {"trn_base_fixedrate", 185, 135, 2},
};
// rbihise.m (909) of rbihist.m (127)
constexpr FxColumnDef rbihise_columns[] = {
    {"eff_date", 0, 11, 4, fx_number},
    {"exrate1", 4, 15, 8, fx_amount},
    {"exrate2", 12, 23, 8, fx_amount},
    {"exop1", 20, 31, 2},
    {"exop2", 22, 33, 2},
    {"total_value_alt", 24, 35, 8, fx_amount},
    {"alt_currcode", 32, 43, 4},
};
// famastc.m (600) of famast.m (149)
constexpr FxColumnDef famastc_columns[] = {
    {"model_ser_no", 0, 16, 32},
    {"customer_loc", 32, 48, 10},
    {"system_number", 42, 58, 12},
    {"component_number", 54, 70, 12},
    {"contract_number", 66, 82, 16},
};
// famastct.m (1125) of famast.m (149)
constexpr FxColumnDef famastct_columns[] = {
    {"entry_date", 82, 16, 12},
    {"entry_period", 94, 28, 8},
    {"transfer_date", 102, 36, 12},
    {"transfer_period", 114, 48, 8},
    {"disposal_date", 122, 56, 12},
    {"disposal_period", 134, 68, 8},
    {"disp_entry_period", 142, 76, 8},
    {"last_adj_period", 150, 84, 8},
};
// slinvg.m (219) of slinv.m (156)
constexpr FxColumnDef slinvg_columns[] = {
    {"vat_register", 0, 30, 4},
    {"normal_register", 4, 34, 4},
    {"vat_type", 8, 38, 2},
};
// slinvc.m (266) of slinv.m (156)
constexpr FxColumnDef slinvc_columns[] = {
    {"payment_category", 10, 30, 5},
};
// slinvi.m (305) of slinv.m (156)
constexpr FxColumnDef slinvi_columns[] = {
    {"interest_inv", 15, 30, 4, fx_number},
    {"closed_item_int", 19, 34, 4, fx_number},
};
// slinvvc.m (509) of slinv.m (156)
constexpr FxColumnDef slinvvc_columns[] = {
    {"assess_value", 102, 30, 80, fx_amount},
};
// slinva.m (534) of slinv.m (156)
constexpr FxColumnDef slinva_columns[] = {
    {"stax_code", 182, 30, 40},
};
// slinvag.m (540) of slinv.m (156)
constexpr FxColumnDef slinvag_columns[] = {
    {"chargekey", 23, 30, 79},
};
// slinvfa.m (622) of slinv.m (156)
constexpr FxColumnDef slinvfa_columns[] = {
    {"det_fa_flag", 222, 30, 20},
    {"det_fa_tempno", 242, 50, 100},
};
// slinve.m (894) of slinv.m (156)
constexpr FxColumnDef slinve_columns[] = {
    {"exrate1", 342, 30, 8, fx_amount},
    {"exrate2", 350, 38, 8, fx_amount},
    {"exop1", 358, 46, 2},
    {"exop2", 360, 48, 2},
};
// cesurch.m (868) of ceexcod.m (191)
constexpr FxColumnDef cesurch_columns[] = {
    {"surcharge", 0, 4, 8, fx_amount},
    {"sur_description", 8, 12, 31},
    {"sur_gl_code", 39, 43, 17},
    {"sur_perc_ind", 56, 60, 2},
};
// cevatrgi.m (475) of cevatrg.m (224)
constexpr FxColumnDef cevatrgi_columns[] = {
    {"trans_item", 0, 55, 11},
    {"second_ref", 11, 66, 11},
};
// cevatrge.m (910) of cevatrg.m (224)
constexpr FxColumnDef cevatrge_columns[] = {
    {"exrate1", 22, 55, 8, fx_amount},
    {"exrate2", 30, 63, 8, fx_amount},
    {"exop1", 38, 71, 2},
    {"exop2", 40, 73, 2},
};
// oplttrc.m (269) of oplttrm.m (268)
constexpr FxColumnDef oplttrc_columns[] = {
    {"amount", 0, 14, 8, fx_amount},
    {"balance_ind", 8, 22, 2},
    {"payment_type", 10, 24, 5},
    {"status", 15, 29, 2},
};
// cecontx.m (300) of cecont.m (299)
constexpr FxColumnDef cecontx_columns[] = {
    {"unrealised_gains", 0, 11, 17},
    {"unrealised_losses", 17, 28, 17},
    {"ex_diff_gains_bs", 34, 45, 17},
    {"ex_diff_losses_bs", 51, 62, 17},
    {"unacc_comm_pap", 68, 79, 17},
    {"acc_comm_pap", 85, 96, 17},
    {"inv_rounding_acc", 102, 113, 17},
    {"cash_rounding_acc", 119, 130, 17},
    {"spare_acc3", 136, 147, 17},
    {"spare_acc4", 153, 164, 17},
};
// slinthe.m (904) of slinth.m (317)
constexpr FxColumnDef slinthe_columns[] = {
    {"exrate1", 0, 12, 8, fx_amount},
    {"exrate2", 8, 20, 8, fx_amount},
    {"exop1", 16, 28, 2},
    {"exop2", 18, 30, 2},
};
// stkhstc.m (320) of stkhst.m (319)
constexpr FxColumnDef stkhstc_columns[] = {
    {"company", 0, 36, 9},
    {"transfer_price", 9, 45, 8, fx_amount},
    {"transfer_price_loc", 17, 53, 8, fx_amount},
    {"currency", 25, 61, 4},
    {"invoice_status", 29, 65, 2},
};
// stkhstt.m (520) of stkhst.m (319)
constexpr FxColumnDef stkhstt_columns[] = {
    {"txntime", 31, 36, 12},
    {"pallet_number", 43, 48, 21},
};
// sthsts.m (949) of stkhst.m (319)
constexpr FxColumnDef sthsts_columns[] = {
    {"nett_price", 64, 36, 8, fx_amount},
    {"gross_price", 72, 44, 8, fx_amount},
    {"nvat_amount", 80, 52, 8, fx_amount},
    {"nvat_rate", 88, 60, 8, fx_amount},
    {"svat_amount", 96, 68, 8, fx_amount},
    {"svat_rate", 104, 76, 8, fx_amount},
    {"tot_vat", 112, 84, 8, fx_amount},
};
// stkhstsr.m (1156) of stkhst.m (319)
constexpr FxColumnDef stkhstsr_columns[] = {
    {"project_code", 120, 36, 22},
};
// prbhx.m (1138) of prbh.m (333)
constexpr FxColumnDef prbhx_columns[] = {
    {"pbom_yorn", 0, 5, 2},
};
// wsroutp.m (842) of wsroutd.m (436)
constexpr FxColumnDef wsroutp_columns[] = {
    {"op_expense [0]", 0, 30, 22},
    {"op_expense [1]", 22, 52, 22},
    {"op_expense [2]", 44, 74, 22},
    {"op_expense [3]", 66, 96, 22},
    {"op_expense [4]", 88, 118, 22},
    {"mc_resource", 110, 140, 12},
    {"setup_resource", 122, 152, 12},
    {"run_resource", 134, 164, 12},
};
// stkpgtx.m (531) of stkpg.m (447)
constexpr FxColumnDef stkpgtx_columns[] = {
    {"delivery_qty_tol", 0, 12, 31},
    {"call_off_qty_tol", 31, 43, 31},
};
// stnlrfx.m (458) of stnlref.m (457)
constexpr FxColumnDef stnlrfx_columns[] = {
    {"wo_fin_mat", 0, 4, 18},
    {"wo_fin_lab", 18, 22, 18},
    {"wo_fin_ovh", 36, 40, 18},
    {"wo_fin_out", 54, 58, 18},
    {"wo_rework_mat", 72, 76, 18},
    {"wo_rework_lab", 90, 94, 18},
    {"wo_rework_ovh", 108, 112, 18},
    {"wo_rework_out", 126, 130, 18},
    {"wo_issues_mat", 144, 148, 18},
    {"wo_issues_lab", 162, 166, 18},
    {"wo_issues_ovh", 180, 184, 18},
    {"wo_issues_out", 198, 202, 18},
    {"wo_dekit_mat", 216, 220, 18},
    {"wo_dekit_lab", 234, 238, 18},
    {"wo_dekit_ovh", 252, 256, 18},
    {"wo_dekit_out", 270, 274, 18},
    {"plan_var_mat", 288, 292, 18},
    {"plan_var_lab", 306, 310, 18},
    {"plan_var_ovh", 324, 328, 18},
    {"plan_var_out", 342, 346, 18},
    {"alt_plan_var_mat", 360, 364, 18},
    {"alt_plan_var_lab", 378, 382, 18},
    {"alt_plan_var_ovh", 396, 400, 18},
    {"alt_plan_var_out", 414, 418, 18},
    {"sup_plan_var_mat", 432, 436, 18},
    {"sup_plan_var_lab", 450, 454, 18},
    {"sup_plan_var_ovh", 468, 472, 18},
    {"sup_plan_var_out", 486, 490, 18},
    {"actual_var_mat", 504, 508, 18},
    {"actual_var_lab", 522, 526, 18},
    {"actual_var_ovh", 540, 544, 18},
    {"actual_var_out", 558, 562, 18},
    {"alt_actual_var_mat", 576, 580, 18},
    {"alt_actual_var_lab", 594, 598, 18},
    {"alt_actual_var_ovh", 612, 616, 18},
    {"alt_actual_var_out", 630, 634, 18},
    {"sup_actual_var_mat", 648, 652, 18},
    {"sup_actual_var_lab", 666, 670, 18},
    {"sup_actual_var_ovh", 684, 688, 18},
    {"sup_actual_var_out", 702, 706, 18},
    {"po_ppv_acc", 720, 724, 18},
    {"po_pev_acc", 738, 742, 18},
    {"po_pqv_acc", 756, 760, 18},
};
// stnlrefi.m (644) of stnlref.m (457)
constexpr FxColumnDef stnlrefi_columns[] = {
    {"op_int_desp_acc", 774, 4, 18},
    {"op_int_rets_acc", 792, 22, 18},
};
// wsmcpr.m (833) of wsmc.m (463)
constexpr FxColumnDef wsmcpr_columns[] = {
    {"expense [0]", 0, 12, 22},
    {"expense [1]", 22, 34, 22},
    {"expense [2]", 44, 56, 22},
    {"resource_code", 66, 78, 12},
};
// wsempr.m (834) of wsem.m (464)
constexpr FxColumnDef wsempr_columns[] = {
    {"expense [0]", 0, 12, 22},
    {"expense [1]", 22, 34, 22},
    {"resource_code", 44, 56, 12},
};
// wswcpr.m (835) of wswc.m (465)
constexpr FxColumnDef wswcpr_columns[] = {
    {"expense [0]", 0, 12, 22},
    {"expense [1]", 22, 34, 22},
    {"expense [2]", 44, 56, 22},
    {"resource_code", 66, 78, 12},
};
// wsskpr.m (836) of wssk.m (466)
constexpr FxColumnDef wsskpr_columns[] = {
    {"expense [0]", 0, 12, 22},
    {"expense [1]", 22, 34, 22},
    {"resource_code", 44, 56, 12},
};
// wswoppr.m (844) of wswop.m (467)
constexpr FxColumnDef wswoppr_columns[] = {
    {"op_expense[0]", 0, 16, 22},
    {"op_expense[1]", 22, 38, 22},
    {"op_expense[2]", 44, 60, 22},
    {"op_expense[3]", 66, 82, 22},
    {"op_expense[4]", 88, 104, 22},
    {"mc_resource", 110, 126, 12},
    {"setup_resource", 122, 138, 12},
    {"run_resource", 134, 150, 12},
};
// bmwodpr.m (839) of bmwod.m (468)
constexpr FxColumnDef bmwodpr_columns[] = {
    {"material_expense", 0, 16, 22},
    {"overhead_expense", 22, 38, 22},
    {"labour_expense", 44, 60, 22},
    {"outwork_expense", 66, 82, 22},
};
// bmmatpg.m (521) of bmmat.m (476)
constexpr FxColumnDef bmmatpg_columns[] = {
    {"mtanald", 0, 22, 12},
    {"mtanale", 12, 34, 12},
    {"mtanalf", 24, 46, 12},
};
// bmmatpr.m (846) of bmmat.m (476)
constexpr FxColumnDef bmmatpr_columns[] = {
    {"material_category", 36, 22, 12},
};
// sttkhxpg.m (483) of sttakeh.m (482)
constexpr FxColumnDef sttkhxpg_columns[] = {
    {"chanald", 0, 8, 24},
    {"chanale", 24, 32, 24},
    {"chanalf", 48, 56, 24},
};
// slcashpt.m (489) of slcash.m (488)
constexpr FxColumnDef slcashpt_columns[] = {
    {"receipt_type", 0, 30, 11},
};
// slcasha.m (536) of slcash.m (488)
constexpr FxColumnDef slcasha_columns[] = {
    {"wtax_doc_ref", 11, 30, 36},
    {"wtax_code", 47, 66, 12},
    {"wtax_amount", 59, 78, 24, fx_amount},
};
// slcashb.m (882) of slcash.m (488)
constexpr FxColumnDef slcashb_columns[] = {
    {"advxref", 83, 30, 62},
};
// slcashe.m (902) of slcash.m (488)
constexpr FxColumnDef slcashe_columns[] = {
    {"exrate1", 193, 30, 8, fx_amount},
    {"exrate2", 201, 38, 8, fx_amount},
    {"exop1", 209, 46, 2},
    {"exop2", 211, 48, 2},
};
// slcashw.m (936) of slcash.m (488)
constexpr FxColumnDef slcashw_columns[] = {
    {"wtax_amountf", 145, 30, 24, fx_amount},
    {"wtax_exch", 169, 54, 24, fx_amount},
};
// slcashmc.m (990) of slcash.m (488)
constexpr FxColumnDef slcashmc_columns[] = {
    {"trn_currency", 213, 30, 4},
    {"trn_amount", 217, 34, 8, fx_amount},
    {"trn_alloc", 225, 42, 8, fx_amount},
    {"trn_unalloc", 233, 50, 8, fx_amount},
    {"trn_discount", 241, 58, 8, fx_amount},
    {"trn_charge", 249, 66, 8, fx_amount},
    {"trn_write_off", 257, 74, 8, fx_amount},
    {"trn_withhold_tax", 265, 82, 24, fx_amount},
    {"acc_alloc", 289, 106, 8, fx_amount},
    {"acc_write_off", 297, 114, 8, fx_amount},
    {"alloc_currency", 305, 122, 4},
    {"alloc_trn", 309, 126, 248, fx_amount, FxSwitch::UsingDA0848},
    {"alloc_orig", 557, 374, 248, fx_amount, FxSwitch::UsingDA0848},
    {"item_currency", 805, 622, 124, fx_text, FxSwitch::UsingDA0848},
    {"trn_acc_rate1", 929, 746, 8, fx_amount},
    {"trn_acc_rate2", 937, 754, 8, fx_amount},
    {"trn_acc_op1", 945, 762, 2},
    {"trn_acc_op2", 947, 764, 2},
    {"bank_account", 949, 766, 17},
    {"bank_currency", 966, 783, 4},
    {"bank_amount", 970, 787, 8, fx_amount},
    {"calc_bank_amount", 978, 795, 2},
    {"trn_bank_rate1", 980, 797, 8, fx_amount},
    {"trn_bank_rate2", 988, 805, 8, fx_amount},
    {"trn_bank_op1", 996, 813, 2},
    {"trn_bank_op2", 998, 815, 2},
};
// slcashdmc.m (1158) of slcash.m (488)
constexpr FxColumnDef slcashdmc_columns[] = {
    {"alloc_trn", 309, 30, 248, fx_amount},
    {"alloc_orig", 557, 278, 248, fx_amount},
    {"item_currency", 805, 526, 124},
};
// bmmemt.m (513) of bmmem.m (512)
constexpr FxColumnDef bmmemt_columns[] = {
    {"txntime", 0, 36, 11},
};
// cestaxaa.m (934) of cestaxa.m (525)
constexpr FxColumnDef cestaxaa_columns[] = {
    {"inv_amountf", 0, 11, 8, fx_amount},
    {"tax_amountf", 8, 19, 8, fx_amount},
    {"ex_rate", 16, 27, 8, fx_amount},
    {"curr_code", 24, 35, 4},
};
// cewtaxaa.m (935) of cewtaxa.m (537)
constexpr FxColumnDef cewtaxaa_columns[] = {
    {"inv_amountf", 0, 11, 8, fx_amount},
    {"tax_amountf", 8, 19, 8, fx_amount},
    {"ex_rate", 16, 27, 8, fx_amount},
    {"curr_code", 24, 35, 4},
};
// sttkdsta.m (565) of sttaked.m (564)
constexpr FxColumnDef sttkdsta_columns[] = {
    {"cdstatcode", 0, 20, 11},
    {"cdheldflg", 11, 31, 2},
    {"cdheldcode", 13, 33, 11},
    {"pallet_number", 24, 44, 21},
};
// fatempa.m (624) of fatemp.m (623)
constexpr FxColumnDef fatempa_columns[] = {
    {"fat_module", 0, 10, 4},
    {"fat_orderkey", 4, 14, 16},
    {"fat_approved", 20, 30, 2},
    {"fat_disp_date", 22, 32, 10},
    {"fat_proceeds", 32, 42, 8, fx_amount},
    {"fat_contract", 40, 50, 16},
    {"fat_system", 56, 66, 12},
    {"fat_component", 68, 78, 12},
    {"fat_model_no", 80, 90, 12},
    {"fat_serial_no", 92, 102, 22},
    {"fat_template_type", 114, 124, 2},
};
// tlheadh.m (637) of tlhead.m (635)
constexpr FxColumnDef tlheadh_columns[] = {
    {"footer_flag", 0, 11, 2},
    {"footer_marker", 2, 13, 21},
    {"marker_start", 23, 34, 4, fx_number},
    {"marker_length", 27, 38, 4, fx_number},
    {"total_line", 31, 42, 24},
    {"total_start", 55, 66, 24},
    {"total_length", 79, 90, 24},
};
// astockr.m (653) of astock.m (652)
constexpr FxColumnDef astockr_columns[] = {
    {"model_number", 0, 24, 11},
};
// astockt.m (654) of astock.m (652)
constexpr FxColumnDef astockt_columns[] = {
    {"excise_included", 11, 24, 2},
    {"excise_type", 13, 26, 11},
    {"use_type", 24, 37, 11},
};
// astxpg.m (883) of astock.m (652)
constexpr FxColumnDef astxpg_columns[] = {
    {"stanald", 35, 24, 11},
    {"stanale", 46, 35, 11},
    {"stanalf", 57, 46, 11},
    {"delivery_qty_tol", 68, 57, 31},
    {"call_off_qty_tol", 115, 88, 31},
    {"consumer_unit", 148, 119, 11},
};
// astvc.m (884) of astock.m (652)
constexpr FxColumnDef astvc_columns[] = {
    {"assess_value", 99, 24, 8, fx_amount},
};
// astrs.m (885) of astock.m (652)
constexpr FxColumnDef astrs_columns[] = {
    {"reserved_qty", 107, 24, 8, fx_amount},
};
// astf.m (886) of astock.m (652)
constexpr FxColumnDef astf_columns[] = {
    {"fa_integration", 146, 24, 2},
};
// astvax.m (887) of astock.m (652)
constexpr FxColumnDef astvax_columns[] = {
    {"plan", 159, 24, 22},
    {"approved", 181, 46, 2},
    {"revision", 183, 48, 12},
    {"percent", 195, 60, 8, fx_amount},
    {"batpass", 203, 68, 8, fx_amount},
    {"qtypass", 211, 76, 8, fx_amount},
};
// astsu.m (888) of astock.m (652)
constexpr FxColumnDef astsu_columns[] = {
    {"stesupdt", 219, 24, 10},
    {"stsup2", 229, 34, 24},
    {"stsup2dt", 253, 58, 10},
    {"stesup2dt", 263, 68, 10},
};
// astckpr.m (660) of astock.m (652)
constexpr FxColumnDef astckpr_columns[] = {
    {"material_category", 273, 24, 12},
};
// astkar.m (890) of astock.m (652)
constexpr FxColumnDef astkar_columns[] = {
    {"orig_stkey", 285, 24, 23},
};
// astkwp.m (1091) of astock.m (652)
constexpr FxColumnDef astkwp_columns[] = {
    {"recover", 308, 24, 2},
    {"structure", 310, 26, 11},
};
// stockrv.m (1153) of astock.m (652)
constexpr FxColumnDef extdef_sales_stock_stockrv_columns[] = {
    {"proj_res_qty", 329, 24, 8, fx_amount},
    {"po_review", 337, 32, 2},
    {"so_review", 339, 34, 2},
    {"wo_review", 341, 36, 2},
};
// pycarx.m (1195) of pycar.m (753)
constexpr FxColumnDef pycarx_columns[] = {
    {"fueltype", 0, 9, 2},
    {"emissions", 2, 11, 8, fx_amount},
    {"accessories_pr", 10, 19, 8, fx_amount},
};
// pystaxni.m (1160) of pytaxni.m (759)
constexpr FxColumnDef pystaxni_columns[] = {
    {"epstx_ind", 0, 14, 2},
    {"epstx_hist", 2, 16, 24, fx_amount},
    {"eptc_hist2", 26, 40, 72, fx_amount},
    {"eptc_period2", 98, 112, 48},
};
// pyglobx.m (1161) of pyglobal.m (764)
constexpr FxColumnDef pyglobx_columns[] = {
    {"pgcslthresh", 0, 8, 8, fx_amount},
    {"pgcslrate", 8, 16, 8, fx_amount},
};
// pyglobx2.m (1204) of pyglobal.m (764)
constexpr FxColumnDef pyglobx2_columns[] = {
    {"pgstat3", 16, 8, 120},
    {"pgstat4", 136, 128, 120},
    {"pgstat5", 256, 248, 120},
    {"pgstat6", 376, 368, 120},
    {"nom_car_charge", 496, 488, 8, fx_amount},
    {"rebate", 504, 496, 2},
};
// pypensx.m (1202) of pypensn.m (769)
constexpr FxColumnDef pypensx_columns[] = {
    {"pecontdayee", 0, 12, 4, fx_number},
    {"pecontdayer", 4, 16, 4, fx_number},
    {"pemincontrib", 8, 20, 8, fx_amount},
};
// slcxtxt.m (971) of slctxt.m (789)
constexpr FxColumnDef slcxtxt_columns[] = {
    {"xprin", 0, 12, 4},
};
// slrefde.m (903) of slrefd.m (793)
constexpr FxColumnDef slrefde_columns[] = {
    {"exrate1", 193, 30, 8, fx_amount},
    {"exrate2", 201, 38, 8, fx_amount},
    {"exop1", 209, 46, 2},
    {"exop2", 211, 48, 2},
};
// slrefdmc.m (991) of slrefd.m (793)
constexpr FxColumnDef slrefdmc_columns[] = {
    {"trn_currency", 213, 30, 4},
    {"trn_amount", 217, 34, 8, fx_amount},
    {"trn_alloc", 225, 42, 8, fx_amount},
    {"trn_unalloc", 233, 50, 8, fx_amount},
    {"trn_discount", 241, 58, 8, fx_amount},
    {"trn_charge", 249, 66, 8, fx_amount},
    {"trn_write_off", 257, 74, 8, fx_amount},
    {"trn_withhold_tax", 265, 82, 24, fx_amount},
    {"acc_alloc", 289, 106, 8, fx_amount},
    {"acc_write_off", 297, 114, 8, fx_amount},
    {"alloc_currency", 305, 122, 4},
    {"alloc_trn", 309, 126, 248, fx_amount},
    {"alloc_orig", 557, 374, 248, fx_amount},
    {"item_currency", 805, 622, 124},
    {"trn_acc_rate1", 929, 746, 8, fx_amount},
    {"trn_acc_rate2", 937, 754, 8, fx_amount},
    {"trn_acc_op1", 945, 762, 2},
    {"trn_acc_op2", 947, 764, 2},
    {"bank_account", 949, 766, 17},
    {"bank_currency", 966, 783, 4},
    {"bank_amount", 970, 787, 8, fx_amount},
    {"calc_bank_amount", 978, 795, 2},
    {"trn_bank_rate1", 980, 797, 8, fx_amount},
    {"trn_bank_rate2", 988, 805, 8, fx_amount},
    {"trn_bank_op1", 996, 813, 2},
    {"trn_bank_op2", 998, 815, 2},
};
// stpridpg.m (948) of stprid.m (811)
constexpr FxColumnDef stpridpg_columns[] = {
    {"stanala", 0, 15, 12},
    {"stanalb", 12, 27, 12},
    {"stanalc", 24, 39, 12},
};
// stpridps.m (1175) of stprid.m (811)
constexpr FxColumnDef stpridps_columns[] = {
    {"qty_to_post", 36, 15, 8, fx_amount},
    {"trans_status", 44, 23, 2},
};
// stprihps.m (1173) of stprih.m (812)
constexpr FxColumnDef stprihps_columns[] = {
    {"postings", 0, 7, 4, fx_number},
};
// stpripps.m (1174) of stprip.m (813)
constexpr FxColumnDef stpripps_columns[] = {
    {"project_status", 0, 11, 2},
};
// bmwohpr.m (838) of bmwoh.m (837)
constexpr FxColumnDef bmwohpr_columns[] = {
    {"project", 0, 12, 22},
    {"expense_source", 22, 34, 2},
    {"material_expense", 24, 36, 22},
    {"overhead_expense", 46, 58, 22},
    {"labour_expense", 68, 80, 22},
    {"outwork_expense", 90, 102, 22},
};
// bmwohso.m (1038) of bmwoh.m (837)
constexpr FxColumnDef bmwohso_columns[] = {
    {"sales_order_line", 112, 12, 16},
};
// wsoppr.m (841) of wsop.m (840)
constexpr FxColumnDef wsoppr_columns[] = {
    {"op_expense [0]", 0, 12, 22},
    {"op_expense [1]", 22, 34, 22},
    {"op_expense [2]", 44, 56, 22},
    {"op_expense [3]", 66, 78, 22},
    {"op_expense [4]", 88, 100, 22},
    {"mc_resource", 110, 122, 12},
    {"setup_resource", 122, 134, 12},
    {"run_resource", 134, 146, 12},
};
// scsupwp.m (1105) of scsupp.m (856)
constexpr FxColumnDef scsupwp_columns[] = {
    {"country", 0, 10, 11},
};
// stkaudt.m (518) of scaud.m (859)
constexpr FxColumnDef stkaudt_859_columns[] = {
    {"txntime", 0, 12, 11},
};
// pdrecc.m (1004) of pdrec.m (1003)
constexpr FxColumnDef pdrecc_columns[] = {
    {"cshcur", 0, 20, 4},
    {"loc_chq_amt", 4, 24, 8, fx_amount},
    {"loc_unaloc_amt", 12, 32, 8, fx_amount},
    {"exch_rate", 20, 40, 8, fx_amount},
    {"exch_diff", 28, 48, 8, fx_amount},
};
// pdpayc.m (1006) of pdpay.m (1005)
constexpr FxColumnDef pdpayc_columns[] = {
    {"cshcur", 0, 20, 4},
    {"loc_chq_amt", 4, 24, 8, fx_amount},
    {"loc_unaloc_amt", 12, 32, 8, fx_amount},
    {"exch_rate", 20, 40, 8, fx_amount},
    {"exch_diff", 28, 48, 8, fx_amount},
};
// pdarcrc.m (1008) of pdarcre.m (1007)
constexpr FxColumnDef pdarcrc_columns[] = {
    {"cshcur", 0, 20, 4},
    {"loc_chq_amt", 4, 24, 8, fx_amount},
    {"loc_unaloc_amt", 12, 32, 8, fx_amount},
    {"exch_rate", 20, 40, 8, fx_amount},
    {"exch_diff", 28, 48, 8, fx_amount},
};
// pdarcpc.m (1010) of pdarcpa.m (1009)
constexpr FxColumnDef pdarcpc_columns[] = {
    {"cshcur", 0, 20, 4},
    {"loc_chq_amt", 4, 24, 8, fx_amount},
    {"loc_unaloc_amt", 12, 32, 8, fx_amount},
    {"exch_rate", 20, 40, 8, fx_amount},
    {"exch_diff", 28, 48, 8, fx_amount},
};

// cevat.m (3): file, activation, initialiser, hook, columns
constexpr FxTableDef cevat_tables[] = {
    {202, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, cevatg_columns},
    {473, fx_on(FxSwitch::UsingDA0370And0361), nullptr, nullptr, cevatrx_columns},
    {505, fx_on(FxSwitch::UsingDA0483), nullptr, nullptr, cevatcv_columns},
    {544, fx_on(FxSwitch::UsingDA0515), nullptr, nullptr, cevatmmi_columns},
    {1186, fx_on(FxSwitch::UsingDA0940), nullptr, nullptr, cevati_columns},
};
// opdtcon.m (6): file, activation, initialiser, hook, columns
constexpr FxTableDef opdtcon_tables[] = {
    {309, fx_on(FxSwitch::UsingDA0431), nullptr, nullptr, opdtconc_columns},
};
// opserv.m (7): file, activation, initialiser, hook, columns
constexpr FxTableDef opserv_tables[] = {
    {154, fx_on(FxSwitch::RBInstalled), nullptr, nullptr, opservr_columns},
    {195, fx_on(FxSwitch::LegalPaperIndia), fx_init_opservt, nullptr, opservt_columns},
    {504, fx_any(FxSwitch::UsingDA0512, FxSwitch::UsingDA0263), nullptr, nullptr, opservpg_columns},
    {584, fx_on(FxSwitch::UsingDA0588), nullptr, nullptr, opservp_columns},
    {510, fx_on(FxSwitch::UsingDA0483), nullptr, nullptr, opservvc_columns},
};
// oplist.m (12): file, activation, initialiser, hook, columns
constexpr FxTableDef oplist_tables[] = {
    {251, fx_on(FxSwitch::LegalPaperIndia), nullptr, nullptr, oplistt_columns},
};
// stkwh.m (15): file, activation, initialiser, hook, columns
constexpr FxTableDef stkwh_tables[] = {
    {310, fx_on(FxSwitch::UsingDA0398), fx_init_stkwhmt, nullptr, stkwhmt_columns},
    {1014, fx_on(FxSwitch::UsingDA0263), nullptr, nullptr, stkwhus_columns},
    {1078, fx_on(FxSwitch::SysKeyWP_INSTAL), nullptr, nullptr, stkwhwp_columns},
};
// opcomm.m (23): file, activation, initialiser, hook, columns
constexpr FxTableDef opcomm_tables[] = {
    {308, fx_on(FxSwitch::UsingDA0431), nullptr, nullptr, opcommc_columns},
};
// opmem.m (46): file, activation, initialiser, hook, columns
constexpr FxTableDef opmem_tables[] = {
    {516, fx_on(FxSwitch::UsingDA0526), nullptr, nullptr, opmemt_columns},
};
// ceaddr.m (59): file, activation, initialiser, hook, columns
constexpr FxTableDef ceaddr_tables[] = {
    {1012, fx_on(FxSwitch::UsingDA0263), nullptr, nullptr, ceaddru_columns},
};
// stmem.m (63): file, activation, initialiser, hook, columns
constexpr FxTableDef stmem_tables[] = {
    {517, fx_on(FxSwitch::UsingDA0526), nullptr, nullptr, stmemt_columns},
};
// stkaud.m (64) and stkaudh.m (648): file, activation, initialiser, hook, columns
constexpr FxTableDef stkaud_tables[] = {
    {518, fx_on(FxSwitch::UsingDA0526), nullptr, nullptr, stkaudt_64_columns},
    {922, fx_on(FxSwitch::MasterOrDA0651), fx_init_stauds, nullptr, stauds_columns},
};
// stque.m (65): file, activation, initialiser, hook, columns
constexpr FxTableDef stque_tables[] = {
    {448, fx_any(FxSwitch::UsingDA0545, FxSwitch::UsingDA0405), fx_init_zeros, nullptr, stquea_columns},
    {519, fx_on(FxSwitch::UsingDA0526), nullptr, nullptr, stquet_columns},
    {547, fx_on(FxSwitch::UsingDA0515), nullptr, nullptr, stqmmi_columns},
};
// cencur.m (66): file, activation, initialiser, hook, columns
constexpr FxTableDef cencur_tables[] = {
    {892, fx_on(FxSwitch::UsingDA0659), fx_init_cencure, nullptr, cencure_columns},
};
// sohead.m (73): file, activation, initialiser, hook, columns
constexpr FxTableDef sohead_tables[] = {
    {314, fx_on(FxSwitch::LegalPaperIndia), nullptr, nullptr, soheadt_columns},
};
// sodet.m (74): file, activation, initialiser, hook, columns
constexpr FxTableDef sodet_tables[] = {
    {315, fx_on(FxSwitch::LegalPaperIndia), nullptr, nullptr, sodett_columns},
    {508, fx_on(FxSwitch::UsingDA0483), nullptr, nullptr, sodetcv_columns},
    {1157, fx_on(FxSwitch::UsingDA0558), nullptr, nullptr, sodetpr_columns},
};
// slitem.m (76): file, activation, initialiser, hook, columns
constexpr FxTableDef slitem_tables[] = {
    {220, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, slitemg_columns},
    {267, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, slitemc_columns},
    {306, fx_on(FxSwitch::UsingDA0167), nullptr, nullptr, slitemi_columns},
    {871, fx_on(FxSwitch::UsingDA0688), nullptr, nullptr, slitema_columns},
    {905, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, sliteme_columns},
    {992, fx_on(FxSwitch::UsingDA0659And0814), nullptr, nullptr, slitemmc_columns},
};
// rbihist.m (127): file, activation, initialiser, hook, columns
constexpr FxTableDef rbihist_tables[] = {
    {909, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, rbihise_columns},
};
// famast.m (149): file, activation, initialiser, hook, columns
constexpr FxTableDef famast_tables[] = {
    {600, fx_on(FxSwitch::UsingDA0476), nullptr, nullptr, famastc_columns},
    {1125, fx_on(FxSwitch::SysKeyFACENTURY), nullptr, nullptr, famastct_columns},
};
// slinv.m (156): file, activation, initialiser, hook, columns
constexpr FxTableDef slinv_tables[] = {
    {219, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, slinvg_columns},
    {266, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, slinvc_columns},
    {305, fx_on(FxSwitch::UsingDA0167), nullptr, nullptr, slinvi_columns},
    {509, fx_on(FxSwitch::UsingDA0483), nullptr, nullptr, slinvvc_columns},
    {534, fx_on(FxSwitch::UsingDA0460), nullptr, nullptr, slinva_columns},
    {540, fx_on(FxSwitch::UsingDA0417And0477), nullptr, nullptr, slinvag_columns},
    {622, fx_on(FxSwitch::UsingDA0476), nullptr, nullptr, slinvfa_columns},
    {894, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, slinve_columns},
};
// ceexcod.m (191): file, activation, initialiser, hook, columns
constexpr FxTableDef ceexcod_tables[] = {
    {868, fx_on(FxSwitch::UsingDA0690), nullptr, nullptr, cesurch_columns},
};
// cevatrg.m (224): file, activation, initialiser, hook, columns
constexpr FxTableDef cevatrg_tables[] = {
    {475, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, cevatrgi_columns},
    {910, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, cevatrge_columns},
};
// oplttrm.m (268): file, activation, initialiser, hook, columns
constexpr FxTableDef oplttrm_tables[] = {
    {269, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, oplttrc_columns},
};
// cecont.m (299): file, activation, initialiser, hook, columns
constexpr FxTableDef cecont_tables[] = {
    {300, fx_any(FxSwitch::UsingDA0331, FxSwitch::UsingDA0417), fx_init_cecontx, nullptr, cecontx_columns},
};
// slinth.m (317): file, activation, initialiser, hook, columns
constexpr FxTableDef slinth_tables[] = {
    {904, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, slinthe_columns},
};
// stkhst.m (319): file, activation, initialiser, hook, columns
constexpr FxTableDef stkhst_tables[] = {
    {320, fx_on(FxSwitch::UsingDA0398), fx_init_stkhstc, nullptr, stkhstc_columns},
    {520, fx_any(FxSwitch::UsingDA0526, FxSwitch::UsingDA0405), nullptr, nullptr, stkhstt_columns},
    {949, fx_on(FxSwitch::UsingDA0702), fx_init_zeros, nullptr, sthsts_columns},
    {1156, fx_on(FxSwitch::UsingDA0558), nullptr, nullptr, stkhstsr_columns},
};
// prbh.m (333): file, activation, initialiser, hook, columns
constexpr FxTableDef prbh_tables[] = {
    {1138, fx_on(FxSwitch::UsingDA0552), nullptr, nullptr, prbhx_columns},
};
// wsroutd.m (436): file, activation, initialiser, hook, columns
constexpr FxTableDef wsroutd_tables[] = {
    {842, fx_on(FxSwitch::WSProjectPosting), nullptr, nullptr, wsroutp_columns},
};
// stkpg.m (447): file, activation, initialiser, hook, columns
constexpr FxTableDef stkpg_tables[] = {
    {531, fx_on(FxSwitch::UsingDA0533), fx_init_zeros, nullptr, stkpgtx_columns},
};
// stnlref.m (457): file, activation, initialiser, hook, columns
constexpr FxTableDef stnlref_tables[] = {
    {458, fx_any(FxSwitch::UsingDA0501, FxSwitch::UsingDA0403), nullptr, nullptr, stnlrfx_columns},
    {644, fx_on(FxSwitch::UsingDA0432), nullptr, nullptr, stnlrefi_columns},
};
// wsmc.m (463): file, activation, initialiser, hook, columns
constexpr FxTableDef wsmc_tables[] = {
    {833, fx_on(FxSwitch::WSProjectPosting), nullptr, nullptr, wsmcpr_columns},
};
// wsem.m (464): file, activation, initialiser, hook, columns
constexpr FxTableDef wsem_tables[] = {
    {834, fx_on(FxSwitch::WSProjectPosting), nullptr, nullptr, wsempr_columns},
};
// wswc.m (465): file, activation, initialiser, hook, columns
constexpr FxTableDef wswc_tables[] = {
    {835, fx_on(FxSwitch::WSProjectPosting), nullptr, nullptr, wswcpr_columns},
};
// wssk.m (466): file, activation, initialiser, hook, columns
constexpr FxTableDef wssk_tables[] = {
    {836, fx_on(FxSwitch::WSProjectPosting), nullptr, nullptr, wsskpr_columns},
};
// wswop.m (467): file, activation, initialiser, hook, columns
constexpr FxTableDef wswop_tables[] = {
    {844, fx_on(FxSwitch::WSProjectPosting), nullptr, nullptr, wswoppr_columns},
};
// bmwod.m (468): file, activation, initialiser, hook, columns
constexpr FxTableDef bmwod_tables[] = {
    {839, fx_on(FxSwitch::BMProjectPosting), nullptr, nullptr, bmwodpr_columns},
};
// bmmat.m (476): file, activation, initialiser, hook, columns
constexpr FxTableDef bmmat_tables[] = {
    {521, fx_on(FxSwitch::UsingDA0512), nullptr, nullptr, bmmatpg_columns},
    {846, fx_on(FxSwitch::BMProjectPosting), nullptr, nullptr, bmmatpr_columns},
};
// sttakeh.m (482): file, activation, initialiser, hook, columns
constexpr FxTableDef sttakeh_tables[] = {
    {483, fx_on(FxSwitch::UsingDA0512), nullptr, nullptr, sttkhxpg_columns},
};
// slcash.m (488): file, activation, initialiser, hook, columns
constexpr FxTableDef slcash_tables[] = {
    {489, fx_on(FxSwitch::UsingDA0235), nullptr, nullptr, slcashpt_columns},
    {536, fx_on(FxSwitch::UsingDA0460), nullptr, nullptr, slcasha_columns},
    {882, fx_on(FxSwitch::UsingDA0688), nullptr, nullptr, slcashb_columns},
    {902, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, slcashe_columns},
    {936, fx_on(FxSwitch::UsingDA0525), nullptr, nullptr, slcashw_columns},
    {990, fx_on(FxSwitch::UsingDA0659And0814), nullptr, nullptr, slcashmc_columns},
    {1158, fx_on(FxSwitch::UsingDA0848), nullptr, nullptr, slcashdmc_columns},
};
// bmmem.m (512): file, activation, initialiser, hook, columns
constexpr FxTableDef bmmem_tables[] = {
    {513, fx_on(FxSwitch::UsingDA0526), nullptr, nullptr, bmmemt_columns},
};
// cestaxa.m (525): file, activation, initialiser, hook, columns
constexpr FxTableDef cestaxa_tables[] = {
    {934, fx_on(FxSwitch::UsingDA0525), nullptr, nullptr, cestaxaa_columns},
};
// cewtaxa.m (537): file, activation, initialiser, hook, columns
constexpr FxTableDef cewtaxa_tables[] = {
    {935, fx_on(FxSwitch::UsingDA0525), nullptr, nullptr, cewtaxaa_columns},
};
// sttaked.m (564): file, activation, initialiser, hook, columns
constexpr FxTableDef sttaked_tables[] = {
    {565, fx_on(FxSwitch::StLifoFifoWithDA0545Or0405), fx_init_zeros, nullptr, sttkdsta_columns},
};
// fatemp.m (623): file, activation, initialiser, hook, columns
constexpr FxTableDef fatemp_tables[] = {
    {624, fx_on(FxSwitch::UsingDA0476), nullptr, nullptr, fatempa_columns},
};
// tlhead.m (635): file, activation, initialiser, hook, columns
constexpr FxTableDef tlhead_tables[] = {
    {637, fx_on(FxSwitch::UsingDA0675), nullptr, nullptr, tlheadh_columns},
};
// astock.m (652): file, activation, initialiser, hook, columns
constexpr FxTableDef astock_tables[] = {
    {653, fx_any(FxSwitch::RBInstalled, FxSwitch::UsingDA0476), nullptr, nullptr, astockr_columns},
    {654, fx_on(FxSwitch::LegalPaperIndia), nullptr, nullptr, astockt_columns},
    {883, fx_any(FxSwitch::UsingDA0512, FxSwitch::UsingDA0658), nullptr, nullptr, astxpg_columns},
    {884, fx_on(FxSwitch::UsingDA0483), nullptr, nullptr, astvc_columns},
    {885, fx_on(FxSwitch::UsingDA0481), nullptr, nullptr, astrs_columns},
    {886, fx_on(FxSwitch::UsingDA0476), nullptr, nullptr, astf_columns},
    {887, fx_on(FxSwitch::UsingDA0199), nullptr, nullptr, astvax_columns},
    {888, fx_on(FxSwitch::UsingDA0650), nullptr, nullptr, astsu_columns},
    {660, fx_on(FxSwitch::BMProjectPosting), nullptr, nullptr, astckpr_columns},
    {890, fx_on(FxSwitch::UsingDA0551Alias), nullptr, nullptr, astkar_columns},
    {1091, fx_on(FxSwitch::SysKeyWP_INSTAL), nullptr, nullptr, astkwp_columns},
    {1153, fx_on(FxSwitch::UsingDA0558), nullptr, nullptr, extdef_sales_stock_stockrv_columns},
};
// pycar.m (753): file, activation, initialiser, hook, columns
constexpr FxTableDef pycar_tables[] = {
    {1195, fx_on(FxSwitch::always), fx_init_zeros, nullptr, pycarx_columns},
};
// pytaxni.m (759): file, activation, initialiser, hook, columns
constexpr FxTableDef pytaxni_tables[] = {
    {1160, fx_on(FxSwitch::always), fx_init_zeros, nullptr, pystaxni_columns},
};
// pyglobal.m (764): file, activation, initialiser, hook, columns
constexpr FxTableDef pyglobal_tables[] = {
    {1161, fx_on(FxSwitch::always), fx_init_zeros, nullptr, pyglobx_columns},
    {1204, fx_on(FxSwitch::always), fx_init_zeros, nullptr, pyglobx2_columns},
};
// pypensn.m (769): file, activation, initialiser, hook, columns
constexpr FxTableDef pypensn_tables[] = {
    {1202, fx_on(FxSwitch::always), fx_init_zeros, nullptr, pypensx_columns},
};
// slctxt.m (789): file, activation, initialiser, hook, columns
constexpr FxTableDef slctxt_tables[] = {
    {971, fx_on(FxSwitch::UsingDA0720), nullptr, nullptr, slcxtxt_columns},
};
// slrefd.m (793): file, activation, initialiser, hook, columns
constexpr FxTableDef slrefd_tables[] = {
    {903, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, slrefde_columns},
    {991, fx_on(FxSwitch::UsingDA0659And0814), nullptr, nullptr, slrefdmc_columns},
};
// stprid.m (811): file, activation, initialiser, hook, columns
constexpr FxTableDef stprid_tables[] = {
    {948, fx_on(FxSwitch::UsingDA0654), nullptr, nullptr, stpridpg_columns},
    {1175, fx_on(FxSwitch::UsingDA0930), nullptr, nullptr, stpridps_columns},
};
// stprih.m (812): file, activation, initialiser, hook, columns
constexpr FxTableDef stprih_tables[] = {
    {1173, fx_on(FxSwitch::UsingDA0930), nullptr, nullptr, stprihps_columns},
};
// stprip.m (813): file, activation, initialiser, hook, columns
constexpr FxTableDef stprip_tables[] = {
    {1174, fx_on(FxSwitch::UsingDA0930), nullptr, nullptr, stpripps_columns},
};
// bmwoh.m (837): file, activation, initialiser, hook, columns
constexpr FxTableDef bmwoh_tables[] = {
    {838, fx_on(FxSwitch::BMProjectPosting), nullptr, nullptr, bmwohpr_columns},
    {1038, fx_on(FxSwitch::UsingDA0746And0820), nullptr, nullptr, bmwohso_columns},
};
// wsop.m (840): file, activation, initialiser, hook, columns
constexpr FxTableDef wsop_tables[] = {
    {841, fx_on(FxSwitch::WSProjectPosting), nullptr, nullptr, wsoppr_columns},
};
// scsupp.m (856): file, activation, initialiser, hook, columns
constexpr FxTableDef scsupp_tables[] = {
    {1105, fx_on(FxSwitch::SysKeyWP_INSTAL), nullptr, nullptr, scsupwp_columns},
};
// scaud.m (859) and scaudh.m (880): file, activation, initialiser, hook, columns
constexpr FxTableDef scaud_tables[] = {
    {518, fx_on(FxSwitch::UsingDA0526), nullptr, nullptr, stkaudt_859_columns},
};
// pdrec.m (1003): file, activation, initialiser, hook, columns
constexpr FxTableDef pdrec_tables[] = {
    {1004, fx_on(FxSwitch::always), fx_init_exch_rate_one, nullptr, pdrecc_columns},
};
// pdpay.m (1005): file, activation, initialiser, hook, columns
constexpr FxTableDef pdpay_tables[] = {
    {1006, fx_on(FxSwitch::always), fx_init_exch_rate_one, nullptr, pdpayc_columns},
};
// pdarcre.m (1007): file, activation, initialiser, hook, columns
constexpr FxTableDef pdarcre_tables[] = {
    {1008, fx_on(FxSwitch::always), fx_init_exch_rate_one, nullptr, pdarcrc_columns},
};
// pdarcpa.m (1009): file, activation, initialiser, hook, columns
constexpr FxTableDef pdarcpa_tables[] = {
    {1010, fx_on(FxSwitch::always), fx_init_exch_rate_one, nullptr, pdarcpc_columns},
};

// Base table(s), extension record size, base row size, row-key settings, base key
// function, key field width, extension tables.
constexpr FxDefinition extdef_sales_stock_definitions[] = {
    {{3, -1}, 113, {258}, {}, nullptr, 4, cevat_tables},  // cevat.m
    {{6, -1}, 2, {120}, {}, nullptr, 25, opdtcon_tables},  // opdtcon.m
    {{7, -1}, 101, {204}, {}, nullptr, 22, opserv_tables},  // opserv.m
    {{12, -1}, 2, {120}, {}, nullptr, 34, oplist_tables},  // oplist.m
    {{15, -1}, 39, {669}, {}, nullptr, 4, stkwh_tables},  // stkwh.m
    {{23, -1}, 2, {292}, {}, nullptr, 8, opcomm_tables},  // opcomm.m
    {{46, -1}, 11, {204}, {}, nullptr, 36, opmem_tables},  // opmem.m
    {{59, -1}, 14, {429}, {}, nullptr, 11, ceaddr_tables},  // ceaddr.m
    {{63, -1}, 11, {204}, {}, nullptr, 36, stmem_tables},  // stmem.m
    {{64, 648}, 401, {2459, 1902, FxSizeRule::stock_audit_nt}, {}, nullptr, 12, stkaud_tables},  // stkaud.m and stkaudh.m
    {{65, -1}, 184, {388}, {}, nullptr, 30, stque_tables},  // stque.m
    {{66, -1}, 33, {112}, {}, nullptr, 11, cencur_tables},  // cencur.m
    {{73, -1}, 22, {672}, {}, nullptr, 16, sohead_tables},  // sohead.m
    {{74, -1}, 77, {677}, {}, nullptr, 20, sodet_tables},  // sodet.m
    {{76, -1}, 187, {443}, {}, nullptr, 20, slitem_tables},  // slitem.m
    {{127, -1}, 36, {67}, {}, nullptr, 11, rbihist_tables},  // rbihist.m
    {{149, -1}, 158, {642}, {}, nullptr, 16, famast_tables},  // famast.m
    {{156, -1}, 362, {1376}, {}, nullptr, 30, slinv_tables},  // slinv.m
    {{191, -1}, 58, {74}, {}, nullptr, 4, ceexcod_tables},  // ceexcod.m
    {{224, -1}, 42, {280}, {}, nullptr, 55, cevatrg_tables},  // cevatrg.m
    {{268, -1}, 17, {26}, {}, nullptr, 14, oplttrm_tables},  // oplttrm.m
    {{299, -1}, 170, {113}, {}, nullptr, 11, cecont_tables},  // cecont.m
    {{317, -1}, 20, {150}, {}, nullptr, 12, slinth_tables},  // slinth.m
    {{319, -1}, 142, {330}, {}, nullptr, 36, stkhst_tables},  // stkhst.m
    {{333, -1}, 2, {66}, {}, nullptr, 5, prbh_tables},  // prbh.m
    {{436, -1}, 146, {260}, {}, nullptr, 30, wsroutd_tables},  // wsroutd.m
    {{447, -1}, 62, {674}, {}, nullptr, 12, stkpg_tables},  // stkpg.m
    {{457, -1}, 810, {292}, {}, nullptr, 4, stnlref_tables},  // stnlref.m
    {{463, -1}, 78, {356}, {}, nullptr, 12, wsmc_tables},  // wsmc.m
    {{464, -1}, 56, {346}, {}, nullptr, 12, wsem_tables},  // wsem.m
    {{465, -1}, 78, {274}, {}, nullptr, 12, wswc_tables},  // wswc.m
    {{466, -1}, 56, {268}, {}, nullptr, 12, wssk_tables},  // wssk.m
    {{467, -1}, 146, {620}, {}, nullptr, 16, wswop_tables},  // wswop.m
    {{468, -1}, 88, {412}, {}, nullptr, 16, bmwod_tables},  // bmwod.m
    {{476, -1}, 48, {370}, {}, nullptr, 22, bmmat_tables},  // bmmat.m
    {{482, -1}, 72, {488}, {}, nullptr, 8, sttakeh_tables},  // sttakeh.m
    {{488, -1}, 1000, {1952, 1266, FxSizeRule::sql_layout}, {}, nullptr, 30, slcash_tables},  // slcash.m
    {{512, -1}, 11, {204}, {}, nullptr, 36, bmmem_tables},  // bmmem.m
    {{525, -1}, 28, {71}, {}, nullptr, 11, cestaxa_tables},  // cestaxa.m
    {{537, -1}, 28, {84}, {}, nullptr, 11, cewtaxa_tables},  // cewtaxa.m
    {{564, -1}, 45, {218}, {}, nullptr, 20, sttaked_tables},  // sttaked.m
    {{623, -1}, 116, {500}, {}, nullptr, 10, fatemp_tables},  // fatemp.m
    {{635, -1}, 103, {196}, {}, nullptr, 11, tlhead_tables},  // tlhead.m
    {{652, -1}, 343, {1734}, {}, nullptr, 24, astock_tables},  // astock.m
    {{753, -1}, 18, {18}, {}, nullptr, 9, pycar_tables},  // pycar.m
    {{759, -1}, 146, {146}, {}, nullptr, 14, pytaxni_tables},  // pytaxni.m
    {{764, -1}, 506, {506}, {}, nullptr, 8, pyglobal_tables},  // pyglobal.m
    {{769, -1}, 16, {898}, {}, nullptr, 12, pypensn_tables},  // pypensn.m
    {{789, -1}, 4, {84}, {}, nullptr, 12, slctxt_tables},  // slctxt.m
    {{793, -1}, 1000, {1952, 1266, FxSizeRule::sql_layout}, {}, nullptr, 30, slrefd_tables},  // slrefd.m
    {{811, -1}, 46, {120}, {}, nullptr, 15, stprid_tables},  // stprid.m
    {{812, -1}, 4, {131}, {}, nullptr, 7, stprih_tables},  // stprih.m
    {{813, -1}, 2, {62}, {}, nullptr, 11, stprip_tables},  // stprip.m
    {{837, -1}, 128, {820}, {}, nullptr, 12, bmwoh_tables},  // bmwoh.m
    {{840, -1}, 146, {208}, {}, nullptr, 12, wsop_tables},  // wsop.m
    {{856, -1}, 11, {288}, {}, nullptr, 10, scsupp_tables},  // scsupp.m
    {{859, 880}, 401, {2459, 1902, FxSizeRule::stock_audit_nt}, {}, nullptr, 12, scaud_tables},  // scaud.m and scaudh.m
    {{1003, -1}, 56, {1096}, {}, nullptr, 20, pdrec_tables},  // pdrec.m
    {{1005, -1}, 56, {906}, {}, nullptr, 20, pdpay_tables},  // pdpay.m
    {{1007, -1}, 36, {1096}, {}, nullptr, 20, pdarcre_tables},  // pdarcre.m
    {{1009, -1}, 36, {906}, {}, nullptr, 20, pdarcpa_tables},  // pdarcpa.m
};

}  // namespace

std::span<const FxDefinition> FxDefinitionsSalesStock() { return extdef_sales_stock_definitions; }
