// Extension definitions of the purchasing and ledger tables: the columns of each extension table
// (name, extension record offset, row offset, width, type when not text), then one line per base table.
#include "src/datafile/extensions/extdef.h"
#include "src/datafile/extensions/extension_initialisers.h"

namespace {

// polistv.m (1210) of polist.m (11)
constexpr FxColumnDef polistv_columns[] = {
    {"vatcode", 0, 34, 4},
};
// plsuppg.m (214) of plsupp.m (19)
constexpr FxColumnDef plsuppg_columns[] = {
    {"retention_code", 0, 10, 4},
    {"first_name", 4, 14, 21},
    {"surname", 25, 35, 31},
    {"tax_id_no", 56, 66, 17},
    {"tax_id_no_val", 73, 83, 11},
    {"place_of_birth", 84, 94, 21},
    {"birth_date", 105, 115, 7},
    {"vat_register", 112, 122, 4},
};
// plsuppt.m (226) of plsupp.m (19)
constexpr FxColumnDef plsuppt_columns[] = {
    {"excise_type", 116, 10, 11},
    {"use_type", 127, 21, 11},
    {"tax_reg_no", 138, 32, 21},
};
// plsuppc.m (263) of plsupp.m (19)
constexpr FxColumnDef plsuppc_columns[] = {
    {"bank_country", 159, 10, 4},
    {"control_digit", 163, 14, 3},
    {"forbidden_date", 166, 17, 3},
    {"paydays", 169, 20, 9},
    {"copstat_ind", 178, 29, 2},
};
// plsusf.m (282) of plsupp.m (19)
constexpr FxColumnDef plsusf_columns[] = {
    {"turnover", 180, 10, 8, fx_amount},
    {"number_of_employees", 188, 18, 8, fx_amount},
};
// plsuppa.m (527) of plsupp.m (19)
constexpr FxColumnDef plsuppa_columns[] = {
    {"stax_code", 196, 10, 12},
    {"wtax_code", 208, 22, 12},
};
// plsuppcx.m (560) of plsupp.m (19)
constexpr FxColumnDef plsuppcx_columns[] = {
    {"parent_supplier", 220, 10, 10},
};
// plsuppo.m (577) of plsupp.m (19)
constexpr FxColumnDef plsuppo_columns[] = {
    {"output_format", 230, 10, 11},
};
// plsuppeu.m (921) of plsupp.m (19)
constexpr FxColumnDef plsuppeu_columns[] = {
    {"alt_currcode", 241, 10, 4},
};
// plsuppmc.m (997) of plsupp.m (19)
constexpr FxColumnDef plsuppmc_columns[] = {
    {"pref_payment_curr", 245, 10, 4},
};
// plsuppw.m (1094) of plsupp.m (19)
constexpr FxColumnDef plsuppw_columns[] = {
    {"country", 249, 10, 11},
};
// poservt.m (225) of poserv.m (22)
constexpr FxColumnDef poservt_columns[] = {
    {"use_type", 0, 22, 11},
    {"excise_type", 11, 33, 11},
};
// poservpg.m (499) of poserv.m (22)
constexpr FxColumnDef poservpg_columns[] = {
    {"pgroupd", 22, 22, 12},
    {"pgroupe", 34, 34, 12},
    {"pgroupf", 46, 46, 12},
};
// poservp.m (585) of poserv.m (22)
constexpr FxColumnDef poservp_columns[] = {
    {"sv_exp_rev_code", 58, 22, 22},
};
// pouserx1.m (452) of pouser.m (26)
constexpr FxColumnDef pouserx1_columns[] = {
    {"location", 0, 9, 11},
    {"budget_check", 11, 20, 2},
    {"location_use", 13, 22, 2},
};
// pouserx2.m (556) of pouser.m (26)
constexpr FxColumnDef pouserx2_columns[] = {
    {"allow_contract", 15, 9, 1},
    {"contract_limit", 16, 10, 8, fx_amount},
};
// pousert.m (625) of pouser.m (26)
constexpr FxColumnDef pousert_columns[] = {
    {"rinvtotvaltol", 24, 9, 31},
    {"rinvvaltol", 55, 40, 31},
    {"rinvprtol", 86, 71, 31},
    {"rinvqtytol", 117, 102, 31},
    {"rdelqtytol", 148, 133, 31},
    {"rconcalltol", 179, 164, 31},
};
// pouserchk.m (645) of pouser.m (26)
constexpr FxColumnDef pouserchk_columns[] = {
    {"location_check", 210, 9, 2},
    {"prod_grp_check", 212, 11, 2},
};
// ponlcodg.m (217) of ponlcode.m (27)
constexpr FxColumnDef ponlcodg_columns[] = {
    {"retention_code", 0, 30, 4},
    {"retention_type", 4, 34, 11},
    {"non_recov_vat", 15, 45, 8, fx_amount},
};
// ponlcodrx.m (470) of ponlcode.m (27)
constexpr FxColumnDef ponlcodrx_columns[] = {
    {"recovvat", 23, 30, 8, fx_amount},
};
// ponliv.m (1212) of ponlcode.m (27)
constexpr FxColumnDef ponliv_columns[] = {
    {"entered", 31, 30, 8, fx_amount},
    {"goodsvalue", 39, 38, 8, fx_amount},
    {"vatvalue", 47, 46, 8, fx_amount},
};
// posivax.m (630) of posinf.m (28)
constexpr FxColumnDef posivax_columns[] = {
    {"siplan", 0, 34, 22},
    {"siapproved", 22, 56, 2},
    {"sirating", 24, 58, 36},
    {"sirevision", 60, 94, 12},
    {"sicycle", 72, 106, 8, fx_amount},
    {"sibatch", 80, 114, 8, fx_amount},
    {"sipercent", 88, 122, 8, fx_amount},
    {"sibatpass", 96, 130, 8, fx_amount},
    {"siqtypass", 104, 138, 8, fx_amount},
};
// podetx1.m (471) of podet.m (47)
constexpr FxColumnDef podetx1_columns[] = {
    {"vat_account", 0, 16, 17},
    {"debit_account", 17, 33, 17},
    {"credit_account", 34, 50, 17},
    {"vat_percent", 51, 67, 8, fx_amount},
    {"non_rec_percent", 59, 75, 8, fx_amount},
    {"vat_value", 67, 83, 8, fx_amount},
    {"non_recov_value", 75, 91, 8, fx_amount},
};
// podetpg.m (500) of podet.m (47)
constexpr FxColumnDef podetpg_columns[] = {
    {"analysis_a", 83, 16, 11},
    {"analysis_b", 94, 27, 11},
    {"analysis_c", 105, 38, 11},
    {"analysis_d", 116, 49, 11},
    {"analysis_e", 127, 60, 11},
    {"analysis_f", 138, 71, 11},
    {"delivery_qty_tol", 149, 82, 31},
    {"invoice_price_tol", 180, 113, 31},
    {"invoice_qty_tol", 211, 144, 31},
    {"invoice_value_tol", 242, 175, 31},
};
// poddrw.m (592) of podet.m (47)
constexpr FxColumnDef poddrw_columns[] = {
    {"drawing_number", 273, 16, 22},
    {"revision_number", 295, 38, 12},
};
// poheadx1.m (481) of pohead.m (48)
constexpr FxColumnDef poheadx1_columns[] = {
    {"fax", 0, 12, 31},
};
// pohdct.m (530) of pohead.m (48)
constexpr FxColumnDef pohdct_columns[] = {
    {"contract_no", 31, 12, 11},
    {"del_terms", 42, 23, 11},
    {"rate_source", 53, 34, 1},
};
// pohdrt.m (569) of pohead.m (48)
constexpr FxColumnDef pohdrt_columns[] = {
    {"typenum", 54, 12, 22},
    {"type_description", 76, 34, 42},
};
// poheadeu.m (893) of pohead.m (48)
constexpr FxColumnDef poheadeu_columns[] = {
    {"exrate1", 118, 12, 8, fx_amount},
    {"exrate2", 126, 20, 8, fx_amount},
    {"exop1", 134, 28, 2},
    {"exop2", 136, 30, 2},
};
// poheadc.m (1167) of pohead.m (48)
constexpr FxColumnDef poheadc_columns[] = {
    {"act_comm_year", 138, 12, 3},
    {"act_comm_period", 141, 15, 3},
};
// poinvdg.m (215) of poinvd.m (49)
constexpr FxColumnDef poinvdg_columns[] = {
    {"retention_code", 0, 24, 4},
    {"retention_type", 4, 28, 11},
};
// poinvdt.m (231) of poinvd.m (49)
constexpr FxColumnDef poinvdt_columns[] = {
    {"excise_code", 15, 24, 4},
    {"excise_line", 19, 28, 2},
    {"excise_exempt", 21, 30, 2},
    {"excise_amount", 23, 32, 8, fx_amount},
};
// poinvdx1.m (399) of poinvd.m (49)
constexpr FxColumnDef poinvdx1_columns[] = {
    {"analysis", 31, 24, 33},
};
// poinvdi.m (532) of poinvd.m (49)
constexpr FxColumnDef poinvdi_columns[] = {
    {"more_to_invoice", 64, 24, 2},
};
// poinvfa.m (669) of poinvd.m (49)
constexpr FxColumnDef poinvfa_columns[] = {
    {"fatemp_flag", 66, 24, 2},
    {"fatemp_number", 68, 26, 10},
};
// poinvhg.m (216) of poinvh.m (50)
constexpr FxColumnDef poinvhg_columns[] = {
    {"def_ret_code", 0, 20, 4},
    {"vat_register", 4, 24, 4},
    {"vat_type", 8, 28, 2},
    {"normal_register", 10, 30, 4},
};
// poinvht.m (232) of poinvh.m (50)
constexpr FxColumnDef poinvht_columns[] = {
    {"excise_code", 14, 20, 4},
};
// poinvhc.m (261) of poinvh.m (50)
constexpr FxColumnDef poinvhc_columns[] = {
    {"payment_category", 18, 20, 5},
};
// poinvhx1.m (398) of poinvh.m (50)
constexpr FxColumnDef poinvhx1_columns[] = {
    {"analysis", 23, 20, 33},
};
// poinvhat.m (542) of poinvh.m (50)
constexpr FxColumnDef poinvhat_columns[] = {
    {"stax_code", 56, 20, 12},
    {"stax_amount", 68, 32, 24, fx_amount},
};
// poinvhe.m (918) of poinvh.m (50)
constexpr FxColumnDef poinvhe_columns[] = {
    {"exrate1", 92, 20, 8, fx_amount},
    {"exrate2", 100, 28, 8, fx_amount},
    {"exop1", 108, 36, 2},
    {"exop2", 110, 38, 2},
};
// poinvhas.m (938) of poinvh.m (50)
constexpr FxColumnDef poinvhas_columns[] = {
    {"stax_amountf", 112, 20, 24, fx_amount},
};
// poreqlp.m (255) of poreq.m (70)
constexpr FxColumnDef poreqlp_columns[] = {
    {"ipi_tax_code", 0, 11, 4},
    {"icms_tax_code", 4, 15, 4},
    {"delivery_state", 8, 19, 3},
    {"ipi_on_icms", 11, 22, 2},
    {"use_code", 13, 24, 3},
    {"orig_transit_code", 16, 27, 2},
    {"transit_code", 18, 29, 2},
    {"comments", 20, 31, 31},
};
// poreqad.m (413) of poreq.m (70)
constexpr FxColumnDef poreqad_columns[] = {
    {"del_addr_code", 51, 11, 11},
};
// poreqx1.m (451) of poreq.m (70)
constexpr FxColumnDef poreqx1_columns[] = {
    {"consolidated", 62, 11, 2},
    {"location", 64, 13, 11},
};
// poreqx.m (568) of poreq.m (70)
constexpr FxColumnDef poreqx_columns[] = {
    {"typenum", 75, 11, 22},
    {"type_description", 97, 33, 42},
};
// poreqe.m (906) of poreq.m (70)
constexpr FxColumnDef poreqe_columns[] = {
    {"exrate1", 139, 11, 8, fx_amount},
    {"exrate2", 147, 19, 8, fx_amount},
    {"exop1", 155, 27, 2},
    {"exop2", 157, 29, 2},
};
// poreqad2.m (1071) of poreq.m (70)
constexpr FxColumnDef poreqad2_columns[] = {
    {"del_addr_source", 159, 11, 2},
    {"del_addr_name", 161, 13, 34},
    {"del_addr_line[0]", 195, 47, 34},
    {"del_addr_line[1]", 229, 81, 34},
    {"del_addr_line[2]", 263, 115, 34},
    {"del_addr_line[3]", 297, 149, 34},
    {"del_addr_line[4]", 331, 183, 34},
};
// poreqc.m (1166) of poreq.m (70)
constexpr FxColumnDef poreqc_columns[] = {
    {"act_comm_year", 365, 11, 3},
    {"act_comm_period", 368, 14, 3},
};
// cbbatchg.m (201) of cbbatch.m (200)
constexpr FxColumnDef cbbatchg_columns[] = {
    {"vat_register", 0, 34, 4},
    {"non_recov_vat", 4, 38, 80, fx_amount},
    {"base_vat_amount", 84, 118, 80, fx_amount},
};
// cbbatchp.m (487) of cbbatch.m (200)
constexpr FxColumnDef cbbatchp_columns[] = {
    {"receipt_type", 164, 34, 11},
};
// cbbatche.m (912) of cbbatch.m (200)
constexpr FxColumnDef cbbatche_columns[] = {
    {"exrate1", 175, 34, 8, fx_amount},
    {"exrate2", 183, 42, 8, fx_amount},
    {"exop1", 191, 50, 2},
    {"exop2", 193, 52, 2},
};
// cbbatchiv.m (1187) of cbbatch.m (200)
constexpr FxColumnDef cbbatchiv_columns[] = {
    {"entered", 195, 34, 80, fx_amount},
    {"goodsvalue", 275, 114, 80, fx_amount},
    {"vatvalue", 355, 194, 80, fx_amount},
};
// nljrng.m (206) of nljrn.m (205)
constexpr FxColumnDef nljrng_columns[] = {
    {"vat_register", 0, 16, 4},
};
// nljrnie.m (424) of nljrn.m (205)
constexpr FxColumnDef nljrnie_columns[] = {
    {"ie_status", 4, 16, 2},
    {"short_name", 6, 18, 4},
    {"orig_target_co", 10, 22, 4},
    {"orig_source_co", 14, 26, 4},
    {"iec_co", 18, 30, 4},
    {"mapping_co", 22, 34, 4},
    {"account_type", 26, 38, 4},
    {"iec_short_name", 30, 42, 4},
    {"period_map", 34, 46, 3},
    {"account_map", 37, 49, 5},
    {"source_journal", 42, 54, 11},
    {"original_journal", 53, 65, 11},
    {"orig_trans_seqno", 64, 76, 11},
    {"to_trans_seqno", 75, 87, 11},
    {"from_trans_seqno", 86, 98, 11},
    {"ie_indicator", 97, 109, 62},
    {"src_create_per", 159, 171, 3},
    {"src_post_per", 162, 174, 3},
    {"approval_ind", 165, 177, 2},
    {"approval_days", 167, 179, 4, fx_number},
    {"approver", 171, 183, 11},
};
// nljrnauth.m (575) of nljrn.m (205)
constexpr FxColumnDef nljrnauth_columns[] = {
    {"authoriser", 182, 16, 9},
    {"authoriser_name", 191, 25, 31},
    {"creator", 222, 56, 9},
    {"creator_name", 231, 65, 31},
    {"modifier", 262, 96, 9},
    {"modifier_name", 271, 105, 31},
    {"authorised_by", 302, 136, 9},
    {"authorised_name", 311, 145, 31},
    {"poster", 342, 176, 9},
    {"poster_name", 351, 185, 31},
    {"create_date", 382, 216, 9},
    {"modify_date", 391, 225, 9},
    {"auth_date", 400, 234, 9},
    {"post_date", 409, 243, 9},
    {"error_flag", 418, 252, 62},
    {"def_post_code", 480, 314, 17},
    {"def_expense", 497, 331, 21},
    {"def_project", 518, 352, 21},
    {"def_target_project", 539, 373, 21},
    {"target_project", 560, 394, 651},
    {"expense_map", 1211, 1045, 5},
    {"target_tsn", 1216, 1050, 4, fx_number},
};
// nljrne.m (896) of nljrn.m (205)
constexpr FxColumnDef nljrne_columns[] = {
    {"txn_rate1", 1220, 16, 248, fx_amount},
    {"txn_rate2", 1468, 264, 248, fx_amount},
    {"txn_op1", 1716, 512, 62},
    {"txn_op2", 1778, 574, 62},
    {"rep_rate1", 1840, 636, 248, fx_amount},
    {"rep_rate2", 2088, 884, 248, fx_amount},
    {"rep_op1", 2336, 1132, 62},
    {"rep_op2", 2398, 1194, 62},
};
// nljrngv.m (1178) of nljrn.m (205)
constexpr FxColumnDef nljrngv_columns[] = {
    {"gorv", 2460, 16, 62},
};
// plinvg.m (209) of plinv.m (208)
constexpr FxColumnDef plinvg_columns[] = {
    {"default_ret_code", 0, 30, 4},
    {"retention_type", 4, 34, 110},
    {"retention_code", 114, 144, 40},
    {"vat_register", 154, 184, 4},
    {"normal_register", 158, 188, 4},
    {"vat_type", 162, 192, 2},
    {"non_rec_vat_trans", 164, 194, 80, fx_amount},
    {"non_rec_vat_loc", 244, 274, 80, fx_amount},
    {"ret_amt_calculated", 324, 354, 8, fx_amount},
};
// plpifax.m (469) of plinv.m (208)
constexpr FxColumnDef plpifax_columns[] = {
    {"det_fa_flag", 332, 30, 20},
    {"det_fa_tempno", 352, 50, 100},
};
// plinvc.m (589) of plinv.m (208)
constexpr FxColumnDef plinvc_columns[] = {
    {"payment_category", 452, 30, 5},
};
// plinva.m (541) of plinv.m (208)
constexpr FxColumnDef plinva_columns[] = {
    {"stax_code", 457, 30, 40},
};
// plinve.m (899) of plinv.m (208)
constexpr FxColumnDef plinve_columns[] = {
    {"exrate1", 497, 30, 8, fx_amount},
    {"exrate2", 505, 38, 8, fx_amount},
    {"exop1", 513, 46, 2},
    {"exop2", 515, 48, 2},
};
// plinviv.m (1188) of plinv.m (208)
constexpr FxColumnDef plinviv_columns[] = {
    {"entered", 517, 30, 80, fx_amount},
    {"goodsvalue", 597, 110, 80, fx_amount},
    {"vatvalue", 677, 190, 80, fx_amount},
};
// plitemg.m (211) of plitem.m (210)
constexpr FxColumnDef plitemg_columns[] = {
    {"vat_register", 0, 20, 4},
    {"vat_type", 4, 24, 2},
    {"vat_protocol", 6, 26, 11},
};
// plitemc.m (264) of plitem.m (210)
constexpr FxColumnDef plitemc_columns[] = {
    {"payment_category", 17, 20, 5},
    {"payment_type", 22, 25, 5},
};
// plitemp.m (567) of plitem.m (210)
constexpr FxColumnDef plitemp_columns[] = {
    {"payment_list", 27, 20, 3},
};
// pliteme.m (901) of plitem.m (210)
constexpr FxColumnDef pliteme_columns[] = {
    {"exrate1", 30, 20, 8, fx_amount},
    {"exrate2", 38, 28, 8, fx_amount},
    {"exop1", 46, 36, 2},
    {"exop2", 48, 38, 2},
};
// plitemmc.m (995) of plitem.m (210)
constexpr FxColumnDef plitemmc_columns[] = {
    {"mc_extension", 50, 20, 2},
    {"trn_currency", 52, 22, 4},
    {"bank_code", 56, 26, 4},
    {"bank_account", 60, 30, 17},
    {"bank_currency", 77, 47, 4},
    {"bank_amount", 81, 51, 8, fx_amount},
    {"trn_uamount", 97, 67, 8, fx_amount},
    {"trn_amount", 89, 59, 8, fx_amount},
    {"trn_discount", 105, 75, 8, fx_amount},
    {"trn_discval", 113, 83, 24, fx_amount},
    {"trn_retention", 137, 107, 8, fx_amount},
    {"trn_acc_fixedrate", 145, 115, 2},
    {"trn_base_fixedrate", 147, 117, 2},
};
// plreghsg.m (213) of plreghst.m (212)
constexpr FxColumnDef plreghsg_columns[] = {
    {"default_ret_code", 0, 30, 4},
    {"retention_type", 4, 34, 110},
    {"retention_code", 114, 144, 40},
    {"vat_register", 154, 184, 4},
    {"normal_register", 158, 188, 4},
    {"vat_type", 162, 192, 2},
    {"non_rec_vat_trans", 164, 194, 80, fx_amount},
    {"non_rec_vat_loc", 244, 274, 80, fx_amount},
    {"ret_amt_calculated", 324, 354, 8, fx_amount},
};
// plreghse.m (900) of plreghst.m (212)
constexpr FxColumnDef plreghse_columns[] = {
    {"exrate1", 497, 30, 8, fx_amount},
    {"exrate2", 505, 38, 8, fx_amount},
    {"exop1", 513, 46, 2},
    {"exop2", 515, 48, 2},
};
// cbtrnac.m (230) of cbtran.m (229)
constexpr FxColumnDef cbtrnac_columns[] = {
    {"account_name", 0, 24, 33},
};
// cbtrpt.m (486) of cbtran.m (229)
constexpr FxColumnDef cbtrpt_columns[] = {
    {"receipt_type", 33, 24, 11},
};
// cbtranmc.m (988) of cbtran.m (229)
constexpr FxColumnDef cbtranmc_columns[] = {
    {"trn_mc_extension", 44, 24, 2},
    {"trn_currency", 46, 26, 4},
    {"trn_amount", 50, 30, 8, fx_amount},
    {"stat_mc_extension", 58, 38, 2},
    {"stat_trn_currency", 60, 40, 4},
    {"stat_trn_amount", 64, 44, 8, fx_amount},
};
// cbbanke.m (234) of cbbank.m (233)
constexpr FxColumnDef cbbanke_columns[] = {
    {"presented_acc", 0, 18, 18},
};
// cbbankc.m (272) of cbbank.m (233)
constexpr FxColumnDef cbbankc_columns[] = {
    {"bank_country", 18, 18, 4},
    {"branch_code", 22, 22, 9},
    {"dishon_code", 31, 31, 17},
    {"honoured_code", 48, 48, 17},
    {"loan_code", 65, 65, 17},
    {"discount_code", 82, 82, 17},
    {"loan_limit", 99, 99, 8, fx_amount},
    {"agreement_ref", 107, 107, 16},
    {"agreement_date", 123, 123, 9},
    {"amount_avail", 132, 132, 8, fx_amount},
    {"interest", 140, 140, 3},
    {"interest_amount", 143, 143, 8, fx_amount},
    {"charge", 151, 151, 3},
    {"charge_amount", 154, 154, 8, fx_amount},
    {"interest_code", 162, 162, 17},
    {"charge_code", 179, 179, 17},
    {"control_digit", 196, 196, 3},
};
// nltrane.m (897) of nltran.m (242)
constexpr FxColumnDef nltrane_columns[] = {
    {"txn_rate1", 0, 41, 8, fx_amount},
    {"txn_rate2", 8, 49, 8, fx_amount},
    {"txn_op1", 16, 57, 2},
    {"txn_op2", 18, 59, 2},
    {"rep_rate1", 20, 61, 8, fx_amount},
    {"rep_rate2", 28, 69, 8, fx_amount},
    {"rep_op1", 36, 77, 2},
    {"rep_op2", 38, 79, 2},
};
// nltrnvp.m (1028) of nltran.m (242)
constexpr FxColumnDef nltrnvp_columns[] = {
    {"second_ref", 40, 41, 11},
    {"account", 51, 52, 9},
};
// nlprx.m (628) of nlmast.m (244)
constexpr FxColumnDef nlprx_columns[] = {
    {"post_type", 0, 18, 2},
};
// poreqdlp.m (257) of poreqd.m (256)
constexpr FxColumnDef poreqdlp_columns[] = {
    {"icms_line", 0, 15, 2},
    {"icms_tax_type", 2, 17, 2},
    {"ipi_tax_type", 4, 19, 2},
    {"nom_of_merchandise", 6, 21, 36},
    {"ipi_amount", 42, 57, 8, fx_amount},
    {"icms_amount", 50, 65, 8, fx_amount},
    {"icms_discount", 58, 73, 8, fx_amount},
    {"ipi_tax_rate", 66, 81, 8, fx_amount},
    {"icms_tax_rate", 74, 89, 8, fx_amount},
    {"icms_disc_rate", 82, 97, 8, fx_amount},
    {"old_line_value", 90, 105, 8, fx_amount},
    {"old_price", 98, 113, 8, fx_amount},
    {"old_warehouse", 106, 121, 3},
    {"old_product", 109, 124, 21},
    {"line_discount", 130, 145, 8, fx_amount},
    {"use_code", 138, 153, 3},
};
// poreqdx1.m (472) of poreqd.m (256)
constexpr FxColumnDef poreqdx1_columns[] = {
    {"vat_account", 141, 15, 17},
    {"debit_account", 158, 32, 17},
    {"credit_account", 175, 49, 17},
    {"vat_percent", 192, 66, 8, fx_amount},
    {"non_rec_percent", 200, 74, 8, fx_amount},
    {"vat_value", 208, 82, 8, fx_amount},
    {"non_recov_value", 216, 90, 8, fx_amount},
};
// poreqdpg.m (501) of poreqd.m (256)
constexpr FxColumnDef poreqdpg_columns[] = {
    {"product_group_a", 224, 15, 11},
    {"product_group_b", 235, 26, 11},
    {"product_group_c", 246, 37, 11},
    {"product_group_d", 257, 48, 11},
    {"product_group_e", 268, 59, 11},
    {"product_group_f", 279, 70, 11},
};
// poreqdiv.m (1211) of poreqd.m (256)
constexpr FxColumnDef poreqdiv_columns[] = {
    {"vat_code", 290, 15, 4},
    {"vat_inc", 294, 19, 2},
};
// cmlettc.m (412) of cmletts.m (271)
constexpr FxColumnDef cmlettc_columns[] = {
    {"bankcode", 0, 12, 11},
    {"pay_type", 11, 23, 5},
    {"charge_code", 16, 28, 3},
    {"payment_category", 19, 31, 6},
    {"net_amount", 25, 37, 8, fx_amount},
};
// cmlette.m (952) of cmletts.m (271)
constexpr FxColumnDef cmlette_columns[] = {
    {"exrate1", 33, 12, 8, fx_amount},
    {"exrate2", 41, 20, 8, fx_amount},
    {"exop1", 49, 28, 2},
    {"exop2", 51, 30, 2},
};
// cmptypex.m (1018) of cmpaytyp.m (275)
constexpr FxColumnDef cmptypex_columns[] = {
    {"ledger", 0, 5, 2},
    {"risk_days", 2, 7, 4, fx_number},
    {"cmclose", 6, 11, 2},
    {"one_to_one", 8, 13, 2},
    {"allow_override", 10, 15, 2},
};
// cmptypex2.m (1208) of cmpaytyp.m (275)
constexpr FxColumnDef cmptypex2_columns[] = {
    {"payment_group", 12, 5, 2},
    {"group_default", 14, 7, 2},
};
// nlxdifx.m (302) of nlexdiff.m (301)
constexpr FxColumnDef nlxdifx_columns[] = {
    {"ex_diff_gains_pl", 0, 38, 17},
    {"ex_diff_losses_pl", 17, 55, 17},
    {"ex_diff_gains_bs", 34, 72, 17},
    {"ex_diff_losses_bs", 51, 89, 17},
    {"ex_diff_desc_gpl", 68, 106, 31},
    {"ex_diff_desc_lpl", 99, 137, 31},
    {"ex_diff_desc_gbs", 130, 168, 31},
    {"ex_diff_desc_lbs", 161, 199, 31},
};
// rltshx.m (1111) of rlth.m (327)
constexpr FxColumnDef rltshx_columns[] = {
    {"effective_date", 0, 11, 10},
};
// rltax.m (1110) of rlta.m (368)
constexpr FxColumnDef rltax_columns[] = {
    {"effective_date", 0, 116, 10},
};
// cbtrnhmc.m (989) of cbtranh.m (406)
constexpr FxColumnDef cbtrnhmc_columns[] = {
    {"trn_mc_extension", 0, 26, 2},
    {"trn_currency", 2, 28, 4},
    {"trn_amount", 6, 32, 8, fx_amount},
    {"stat_mc_extension", 14, 40, 2},
    {"stat_trn_currency", 16, 42, 4},
    {"stat_trn_amount", 20, 46, 8, fx_amount},
};
// plcasha.m (543) of plcash.m (409)
constexpr FxColumnDef plcasha_columns[] = {
    {"wtax_doc_ref", 0, 30, 36},
    {"wtax_code", 36, 66, 12},
    {"wtax_amount", 48, 78, 24, fx_amount},
};
// plcashe.m (898) of plcash.m (409)
constexpr FxColumnDef plcashe_columns[] = {
    {"exrate1", 120, 30, 8, fx_amount},
    {"exrate2", 128, 38, 8, fx_amount},
    {"exop1", 136, 46, 2},
    {"exop2", 138, 48, 2},
};
// plcashw.m (937) of plcash.m (409)
constexpr FxColumnDef plcashw_columns[] = {
    {"wtax_amountf", 72, 30, 24, fx_amount},
    {"wtax_exch", 96, 54, 24, fx_amount},
};
// plcashmc.m (994) of plcash.m (409)
constexpr FxColumnDef plcashmc_columns[] = {
    {"trn_currency", 140, 30, 4},
    {"trn_amount", 144, 34, 8, fx_amount},
    {"trn_alloc", 152, 42, 8, fx_amount},
    {"trn_unalloc", 160, 50, 8, fx_amount},
    {"trn_discount", 168, 58, 8, fx_amount},
    {"trn_write_off", 176, 66, 8, fx_amount},
    {"trn_withhold_tax", 184, 74, 24, fx_amount},
    {"acc_alloc", 208, 98, 8, fx_amount},
    {"acc_write_off", 216, 106, 8, fx_amount},
    {"alloc_currency", 224, 114, 4},
    {"alloc_trn", 228, 118, 248, fx_amount},
    {"alloc_orig", 476, 366, 248, fx_amount},
    {"item_currency", 724, 614, 124},
    {"trn_acc_rate1", 848, 738, 8, fx_amount},
    {"trn_acc_rate2", 856, 746, 8, fx_amount},
    {"trn_acc_op1", 864, 754, 2},
    {"trn_acc_op2", 866, 756, 2},
    {"bank_account", 868, 758, 17},
    {"bank_currency", 885, 775, 4},
    {"bank_amount", 889, 779, 8, fx_amount},
    {"calc_bank_amount", 897, 787, 2},
    {"trn_bank_rate1", 899, 789, 8, fx_amount},
    {"trn_bank_rate2", 907, 797, 8, fx_amount},
    {"trn_bank_op1", 915, 805, 2},
    {"trn_bank_op2", 917, 807, 2},
};
// poschad.m (415) of posched.m (414)
constexpr FxColumnDef poschad_columns[] = {
    {"del_addr_code", 0, 11, 11},
};
// poschx1.m (454) of posched.m (414)
constexpr FxColumnDef poschx1_columns[] = {
    {"consolidated", 11, 11, 2},
    {"location", 13, 13, 11},
};
// poschdc.m (552) of posched.m (414)
constexpr FxColumnDef poschdc_columns[] = {
    {"payment_terms", 24, 11, 5},
    {"delivery_terms", 29, 16, 11},
    {"cross_references", 40, 27, 55},
    {"complete", 95, 82, 1},
    {"suspended_reason", 96, 83, 11},
    {"print_status", 107, 94, 1},
    {"last_activity_date", 108, 95, 4, fx_number},
    {"contract_rate", 112, 99, 8, fx_amount},
};
// poschede.m (907) of posched.m (414)
constexpr FxColumnDef poschede_columns[] = {
    {"exrate1", 120, 11, 8, fx_amount},
    {"exrate2", 128, 19, 8, fx_amount},
    {"exop1", 136, 27, 2},
    {"exop2", 138, 29, 2},
};
// poschad2.m (1072) of posched.m (414)
constexpr FxColumnDef poschad2_columns[] = {
    {"del_addr_source", 140, 11, 2},
    {"del_addr_name", 142, 13, 34},
    {"del_addr_line[0]", 176, 47, 34},
    {"del_addr_line[1]", 210, 81, 34},
    {"del_addr_line[2]", 244, 115, 34},
    {"del_addr_line[3]", 278, 149, 34},
    {"del_addr_line[4]", 312, 183, 34},
};
// iecodetx1.m (588) of iecodet.m (421)
constexpr FxColumnDef iecodetx1_columns[] = {
    {"analysis", 0, 4, 410},
};
// povhste.m (919) of povhst.m (459)
constexpr FxColumnDef povhste_columns[] = {
    {"plan_rate1", 0, 19, 8, fx_amount},
    {"plan_rate2", 8, 27, 8, fx_amount},
    {"plan_op1", 16, 35, 2},
    {"plan_op2", 18, 37, 2},
    {"order_rate1", 20, 39, 8, fx_amount},
    {"order_rate2", 28, 47, 8, fx_amount},
    {"order_op1", 36, 55, 2},
    {"order_op2", 38, 57, 2},
    {"receipt_rate1", 40, 59, 8, fx_amount},
    {"receipt_rate2", 48, 67, 8, fx_amount},
    {"receipt_op1", 56, 75, 2},
    {"receipt_op2", 58, 77, 2},
    {"invoice_rate1", 60, 79, 8, fx_amount},
    {"invoice_rate2", 68, 87, 8, fx_amount},
    {"invoice_op1", 76, 95, 2},
    {"invoice_op2", 78, 97, 2},
};
// porcdnq.m (515) of porecp2.m (514)
constexpr FxColumnDef porcdnq_columns[] = {
    {"delivery_note_qty", 0, 13, 8, fx_amount},
    {"rctime", 8, 21, 11},
};
// porecaux.m (602) of porecp2.m (514)
constexpr FxColumnDef porecaux_columns[] = {
    {"supp_ret_no", 29, 23, 21},
    {"deb_due_date", 19, 13, 10},
};
// padmmi.m (545) of poadmat.m (549)
constexpr FxColumnDef padmmi_columns[] = {
    {"custom_ind", 0, 7, 20},
};
// porcmmi.m (546) of porcdet.m (550)
constexpr FxColumnDef porcmmi_columns[] = {
    {"custom_ind", 0, 20, 20},
};
// porcdtx.m (605) of porcdet.m (550)
constexpr FxColumnDef porcdtx_columns[] = {
    {"supp_ret_no", 20, 20, 21},
    {"deb_due_date", 41, 41, 10},
};
// pordetsx.m (914) of porcdet.m (550)
constexpr FxColumnDef pordetsx_columns[] = {
    {"status", 51, 20, 2},
};
// porcdete.m (942) of porcdet.m (550)
constexpr FxColumnDef porcdete_columns[] = {
    {"exrate1", 53, 20, 80, fx_amount},
    {"exrate2", 133, 100, 80, fx_amount},
    {"exop1", 213, 180, 20},
    {"exop2", 233, 200, 20},
};
// poschddc.m (554) of poschedd.m (553)
constexpr FxColumnDef poschddc_columns[] = {
    {"line_start_date", 0, 21, 4, fx_number},
    {"line_end_date", 4, 25, 4, fx_number},
    {"contract_call_off_tol", 8, 29, 31},
    {"delivery_qty_tol", 39, 60, 31},
    {"invoice_price_tol", 70, 91, 31},
    {"invoice_quantity_tol", 101, 122, 31},
    {"invoice_value_tol", 132, 153, 31},
    {"suspended", 163, 184, 1},
    {"complete", 164, 185, 1},
    {"status_reason", 165, 186, 11},
    {"description", 176, 197, 41},
};
// plpyaumc.m (999) of plpyaud.m (566)
constexpr FxColumnDef plpyaumc_columns[] = {
    {"payment_currency", 0, 3, 4},
    {"list_created", 4, 7, 9},
};
// cmplltr.m (580) of cmpllet.m (579)
constexpr FxColumnDef cmplltr_columns[] = {
    {"supplier_ref", 0, 7, 21},
};
// cmpllete.m (950) of cmpllet.m (579)
constexpr FxColumnDef cmpllete_columns[] = {
    {"exrate1", 21, 7, 8, fx_amount},
    {"exrate2", 29, 15, 8, fx_amount},
    {"exop1", 37, 23, 2},
    {"exop2", 39, 25, 2},
};
// porecsux.m (604) of porcsup.m (603)
constexpr FxColumnDef porecsux_columns[] = {
    {"supp_ret_no", 0, 24, 21},
    {"deb_due_date", 21, 45, 10},
};
// pobhrefp.m (1207) of pobhref.m (642)
constexpr FxColumnDef pobhrefp_columns[] = {
    {"year_period", 0, 7, 6},
};
// nlcohise.m (908) of nlcohis.m (725)
constexpr FxColumnDef nlcohise_columns[] = {
    {"exrate1", 0, 44, 8, fx_amount},
    {"exrate2", 8, 52, 8, fx_amount},
    {"exop1", 16, 60, 2},
    {"exop2", 18, 62, 2},
};
// nlrdefc.m (917) of nlrdefh1.m (729)
constexpr FxColumnDef nlrdefc_729_columns[] = {
    {"currency_code", 0, 12, 128},
    {"currency_type", 128, 140, 128},
    {"currency_year", 256, 268, 128},
    {"currency_period", 384, 396, 128},
    {"currency_date", 512, 524, 320},
};
// podbdete.m (920) of podbdet.m (735)
constexpr FxColumnDef podbdete_columns[] = {
    {"exrate1", 0, 26, 8, fx_amount},
    {"exrate2", 8, 34, 8, fx_amount},
    {"exop1", 16, 42, 2},
    {"exop2", 18, 44, 2},
};
// porche.m (940) of porchd.m (741)
constexpr FxColumnDef porche_columns[] = {
    {"exrate1", 0, 6, 80, fx_amount},
    {"exrate2", 80, 86, 80, fx_amount},
    {"exop1", 160, 166, 20},
    {"exop2", 180, 186, 20},
};
// porchste.m (941) of porchst.m (742)
constexpr FxColumnDef porchste_columns[] = {
    {"exrate1", 0, 6, 80, fx_amount},
    {"exrate2", 80, 86, 80, fx_amount},
    {"exop1", 160, 166, 20},
    {"exop2", 180, 186, 20},
};
// poresvdp.m (983) of poresvd.m (743)
constexpr FxColumnDef poresvdp_columns[] = {
    {"proj_code", 0, 18, 22},
    {"exprev_code", 22, 40, 22},
    {"inv_no", 44, 62, 22},
    {"comment", 66, 84, 32},
    {"ord_date", 98, 116, 10},
};
// nlrdefc.m (917) of nlrdefh.m (916)
constexpr FxColumnDef nlrdefc_916_columns[] = {
    {"currency_code", 0, 12, 128},
    {"currency_type", 128, 140, 128},
    {"currency_year", 256, 268, 128},
    {"currency_period", 384, 396, 128},
    {"currency_date", 512, 524, 320},
};
// nlcohsgx.m (985) of nlcohisg.m (981)
constexpr FxColumnDef nlcohsgx_columns[] = {
    {"exrate1", 0, 44, 8, fx_amount},
    {"exrate2", 8, 52, 8, fx_amount},
    {"exop1", 16, 60, 2},
    {"exop2", 18, 62, 2},
};

// polist.m (11): file, activation, initialiser, hook, columns
constexpr FxTableDef polist_tables[] = {
    {1210, fx_on(FxSwitch::UsingDA0940), nullptr, nullptr, polistv_columns},
};
// plsupp.m (19): file, activation, initialiser, hook, columns
constexpr FxTableDef plsupp_tables[] = {
    {214, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, plsuppg_columns},
    {226, fx_on(FxSwitch::LegalPaperIndia), nullptr, nullptr, plsuppt_columns},
    {263, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, plsuppc_columns},
    {282, fx_on(FxSwitch::UsingDA0236), nullptr, nullptr, plsusf_columns},
    {527, fx_on(FxSwitch::UsingDA0460), nullptr, nullptr, plsuppa_columns},
    {560, fx_on(FxSwitch::UsingDA0534Alias), nullptr, nullptr, plsuppcx_columns},
    {577, fx_on(FxSwitch::LocalBankFormat), nullptr, nullptr, plsuppo_columns},
    {921, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, plsuppeu_columns},
    {997, fx_on(FxSwitch::UsingDA0659And0813), nullptr, nullptr, plsuppmc_columns},
    {1094, fx_on(FxSwitch::SysKeyWP_INSTAL), nullptr, nullptr, plsuppw_columns},
};
// poserv.m (22): file, activation, initialiser, hook, columns
constexpr FxTableDef poserv_tables[] = {
    {225, fx_on(FxSwitch::LegalPaperIndia), nullptr, nullptr, poservt_columns},
    {499, fx_on(FxSwitch::UsingDA0512), fx_init_poservpg, nullptr, poservpg_columns},
    {585, fx_on(FxSwitch::UsingDA0588), nullptr, nullptr, poservp_columns},
};
// pouser.m (26): file, activation, initialiser, hook, columns
constexpr FxTableDef pouser_tables[] = {
    {452, fx_on(FxSwitch::UsingDA0361), nullptr, nullptr, pouserx1_columns},
    {556, fx_on(FxSwitch::UsingDA0534Alias), fx_init_zeros, nullptr, pouserx2_columns},
    {625, fx_on(FxSwitch::UsingDA0616), fx_init_zeros, nullptr, pousert_columns},
    {645, fx_on(FxSwitch::UsingDA0432), nullptr, nullptr, pouserchk_columns},
};
// ponlcode.m (27): file, activation, initialiser, hook, columns
constexpr FxTableDef ponlcode_tables[] = {
    {217, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, ponlcodg_columns},
    {470, fx_on(FxSwitch::UsingDA0370And0361), nullptr, nullptr, ponlcodrx_columns},
    {1212, fx_on(FxSwitch::UsingDA0940), nullptr, nullptr, ponliv_columns},
};
// posinf.m (28): file, activation, initialiser, hook, columns
constexpr FxTableDef posinf_tables[] = {
    {630, fx_on(FxSwitch::UsingDA0199), nullptr, nullptr, posivax_columns},
};
// podet.m (47): file, activation, initialiser, hook, columns
constexpr FxTableDef podet_tables[] = {
    {471, fx_on(FxSwitch::UsingDA0370And0361), nullptr, nullptr, podetx1_columns},
    {500, fx_any(FxSwitch::UsingDA0512, FxSwitch::UsingDA0533), fx_init_zeros, nullptr, podetpg_columns},
    {592, fx_on(FxSwitch::ProjectDA0596), nullptr, nullptr, poddrw_columns},
};
// pohead.m (48): file, activation, initialiser, hook, columns
constexpr FxTableDef pohead_tables[] = {
    {481, fx_on(FxSwitch::UsingDA0537), nullptr, nullptr, poheadx1_columns},
    {530, fx_any(FxSwitch::UsingDA0533, FxSwitch::UsingDA0534), nullptr, nullptr, pohdct_columns},
    {569, fx_on(FxSwitch::UsingDA0569), nullptr, nullptr, pohdrt_columns},
    {893, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, poheadeu_columns},
    {1167, fx_on(FxSwitch::UsingDA0585), nullptr, nullptr, poheadc_columns},
};
// poinvd.m (49): file, activation, initialiser, hook, columns
constexpr FxTableDef poinvd_tables[] = {
    {215, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, poinvdg_columns},
    {231, fx_on(FxSwitch::LegalPaperIndia), nullptr, nullptr, poinvdt_columns},
    {399, fx_on(FxSwitch::PLABCAnalysis), nullptr, nullptr, poinvdx1_columns},
    {532, fx_on(FxSwitch::UsingDA0533), fx_init_zeros, nullptr, poinvdi_columns},
    {669, fx_on(FxSwitch::UsingDA0617), nullptr, nullptr, poinvfa_columns},
};
// poinvh.m (50): file, activation, initialiser, hook, columns
constexpr FxTableDef poinvh_tables[] = {
    {216, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, poinvhg_columns},
    {232, fx_on(FxSwitch::LegalPaperIndia), nullptr, nullptr, poinvht_columns},
    {261, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, poinvhc_columns},
    {398, fx_on(FxSwitch::PLABCAnalysis), nullptr, nullptr, poinvhx1_columns},
    {542, fx_on(FxSwitch::UsingDA0460), nullptr, nullptr, poinvhat_columns},
    {918, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, poinvhe_columns},
    {938, fx_on(FxSwitch::UsingDA0525), nullptr, nullptr, poinvhas_columns},
};
// poreq.m (70): file, activation, initialiser, hook, columns
constexpr FxTableDef poreq_tables[] = {
    {255, fx_on(FxSwitch::LegalPaperMode), nullptr, nullptr, poreqlp_columns},
    {413, fx_on(FxSwitch::UsingDA0238), nullptr, nullptr, poreqad_columns},
    {451, fx_any(FxSwitch::UsingDA0361, FxSwitch::UsingDA0682), nullptr, nullptr, poreqx1_columns},
    {568, fx_on(FxSwitch::UsingDA0569), nullptr, nullptr, poreqx_columns},
    {906, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, poreqe_columns},
    {1071, fx_on(FxSwitch::UsingDA0769), nullptr, nullptr, poreqad2_columns},
    {1166, fx_on(FxSwitch::UsingDA0585), nullptr, nullptr, poreqc_columns},
};
// cbbatch.m (200): file, activation, initialiser, hook, columns
constexpr FxTableDef cbbatch_tables[] = {
    {201, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, cbbatchg_columns},
    {487, fx_on(FxSwitch::UsingDA0235), nullptr, nullptr, cbbatchp_columns},
    {912, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, cbbatche_columns},
    {1187, fx_on(FxSwitch::UsingDA0940), nullptr, nullptr, cbbatchiv_columns},
};
// nljrn.m (205): file, activation, initialiser, hook, columns
constexpr FxTableDef nljrn_tables[] = {
    {206, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, nljrng_columns},
    {424, fx_on(FxSwitch::SysKeyIE_INSTAL), nullptr, nullptr, nljrnie_columns},
    {575, fx_any(FxSwitch::UsingDA0594, FxSwitch::UsingDA0582), nullptr, nullptr, nljrnauth_columns},
    {896, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, nljrne_columns},
    {1178, fx_on(FxSwitch::SysKeyNLVATLINES), nullptr, nullptr, nljrngv_columns},
};
// plinv.m (208): file, activation, initialiser, hook, columns
constexpr FxTableDef plinv_tables[] = {
    {209, fx_on(FxSwitch::UsingDA0370), fx_init_plinvg, nullptr, plinvg_columns},
    {469, fx_on(FxSwitch::UsingDA0237), nullptr, nullptr, plpifax_columns},
    {589, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, plinvc_columns},
    {541, fx_on(FxSwitch::UsingDA0460), nullptr, nullptr, plinva_columns},
    {899, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, plinve_columns},
    {1188, fx_on(FxSwitch::UsingDA0940), nullptr, nullptr, plinviv_columns},
};
// plitem.m (210): file, activation, initialiser, hook, columns
constexpr FxTableDef plitem_tables[] = {
    {211, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, plitemg_columns},
    {264, fx_any(FxSwitch::UsingDA0417, FxSwitch::UsingDA0995), nullptr, nullptr, plitemc_columns},
    {567, fx_any(FxSwitch::UsingDA0467, FxSwitch::UsingDA0659And0813), nullptr, nullptr, plitemp_columns},
    {901, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, pliteme_columns},
    {995, fx_on(FxSwitch::UsingDA0659And0813), nullptr, nullptr, plitemmc_columns},
};
// plreghst.m (212): file, activation, initialiser, hook, columns
constexpr FxTableDef plreghst_tables[] = {
    {213, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, plreghsg_columns},
    {900, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, plreghse_columns},
};
// cbtran.m (229): file, activation, initialiser, hook, columns
constexpr FxTableDef cbtran_tables[] = {
    {230, fx_on(FxSwitch::always), nullptr, nullptr, cbtrnac_columns},
    {486, fx_on(FxSwitch::UsingDA0235), nullptr, nullptr, cbtrpt_columns},
    {988, fx_any(FxSwitch::UsingDA0659And0813, FxSwitch::UsingDA0659And0814), nullptr, nullptr, cbtranmc_columns},
};
// cbbank.m (233): file, activation, initialiser, hook, columns
constexpr FxTableDef cbbank_tables[] = {
    {234, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, cbbanke_columns},
    {272, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, cbbankc_columns},
};
// nltran.m (242): file, activation, initialiser, hook, columns
constexpr FxTableDef nltran_tables[] = {
    {897, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, nltrane_columns},
    {1028, fx_on(FxSwitch::UsingDA0838Or0789), nullptr, nullptr, nltrnvp_columns},
};
// nlmast.m (244): file, activation, initialiser, hook, columns
constexpr FxTableDef nlmast_tables[] = {
    {628, fx_on(FxSwitch::ProjectDA0567), fx_init_nlprx, nullptr, nlprx_columns},
};
// poreqd.m (256): file, activation, initialiser, hook, columns
constexpr FxTableDef poreqd_tables[] = {
    {257, fx_on(FxSwitch::LegalPaperMode), nullptr, nullptr, poreqdlp_columns},
    {472, fx_on(FxSwitch::UsingDA0370And0361), nullptr, nullptr, poreqdx1_columns},
    {501, fx_on(FxSwitch::UsingDA0512), nullptr, nullptr, poreqdpg_columns},
    {1211, fx_on(FxSwitch::UsingDA0940), nullptr, nullptr, poreqdiv_columns},
};
// cmletts.m (271): file, activation, initialiser, hook, columns
constexpr FxTableDef cmletts_tables[] = {
    {412, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, cmlettc_columns},
    {952, fx_all(FxSwitch::UsingDA0417, FxSwitch::UsingDA0659, FxSwitch::UsingDA0766), nullptr, nullptr, cmlette_columns},
};
// cmpaytyp.m (275): file, activation, initialiser, hook, columns
constexpr FxTableDef cmpaytyp_tables[] = {
    {1018, fx_any(FxSwitch::UsingDA0417, FxSwitch::UsingDA0995), nullptr, nullptr, cmptypex_columns},
    {1208, fx_on(FxSwitch::UsingDA0995), nullptr, nullptr, cmptypex2_columns},
};
// nlexdiff.m (301): file, activation, initialiser, hook, columns
constexpr FxTableDef nlexdiff_tables[] = {
    {302, fx_on(FxSwitch::UsingDA0331), fx_init_nlxdifx, nullptr, nlxdifx_columns},
};
// rlth.m (327): file, activation, initialiser, hook, columns
constexpr FxTableDef rlth_tables[] = {
    {1111, fx_on(FxSwitch::UsingDA0789), nullptr, nullptr, rltshx_columns},
};
// rlta.m (368): file, activation, initialiser, hook, columns
constexpr FxTableDef rlta_tables[] = {
    {1110, fx_on(FxSwitch::UsingDA0789), nullptr, nullptr, rltax_columns},
};
// cbtranh.m (406): file, activation, initialiser, hook, columns
constexpr FxTableDef cbtranh_tables[] = {
    {989, fx_any(FxSwitch::UsingDA0659And0813, FxSwitch::UsingDA0659And0814), nullptr, nullptr, cbtrnhmc_columns},
};
// plcash.m (409): file, activation, initialiser, hook, columns
constexpr FxTableDef plcash_tables[] = {
    {543, fx_on(FxSwitch::UsingDA0460), nullptr, nullptr, plcasha_columns},
    {898, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, plcashe_columns},
    {937, fx_on(FxSwitch::UsingDA0525), nullptr, nullptr, plcashw_columns},
    {994, fx_on(FxSwitch::UsingDA0659And0813), nullptr, nullptr, plcashmc_columns},
};
// posched.m (414): file, activation, initialiser, hook, columns
constexpr FxTableDef posched_tables[] = {
    {415, fx_on(FxSwitch::UsingDA0238), nullptr, nullptr, poschad_columns},
    {454, fx_on(FxSwitch::UsingDA0361), nullptr, nullptr, poschx1_columns},
    {552, fx_on(FxSwitch::UsingDA0534Alias), fx_init_zeros, nullptr, poschdc_columns},
    {907, fx_all(FxSwitch::UsingDA0659, FxSwitch::UsingDA0534Alias), nullptr, nullptr, poschede_columns},
    {1072, fx_on(FxSwitch::UsingDA0769), nullptr, nullptr, poschad2_columns},
};
// iecodet.m (421): file, activation, initialiser, hook, columns
constexpr FxTableDef iecodet_tables[] = {
    {588, fx_on(FxSwitch::UsingDA0582), nullptr, nullptr, iecodetx1_columns},
};
// povhst.m (459): file, activation, initialiser, hook, columns
constexpr FxTableDef povhst_tables[] = {
    {919, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, povhste_columns},
};
// porecp2.m (514): file, activation, initialiser, hook, columns
constexpr FxTableDef porecp2_tables[] = {
    {515, fx_any(FxSwitch::UsingDA0533, FxSwitch::UsingDA0526), fx_init_zeros, nullptr, porcdnq_columns},
    {602, fx_on(FxSwitch::UsingDA0615), fx_init_zeros, nullptr, porecaux_columns},
};
// poadmat.m (549): file, activation, initialiser, hook, columns
constexpr FxTableDef poadmat_tables[] = {
    {545, fx_on(FxSwitch::UsingDA0515), nullptr, nullptr, padmmi_columns},
};
// porcdet.m (550): file, activation, initialiser, hook, columns
constexpr FxTableDef porcdet_tables[] = {
    {546, fx_on(FxSwitch::UsingDA0515), nullptr, nullptr, porcmmi_columns},
    {605, fx_on(FxSwitch::UsingDA0615), nullptr, nullptr, porcdtx_columns},
    {914, fx_on(FxSwitch::MasterOrDA0651), nullptr, nullptr, pordetsx_columns},
    {942, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, porcdete_columns},
};
// poschedd.m (553): file, activation, initialiser, hook, columns
constexpr FxTableDef poschedd_tables[] = {
    {554, fx_on(FxSwitch::UsingDA0534Alias), nullptr, nullptr, poschddc_columns},
};
// plpyaud.m (566): file, activation, initialiser, hook, columns
constexpr FxTableDef plpyaud_tables[] = {
    {999, fx_on(FxSwitch::UsingDA0659And0813), nullptr, nullptr, plpyaumc_columns},
};
// cmpllet.m (579): file, activation, initialiser, hook, columns
constexpr FxTableDef cmpllet_tables[] = {
    {580, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, cmplltr_columns},
    {950, fx_all(FxSwitch::UsingDA0417, FxSwitch::UsingDA0659, FxSwitch::UsingDA0766), nullptr, nullptr, cmpllete_columns},
};
// porcsup.m (603): file, activation, initialiser, hook, columns
constexpr FxTableDef porcsup_tables[] = {
    {604, fx_on(FxSwitch::UsingDA0615), nullptr, nullptr, porecsux_columns},
};
// pobhref.m (642): file, activation, initialiser, hook, columns
constexpr FxTableDef pobhref_tables[] = {
    {1207, fx_on(FxSwitch::UsingDA0585), nullptr, nullptr, pobhrefp_columns},
};
// nlcohis.m (725): file, activation, initialiser, hook, columns
constexpr FxTableDef nlcohis_tables[] = {
    {908, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, nlcohise_columns},
};
// nlrdefh1.m (729): file, activation, initialiser, hook, columns
constexpr FxTableDef nlrdefh1_tables[] = {
    {917, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, nlrdefc_729_columns},
};
// podbdet.m (735): file, activation, initialiser, hook, columns
constexpr FxTableDef podbdet_tables[] = {
    {920, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, podbdete_columns},
};
// porchd.m (741): file, activation, initialiser, hook, columns
constexpr FxTableDef porchd_tables[] = {
    {940, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, porche_columns},
};
// porchst.m (742): file, activation, initialiser, hook, columns
constexpr FxTableDef porchst_tables[] = {
    {941, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, porchste_columns},
};
// poresvd.m (743): file, activation, initialiser, hook, columns
constexpr FxTableDef poresvd_tables[] = {
    {983, fx_on(FxSwitch::UsingDA0585), nullptr, nullptr, poresvdp_columns},
};
// nlrdefh.m (916): file, activation, initialiser, hook, columns
constexpr FxTableDef nlrdefh_tables[] = {
    {917, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, nlrdefc_916_columns},
};
// nlcohisg.m (981): file, activation, initialiser, hook, columns
constexpr FxTableDef nlcohisg_tables[] = {
    {985, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, nlcohsgx_columns},
};

// Base table(s), extension record size, base row size, row-key settings, base key
// function, key field width, extension tables.
constexpr FxDefinition extdef_purchasing_definitions[] = {
    {{11, -1}, 4, {120}, {}, nullptr, 34, polist_tables},  // polist.m
    {{19, -1}, 305, {919}, {}, nullptr, 10, plsupp_tables},  // plsupp.m
    {{22, -1}, 80, {293}, {}, nullptr, 22, poserv_tables},  // poserv.m
    {{26, -1}, 214, {167}, {}, nullptr, 9, pouser_tables},  // pouser.m
    {{27, -1}, 55, {85}, {}, nullptr, 30, ponlcode_tables},  // ponlcode.m
    {{28, -1}, 112, {153}, {}, nullptr, 34, posinf_tables},  // posinf.m
    {{47, -1}, 309, {640}, {}, nullptr, 16, podet_tables},  // podet.m
    {{48, -1}, 144, {681}, {}, nullptr, 12, pohead_tables},  // pohead.m
    {{49, -1}, 78, {231}, {}, nullptr, 24, poinvd_tables},  // poinvd.m
    {{50, -1}, 136, {499}, {}, nullptr, 20, poinvh_tables},  // poinvh.m
    {{70, -1}, 371, {595}, {}, nullptr, 11, poreq_tables},  // poreq.m
    {{200, -1}, 435, {1107}, {}, nullptr, 34, cbbatch_tables},  // cbbatch.m
    {{205, -1}, 2522, {3487, 1303, FxSizeRule::sql_layout}, {}, nullptr, 16, nljrn_tables},  // nljrn.m
    {{208, -1}, 757, {1393}, {}, nullptr, 30, plinv_tables},  // plinv.m
    {{210, -1}, 149, {428}, {}, nullptr, 20, plitem_tables},  // plitem.m
    {{212, -1}, 757, {1393}, {}, nullptr, 30, plreghst_tables},  // plreghst.m
    {{229, -1}, 72, {194}, {}, nullptr, 24, cbtran_tables},  // cbtran.m
    {{233, -1}, 199, {842}, {}, nullptr, 18, cbbank_tables},  // cbbank.m
    {{242, -1}, 60, {403}, {}, nltran_base_key, 41, nltran_tables},  // nltran.m
    {{244, -1}, 2, {1192}, {}, nullptr, 18, nlmast_tables},  // nlmast.m
    {{256, -1}, 296, {316}, {}, nullptr, 15, poreqd_tables},  // poreqd.m
    {{271, -1}, 53, {382}, {}, nullptr, 12, cmletts_tables},  // cmletts.m
    {{275, -1}, 16, {63}, {}, nullptr, 5, cmpaytyp_tables},  // cmpaytyp.m
    {{301, -1}, 192, {138}, {}, nullptr, 38, nlexdiff_tables},  // nlexdiff.m
    {{327, -1}, 10, {548}, {}, nullptr, 11, rlth_tables},  // rlth.m
    {{368, -1}, 10, {734}, {}, nullptr, 116, rlta_tables},  // rlta.m
    {{406, -1}, 28, {225}, {}, nullptr, 26, cbtranh_tables},  // cbtranh.m
    {{409, -1}, 919, {1814, 1256, FxSizeRule::sql_layout}, {}, nullptr, 30, plcash_tables},  // plcash.m
    {{414, -1}, 346, {135}, {}, nullptr, 11, posched_tables},  // posched.m
    {{421, -1}, 410, {70}, {}, nullptr, 4, iecodet_tables},  // iecodet.m
    {{459, -1}, 80, {384}, {}, nullptr, 19, povhst_tables},  // povhst.m
    {{514, -1}, 50, {416}, {}, nullptr, 13, porecp2_tables},  // porecp2.m
    {{549, -1}, 20, {203}, {}, nullptr, 7, poadmat_tables},  // poadmat.m
    {{550, -1}, 253, {910}, {}, nullptr, 20, porcdet_tables},  // porcdet.m
    {{553, -1}, 217, {180}, {}, nullptr, 21, poschedd_tables},  // poschedd.m
    {{566, -1}, 13, {44}, {}, nullptr, 3, plpyaud_tables},  // plpyaud.m
    {{579, -1}, 41, {266}, {}, nullptr, 7, cmpllet_tables},  // cmpllet.m
    {{603, -1}, 31, {67}, {}, nullptr, 24, porcsup_tables},  // porcsup.m
    {{642, -1}, 6, {76}, {}, nullptr, 7, pobhref_tables},  // pobhref.m
    {{725, -1}, 20, {286}, {}, nullptr, 44, nlcohis_tables},  // nlcohis.m
    {{729, -1}, 832, {1882}, {}, nullptr, 12, nlrdefh1_tables},  // nlrdefh1.m
    {{735, -1}, 20, {318}, {}, nullptr, 26, podbdet_tables},  // podbdet.m
    {{741, -1}, 200, {1070}, {}, nullptr, 6, porchd_tables},  // porchd.m
    {{742, -1}, 200, {1070}, {}, nullptr, 6, porchst_tables},  // porchst.m
    {{743, -1}, 108, {168}, {}, nullptr, 18, poresvd_tables},  // poresvd.m
    {{916, -1}, 832, {3050}, {}, nullptr, 12, nlrdefh_tables},  // nlrdefh.m
    {{981, -1}, 20, {286}, {}, nullptr, 44, nlcohisg_tables},  // nlcohisg.m
};

}  // namespace

// Some entries differ from the usual pattern. Tables 205 and 409 have a second base row size for
// the SQL layout, and 242 alone has a base key function. Extension table 917 serves both 729 and
// 916, so an extension number does not identify one base table. Table 212 has the record size of
// 208, 757, although its own columns end at 517; the columns the two have in common sit at equal
// offsets, so change them together. Columns need not be listed by offset: in table 602
// `supp_ret_no`, at row offset 23, precedes `deb_due_date` at 13.
std::span<const FxDefinition> FxDefinitionsPurchasing() { return extdef_purchasing_definitions; }
