// Extension definitions of the customer and stock item tables: the columns of each extension table
// (name, extension record offset, row offset, width, type when not text), then one line per base table.
#include "src/datafile/extensions/extdef.h"
#include "src/datafile/extensions/extension_initialisers.h"

namespace {

// stockr.m (153) of stock.m (8)
constexpr FxColumnDef stockr_columns[] = {
    {"model_number", 0, 24, 11},
};
// stockt.m (194) of stock.m (8)
constexpr FxColumnDef stockt_columns[] = {
    {"excise_included", 11, 24, 2},
    {"excise_type", 13, 26, 11},
    {"use_type", 24, 37, 11},
};
// stockxpg.m (480) of stock.m (8)
constexpr FxColumnDef stockxpg_columns[] = {
    {"stanald", 35, 24, 11},
    {"stanale", 46, 35, 11},
    {"stanalf", 57, 46, 11},
    {"delivery_qty_tol", 68, 57, 31},
    {"call_off_qty_tol", 115, 88, 31},
    {"consumer_unit", 148, 119, 11},
};
// stockvc.m (507) of stock.m (8)
constexpr FxColumnDef stockvc_columns[] = {
    {"assess_value", 99, 24, 8, fx_amount},
};
// stockrs.m (551) of stock.m (8)
constexpr FxColumnDef stockrs_columns[] = {
    {"reserved_qty", 107, 24, 8, fx_amount},
};
// stockf.m (601) of stock.m (8)
constexpr FxColumnDef stockf_columns[] = {
    {"fa_integration", 146, 24, 2},
};
// stkvax.m (629) of stock.m (8)
constexpr FxColumnDef stkvax_columns[] = {
    {"plan", 159, 24, 22},
    {"approved", 181, 46, 2},
    {"revision", 183, 48, 12},
    {"percent", 195, 60, 8, fx_amount},
    {"batpass", 203, 68, 8, fx_amount},
    {"qtypass", 211, 76, 8, fx_amount},
};
// stocksu.m (829) of stock.m (8)
constexpr FxColumnDef stocksu_columns[] = {
    {"stesupdt", 219, 24, 10},
    {"stsup2", 229, 34, 24},
    {"stsup2dt", 253, 58, 10},
    {"stesup2dt", 263, 68, 10},
};
// stockpr.m (832) of stock.m (8)
constexpr FxColumnDef stockpr_columns[] = {
    {"material_category", 273, 24, 12},
};
// stockex.m (1000) of stock.m (8)
constexpr FxColumnDef stockex_columns[] = {
    {"exp_days", 321, 24, 8, fx_amount},
};
// stockar.m (889) of stock.m (8)
constexpr FxColumnDef stockar_columns[] = {
    {"orig_stkey", 285, 24, 23},
};
// stockwp.m (1090) of stock.m (8)
constexpr FxColumnDef stockwp_columns[] = {
    {"recover", 308, 24, 2},
    {"structure", 310, 26, 11},
};
// stockrv.m (1153) of stock.m (8)
constexpr FxColumnDef stockrv_columns[] = {
    {"proj_res_qty", 329, 24, 8, fx_amount},
    {"po_review", 337, 32, 2},
    {"so_review", 339, 34, 2},
    {"wo_review", 341, 36, 2},
};
// slcustp.m (181) of slcust.m (18)
constexpr FxColumnDef slcustp_columns[] = {
    {"partial_release", 0, 10, 2},
};
// slcustt.m (199) of slcust.m (18)
constexpr FxColumnDef slcustt_columns[] = {
    {"excise_type", 2, 10, 11},
    {"use_type", 13, 21, 11},
    {"tax_reg_no", 24, 32, 21},
};
// slcustg.m (218) of slcust.m (18)
constexpr FxColumnDef slcustg_columns[] = {
    {"vat_register", 45, 10, 4},
};
// slcustc.m (265) of slcust.m (18)
constexpr FxColumnDef slcustc_columns[] = {
    {"forbid_dates", 49, 10, 3},
    {"charge_exempt", 52, 13, 2},
    {"maximum_value", 54, 15, 8, fx_amount},
    {"payment_category", 62, 23, 5},
    {"bank_country", 67, 28, 4},
    {"bank_sorting_code", 71, 32, 11},
    {"cop_credit_check", 82, 43, 2},
};
// slcsttp.m (1029) of slcust.m (18)
constexpr FxColumnDef slcsttp_columns[] = {
    {"working_days", 323, 10, 8},
    {"start_time_window", 331, 18, 12},
    {"end_time_window", 343, 30, 12},
    {"def_transport_priority", 355, 42, 4, fx_number},
    {"def_vehicle_type", 359, 46, 6},
    {"ban_vehicle_type", 365, 52, 90},
    {"def_plan_level", 455, 142, 2},
    {"def_bookin_time", 457, 144, 6},
    {"calendar", 463, 150, 4},
    {"plan_zone", 467, 154, 11},
};
// slcusti.m (304) of slcust.m (18)
constexpr FxColumnDef slcusti_columns[] = {
    {"intcat", 84, 10, 4},
};
// slcusta.m (526) of slcust.m (18)
constexpr FxColumnDef slcusta_columns[] = {
    {"stax_code", 88, 10, 12},
    {"wtax_code", 100, 22, 12},
};
// slcusthl.m (529) of slcust.m (18)
constexpr FxColumnDef slcusthl_columns[] = {
    {"hierarchy_code", 112, 10, 11},
};
// slcusto.m (576) of slcust.m (18)
constexpr FxColumnDef slcusto_columns[] = {
    {"output_format", 123, 10, 11},
};
// slcusth.m (594) of slcust.m (18)
constexpr FxColumnDef slcusth_columns[] = {
    {"channel_number", 134, 10, 12},
};
// slcustloc.m (643) of slcust.m (18)
constexpr FxColumnDef slcustloc_columns[] = {
    {"internal", 146, 10, 2},
    {"location", 148, 12, 11},
};
// slctax.m (873) of slcust.m (18)
constexpr FxColumnDef slctax_columns[] = {
    {"cst_reg_no", 159, 10, 31},
    {"cst_reg_date", 190, 41, 11},
    {"sst_reg_no", 201, 52, 31},
    {"sst_reg_date", 232, 83, 11},
    {"et_reg_no", 243, 94, 31},
    {"et_reg_date", 274, 125, 11},
};
// slcadv.m (874) of slcust.m (18)
constexpr FxColumnDef slcadv_columns[] = {
    {"min_adv_req", 285, 10, 8, fx_amount},
};
// slcusteu.m (891) of slcust.m (18)
constexpr FxColumnDef slcusteu_columns[] = {
    {"alt_currcode", 293, 10, 4},
    {"print_base_curr", 297, 14, 2},
};
// slddebi.m (1192) of slcust.m (18)
constexpr FxColumnDef slddebi_columns[] = {
    {"bacs_prev", 299, 10, 3},
    {"bacs_next", 302, 13, 3},
};
// slcustu.m (1013) of slcust.m (18)
constexpr FxColumnDef slcustu_columns[] = {
    {"geo_code", 305, 10, 12},
    {"country_ind", 317, 22, 4},
    {"in_city_ind", 321, 26, 2},
};
// slcustw.m (1093) of slcust.m (18)
constexpr FxColumnDef slcustw_columns[] = {
    {"show", 478, 10, 2},
    {"country", 480, 12, 11},
};
// slcustck.m (1181) of slcust.m (18)
constexpr FxColumnDef slcustck_columns[] = {
    {"ck_status", 491, 10, 12},
    {"next_call", 503, 22, 10},
    {"ck_memo", 513, 32, 104},
    {"ck_contact", 617, 136, 22},
    {"ck_tel", 639, 158, 22},
    {"ck_fax", 661, 180, 22},
    {"chq_promised", 683, 202, 30},
    {"chq_value", 713, 232, 24, fx_amount},
    {"chq_currency", 737, 256, 12},
};

// stock.m (8): file, activation, initialiser, hook, columns
constexpr FxTableDef stock_tables[] = {
    {153, fx_any(FxSwitch::RBInstalled, FxSwitch::UsingDA0476), nullptr, nullptr, stockr_columns},
    {194, fx_on(FxSwitch::LegalPaperIndia), fx_init_stockt, nullptr, stockt_columns},
    {480, fx_any(FxSwitch::UsingDA0512, FxSwitch::UsingDA0658, FxSwitch::UsingDA0533, FxSwitch::UsingDA0263), nullptr, nullptr, stockxpg_columns},
    {507, fx_on(FxSwitch::UsingDA0483), nullptr, nullptr, stockvc_columns},
    {551, fx_on(FxSwitch::UsingDA0481), nullptr, nullptr, stockrs_columns},
    {601, fx_on(FxSwitch::UsingDA0476), nullptr, nullptr, stockf_columns},
    {629, fx_on(FxSwitch::UsingDA0199), nullptr, nullptr, stkvax_columns},
    {829, fx_on(FxSwitch::UsingDA0650), nullptr, nullptr, stocksu_columns},
    {832, fx_on(FxSwitch::BMProjectPosting), nullptr, nullptr, stockpr_columns},
    {1000, fx_on(FxSwitch::UsingDA0740), nullptr, nullptr, stockex_columns},
    {889, fx_on(FxSwitch::UsingDA0551Alias), nullptr, nullptr, stockar_columns},
    {1090, fx_on(FxSwitch::SysKeyWP_INSTAL), nullptr, nullptr, stockwp_columns},
    {1153, fx_on(FxSwitch::UsingDA0558), nullptr, nullptr, stockrv_columns},
};
// slcust.m (18): file, activation, initialiser, hook, columns
constexpr FxTableDef slcust_tables[] = {
    {181, fx_on(FxSwitch::OPPartRelease), fx_init_slcustp, nullptr, slcustp_columns},
    {199, fx_on(FxSwitch::LegalPaperIndia), nullptr, nullptr, slcustt_columns},
    {218, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, slcustg_columns},
    {265, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, slcustc_columns},
    {1029, fx_on(FxSwitch::UsingDA0746And0820), nullptr, nullptr, slcsttp_columns},
    {304, fx_on(FxSwitch::UsingDA0167), nullptr, nullptr, slcusti_columns},
    {526, fx_on(FxSwitch::UsingDA0460), nullptr, nullptr, slcusta_columns},
    {529, fx_on(FxSwitch::UsingDA0543), nullptr, nullptr, slcusthl_columns},
    {576, fx_on(FxSwitch::LocalBankFormat), nullptr, nullptr, slcusto_columns},
    {594, fx_on(FxSwitch::UsingDA0476), nullptr, nullptr, slcusth_columns},
    {643, fx_on(FxSwitch::UsingDA0432), nullptr, nullptr, slcustloc_columns},
    {873, fx_on(FxSwitch::UsingDA0689), nullptr, nullptr, slctax_columns},
    {874, fx_on(FxSwitch::UsingDA0688), nullptr, nullptr, slcadv_columns},
    {891, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, slcusteu_columns},
    {1192, fx_on(FxSwitch::NarrativeType079InUse), nullptr, nullptr, slddebi_columns},
    {1013, fx_on(FxSwitch::UsingDA0263), nullptr, nullptr, slcustu_columns},
    {1093, fx_on(FxSwitch::SysKeyWP_INSTAL), nullptr, nullptr, slcustw_columns},
    {1181, fx_on(FxSwitch::SysKeyCK_INSTAL), nullptr, nullptr, slcustck_columns},
};

// Base table(s), extension record size, base row size, row-key settings, base key
// function, key field width, extension tables.
constexpr FxDefinition definitions[] = {
    {{8, -1}, 343, {1734}, {}, nullptr, 24, stock_tables},  // stock.m
    {{18, -1}, 749, {1302}, {}, nullptr, 10, slcust_tables},  // slcust.m
};

}  // namespace

// The array is a compile-time constant, so it can be read while the program loads and its elements
// can be pointed to for the whole run. Record offsets and row offsets are separate layouts, and
// neither follows from the other. In table 480, `delivery_qty_tol` ends at 88 in the row, where
// `call_off_qty_tol` begins; in the record it ends at 99 and the next begins at 115, because
// tables 507 and 551 hold the 16 bytes between. The record size must reach the furthest column:
// 341 + 2 = 343 for table 8, and 737 + 12 = 749 for table 18.
std::span<const FxDefinition> FxDefinitionsCustomerStock() { return definitions; }
