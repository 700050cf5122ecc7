// Extension definitions of the order header and order line tables: the columns of each extension table
// (name, extension record offset, row offset, width, type when not text), then one line per base table.
#include "src/datafile/extensions/extdef.h"
#include "src/datafile/extensions/extension_initialisers.h"

namespace {

// opheadp.m (179) of ophead.m (44)
constexpr FxColumnDef opheadp_columns[] = {
    {"partial_release", 0, 12, 2},
};
// opheadg.m (207) of ophead.m (44)
constexpr FxColumnDef opheadg_columns[] = {
    {"vat_register", 2, 12, 4},
};
// opheadt.m (252) of ophead.m (44)
constexpr FxColumnDef opheadt_columns[] = {
    {"excise_type", 6, 12, 11},
    {"use_type", 17, 23, 11},
};
// opheadc.m (262) of ophead.m (44)
constexpr FxColumnDef opheadc_columns[] = {
    {"payment_category", 28, 12, 5},
};
// opheada.m (533) of ophead.m (44)
constexpr FxColumnDef opheada_columns[] = {
    {"stax_code", 33, 12, 12},
    {"stax_amount", 45, 24, 24, fx_amount},
};
// opheadf.m (634) of ophead.m (44)
constexpr FxColumnDef opheadf_columns[] = {
    {"order_type", 69, 12, 12},
    {"channel_number", 81, 24, 12},
};
// opheadn.m (663) of ophead.m (44)
constexpr FxColumnDef opheadn_columns[] = {
    {"acn_from_order", 93, 12, 12},
    {"acn_created", 105, 24, 12},
    {"from_acn", 117, 36, 12},
    {"auto_inv_created", 129, 48, 12},
    {"return_reason", 141, 60, 11},
    {"match_items", 152, 71, 2},
};
// opheads.m (869) of ophead.m (44)
constexpr FxColumnDef opheads_columns[] = {
    {"tot_surcharge", 154, 12, 8, fx_amount},
    {"tot_assess_value", 162, 20, 8, fx_amount},
};
// ophadv.m (872) of ophead.m (44)
constexpr FxColumnDef ophadv_columns[] = {
    {"advance_amnt", 170, 12, 8, fx_amount},
};
// opheadu.m (947) of ophead.m (44)
constexpr FxColumnDef opheadu_columns[] = {
    {"check_no", 226, 12, 22},
};
// opheadeu.m (895) of ophead.m (44)
constexpr FxColumnDef opheadeu_columns[] = {
    {"alt_currcode", 178, 12, 4},
    {"alt_rate1", 182, 16, 8, fx_amount},
    {"alt_rate2", 190, 24, 8, fx_amount},
    {"alt_op1", 198, 32, 2},
    {"alt_op2", 200, 34, 2},
};
// opheadas.m (939) of ophead.m (44)
constexpr FxColumnDef opheadas_columns[] = {
    {"stax_amountf", 202, 12, 24, fx_amount},
};
// opheadus.m (1015) of ophead.m (44)
constexpr FxColumnDef opheadus_columns[] = {
    {"ship_to", 258, 12, 12},
    {"order_acceptance", 270, 24, 12},
    {"store_code", 282, 36, 11},
    {"division_code", 293, 47, 11},
    {"customer_tax_ind", 304, 58, 11},
    {"ord_acc_in_city", 315, 69, 2},
    {"ship_to_in_city", 317, 71, 2},
    {"oa_address", 319, 73, 155},
};
// ophdlot.m (1001) of ophead.m (44)
constexpr FxColumnDef ophdlot_columns[] = {
    {"calc_date", 248, 12, 10},
};
// ophdrpc.m (1026) of ophead.m (44)
constexpr FxColumnDef ophdrpc_columns[] = {
    {"postcode", 484, 12, 34},
};
// ophdtp.m (1034) of ophead.m (44)
constexpr FxColumnDef ophdtp_columns[] = {
    {"planning_level", 518, 12, 2},
    {"planning_status", 520, 14, 2},
};
// opdetr.m (155) of opdet.m (45)
constexpr FxColumnDef opdetr_columns[] = {
    {"contracted", 0, 16, 2},
    {"contract_number", 2, 18, 16},
    {"coverage_group", 18, 34, 11},
    {"model_number", 29, 45, 11},
    {"serial_number", 40, 56, 21},
    {"usage_type", 61, 77, 11},
    {"temp_system_number", 72, 88, 11},
    {"main_component", 83, 99, 2},
    {"system_number", 85, 101, 11},
    {"to_system_number", 96, 112, 11},
};
// opdetp.m (180) of opdet.m (45)
constexpr FxColumnDef opdetp_columns[] = {
    {"partial_release", 107, 16, 2},
};
// opdetco.m (196) of opdet.m (45)
constexpr FxColumnDef opdetco_columns[] = {
    {"customer_order_no", 109, 16, 22},
};
// opdett.m (253) of opdet.m (45)
constexpr FxColumnDef opdett_columns[] = {
    {"use_code", 131, 16, 11},
    {"excise_code", 142, 27, 4},
    {"excise_included", 146, 31, 2},
    {"excise_exempt", 148, 33, 2},
    {"number_in_pack", 150, 35, 4, fx_number},
    {"excise_amount", 154, 39, 8, fx_amount},
    {"excise_rate", 162, 47, 8, fx_amount},
    {"assessed_value", 170, 55, 8, fx_amount},
};
// opdetc.m (307) of opdet.m (45)
constexpr FxColumnDef opdetc_columns[] = {
    {"attach_comment_to", 178, 16, 2},
};
// opdetpg.m (503) of opdet.m (45)
constexpr FxColumnDef opdetpg_columns[] = {
    {"dtanald", 180, 16, 12},
    {"dtanale", 192, 28, 12},
    {"dtanalf", 204, 40, 12},
    {"dtpick", 216, 52, 8, fx_amount},
    {"dttrpick", 224, 60, 8, fx_amount},
};
// opdetcv.m (506) of opdet.m (45)
constexpr FxColumnDef opdetcv_columns[] = {
    {"assess_value", 232, 16, 8, fx_amount},
};
// opdmmi.m (548) of opdet.m (45)
constexpr FxColumnDef opdmmi_columns[] = {
    {"customs_rate", 240, 16, 8, fx_amount},
    {"gl_customs_acc", 248, 24, 17},
    {"cost_for_customs", 265, 41, 8, fx_amount},
};
// opdetfa.m (633) of opdet.m (45)
constexpr FxColumnDef opdetfa_columns[] = {
    {"fa_integration", 273, 16, 2},
    {"templates_attached", 275, 18, 2},
    {"template_type", 277, 20, 2},
    {"no_templates", 279, 22, 4, fx_number},
    {"cn_contract_number", 283, 26, 16},
    {"cn_system_number", 299, 42, 12},
    {"cn_component_number", 311, 54, 12},
    {"cn_new_main_comp", 323, 66, 12},
    {"order_type", 335, 78, 12},
};
// opdetn.m (664) of opdet.m (45)
constexpr FxColumnDef opdetn_columns[] = {
    {"update_stk", 347, 16, 2},
    {"return_reason", 349, 18, 11},
};
// opdets.m (875) of opdet.m (45)
constexpr FxColumnDef opdets_columns[] = {
    {"surcharge_perc", 360, 16, 8, fx_amount},
    {"surcharge", 368, 24, 8, fx_amount},
    {"assessable_value", 376, 32, 8, fx_amount},
};
// opdttp.m (1033) of opdet.m (45)
constexpr FxColumnDef opdttp_columns[] = {
    {"planning_required", 409, 16, 2},
    {"planning_status", 411, 18, 2},
};
// opdetus.m (1016) of opdet.m (45)
constexpr FxColumnDef opdetus_columns[] = {
    {"ship_from", 384, 16, 12},
    {"product_tax_ind", 396, 28, 11},
    {"ship_from_ici", 407, 39, 2},
};

// ophead.m (44): file, activation, initialiser, hook, columns
constexpr FxTableDef ophead_tables[] = {
    {179, fx_on(FxSwitch::OPPartRelease), fx_init_opheadp, nullptr, opheadp_columns},
    {207, fx_on(FxSwitch::UsingDA0370), nullptr, nullptr, opheadg_columns},
    {252, fx_on(FxSwitch::LegalPaperIndia), nullptr, nullptr, opheadt_columns},
    {262, fx_on(FxSwitch::UsingDA0417), nullptr, nullptr, opheadc_columns},
    {533, fx_on(FxSwitch::UsingDA0460), nullptr, nullptr, opheada_columns},
    {634, fx_any(FxSwitch::UsingDA0476, FxSwitch::UsingDA0263), nullptr, nullptr, opheadf_columns},
    {663, fx_on(FxSwitch::ProjectDA0611), nullptr, nullptr, opheadn_columns},
    {869, fx_on(FxSwitch::UsingDA0690), nullptr, nullptr, opheads_columns},
    {872, fx_on(FxSwitch::UsingDA0688), nullptr, nullptr, ophadv_columns},
    {947, fx_on(FxSwitch::UsingDA0687), nullptr, nullptr, opheadu_columns},
    {895, fx_on(FxSwitch::UsingDA0659), nullptr, nullptr, opheadeu_columns},
    {939, fx_on(FxSwitch::UsingDA0525), nullptr, nullptr, opheadas_columns},
    {1015, fx_on(FxSwitch::UsingDA0263), nullptr, nullptr, opheadus_columns},
    {1001, fx_on(FxSwitch::UsingDA0740), nullptr, nullptr, ophdlot_columns},
    {1026, fx_on(FxSwitch::UsingDA0820), nullptr, nullptr, ophdrpc_columns},
    {1034, fx_on(FxSwitch::UsingDA0746And0820), nullptr, nullptr, ophdtp_columns},
};
// opdet.m (45): file, activation, initialiser, hook, columns
constexpr FxTableDef opdet_tables[] = {
    {155, fx_on(FxSwitch::RBInstalled), nullptr, nullptr, opdetr_columns},
    {180, fx_on(FxSwitch::OPPartRelease), fx_init_opdetp, nullptr, opdetp_columns},
    {196, fx_on(FxSwitch::UsingDA0408), fx_init_zeros, nullptr, opdetco_columns},
    {253, fx_on(FxSwitch::LegalPaperIndia), fx_init_opdett, nullptr, opdett_columns},
    {307, fx_on(FxSwitch::UsingDA0431), nullptr, nullptr, opdetc_columns},
    {503, fx_any(FxSwitch::UsingDA0512, FxSwitch::ProjectDA0609, FxSwitch::UsingDA0263), nullptr, nullptr, opdetpg_columns},
    {506, fx_on(FxSwitch::UsingDA0483), nullptr, nullptr, opdetcv_columns},
    {548, fx_on(FxSwitch::UsingDA0515), nullptr, nullptr, opdmmi_columns},
    {633, fx_any(FxSwitch::UsingDA0476, FxSwitch::UsingDA0263), nullptr, nullptr, opdetfa_columns},
    {664, fx_on(FxSwitch::ProjectDA0611), nullptr, nullptr, opdetn_columns},
    {875, fx_on(FxSwitch::UsingDA0690), nullptr, nullptr, opdets_columns},
    {1033, fx_on(FxSwitch::UsingDA0746And0820), nullptr, nullptr, opdttp_columns},
    {1016, fx_on(FxSwitch::UsingDA0263), nullptr, nullptr, opdetus_columns},
};

// Base table(s), extension record size, base row size, row-key settings, base key
// function, key field width, extension tables.
constexpr FxDefinition extdef_orders_definitions[] = {
    {{44, -1}, 522, {1059}, {}, nullptr, 12, ophead_tables},  // ophead.m
    {{45, -1}, 413, {899}, {}, nullptr, 16, opdet_tables},  // opdet.m
};

}  // namespace

// Record offsets are fixed whatever switches are on, so the record size covers all tables of a
// definition: 520 + 2 = 522 for table 44 and 411 + 2 = 413 for table 45. The last table listed
// need not lie last: 1033 ends the record of table 45, yet 1016, at 384 to 409, is listed after
// it. Nor need the columns touch: in table 44 `oa_address` ends at 319 + 155 = 474 and `postcode`
// starts at 484. Row offsets start after the key, at 12 for table 44 and 16 for table 45, so a
// wider key moves every row offset.
std::span<const FxDefinition> FxDefinitionsOrders() { return extdef_orders_definitions; }
