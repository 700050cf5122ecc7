// The extension records of the order header and order line rows: the columns
// of their extension tables at fixed places, read and written beside the rows.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The extension record of an order header row (ophead.m).
struct ophead_xstruct {
  char partial_release[2];           // opheadp.m
  char vat_register[4];              // opheadg.m
  char excise_type[11];              // opheadt.m
  char use_type[11];                 // opheadt.m
  char payment_category[5];          // opheadc.m
  char stax_code[12];                // opheada.m
  double stax_amount[3];             // opheada.m
  char order_type[12];               // opheadf.m
  char channel_number[12];           // opheadf.m
  char acn_from_order[12];           // opheadn.m
  char acn_created[12];              // opheadn.m
  char from_acn[12];                 // opheadn.m
  char auto_inv_created[12];         // opheadn.m
  char return_reason[11];            // opheadn.m
  char match_items[2];               // opheadn.m
  double tot_surcharge;              // opheads.m
  double tot_assess_value;           // opheads.m
  double advance_amnt;               // ophadv.m
  char alt_currcode[4];              // opheadeu.m
  double alt_rate1;                  // opheadeu.m
  double alt_rate2;                  // opheadeu.m
  char alt_op1[2];                   // opheadeu.m
  char alt_op2[2];                   // opheadeu.m
  double stax_amountf[3];            // opheadas.m
  char check_no[22];                 // opheadu.m
  char calc_date[10];                // ophdlot.m
  char ship_to[12];                  // opheadus.m
  char order_acceptance[12];         // opheadus.m
  char store_code[11];               // opheadus.m
  char division_code[11];            // opheadus.m
  char customer_tax_ind[11];         // opheadus.m
  char ord_acc_in_city[2];           // opheadus.m
  char ship_to_in_city[2];           // opheadus.m
  char oa_address[155];              // opheadus.m
  char unused_474[10];  // no column
  char postcode[34];                 // ophdrpc.m
  char planning_level[2];            // ophdtp.m
  char planning_status[2];           // ophdtp.m
};
static_assert(sizeof(ophead_xstruct) == 522);
static_assert(offsetof(ophead_xstruct, partial_release) == 0);
static_assert(offsetof(ophead_xstruct, vat_register) == 2);
static_assert(offsetof(ophead_xstruct, excise_type) == 6);
static_assert(offsetof(ophead_xstruct, payment_category) == 28);
static_assert(offsetof(ophead_xstruct, stax_code) == 33);
static_assert(offsetof(ophead_xstruct, order_type) == 69);
static_assert(offsetof(ophead_xstruct, acn_from_order) == 93);
static_assert(offsetof(ophead_xstruct, tot_surcharge) == 154);
static_assert(offsetof(ophead_xstruct, advance_amnt) == 170);
static_assert(offsetof(ophead_xstruct, alt_currcode) == 178);
static_assert(offsetof(ophead_xstruct, stax_amountf) == 202);
static_assert(offsetof(ophead_xstruct, check_no) == 226);
static_assert(offsetof(ophead_xstruct, calc_date) == 248);
static_assert(offsetof(ophead_xstruct, ship_to) == 258);
static_assert(offsetof(ophead_xstruct, postcode) == 484);
static_assert(offsetof(ophead_xstruct, planning_level) == 518);

// The extension record of an order line row (opdet.m).
struct opdet_xstruct {
  char contracted[2];                // opdetr.m
  char contract_number[16];          // opdetr.m
  char coverage_group[11];           // opdetr.m
  char model_number[11];             // opdetr.m
  char serial_number[21];            // opdetr.m
  char usage_type[11];               // opdetr.m
  char temp_system_number[11];       // opdetr.m
  char main_component[2];            // opdetr.m
  char system_number[11];            // opdetr.m
  char to_system_number[11];         // opdetr.m
  char partial_release[2];           // opdetp.m
  char customer_order_no[22];        // opdetco.m
  char use_code[11];                 // opdett.m
  char excise_code[4];               // opdett.m
  char excise_included[2];           // opdett.m
  char excise_exempt[2];             // opdett.m
  std::int32_t number_in_pack;       // opdett.m
  double excise_amount;              // opdett.m
  double excise_rate;                // opdett.m
  double assessed_value;             // opdett.m
  char attach_comment_to[2];         // opdetc.m
  char dtanald[12];                  // opdetpg.m
  char dtanale[12];                  // opdetpg.m
  char dtanalf[12];                  // opdetpg.m
  double dtpick;                     // opdetpg.m
  double dttrpick;                   // opdetpg.m
  double assess_value;               // opdetcv.m
  double customs_rate;               // opdmmi.m
  char gl_customs_acc[17];           // opdmmi.m
  double cost_for_customs;           // opdmmi.m
  char fa_integration[2];            // opdetfa.m
  char templates_attached[2];        // opdetfa.m
  char template_type[2];             // opdetfa.m
  std::int32_t no_templates;         // opdetfa.m
  char cn_contract_number[16];       // opdetfa.m
  char cn_system_number[12];         // opdetfa.m
  char cn_component_number[12];      // opdetfa.m
  char cn_new_main_comp[12];         // opdetfa.m
  char order_type[12];               // opdetfa.m
  char update_stk[2];                // opdetn.m
  char return_reason[11];            // opdetn.m
  double surcharge_perc;             // opdets.m
  double surcharge;                  // opdets.m
  double assessable_value;           // opdets.m
  char ship_from[12];                // opdetus.m
  char product_tax_ind[11];          // opdetus.m
  char ship_from_ici[2];             // opdetus.m
  char planning_required[2];         // opdttp.m
  char planning_status[2];           // opdttp.m
};
static_assert(sizeof(opdet_xstruct) == 413);
static_assert(offsetof(opdet_xstruct, contracted) == 0);
static_assert(offsetof(opdet_xstruct, partial_release) == 107);
static_assert(offsetof(opdet_xstruct, customer_order_no) == 109);
static_assert(offsetof(opdet_xstruct, use_code) == 131);
static_assert(offsetof(opdet_xstruct, attach_comment_to) == 178);
static_assert(offsetof(opdet_xstruct, dtanald) == 180);
static_assert(offsetof(opdet_xstruct, assess_value) == 232);
static_assert(offsetof(opdet_xstruct, customs_rate) == 240);
static_assert(offsetof(opdet_xstruct, fa_integration) == 273);
static_assert(offsetof(opdet_xstruct, update_stk) == 347);
static_assert(offsetof(opdet_xstruct, surcharge_perc) == 360);
static_assert(offsetof(opdet_xstruct, ship_from) == 384);
static_assert(offsetof(opdet_xstruct, planning_required) == 409);

// The extension record of a delivery-schedule line (sodet.m): its excise.
struct sodet_xstruct {
  char use_code[11];                 // sodett.m
  char excise_code[4];               // sodett.m
  char excise_inclusive[2];          // sodett.m: "Y" the value includes it
  char excise_exempt[2];             // sodett.m
  std::int32_t number_in_pack;       // sodett.m
  double excise_amount;              // sodett.m
  double excise_rate;                // sodett.m
  double assessed_value;             // sodett.m: the base of the excise
  double assess_value;               // sodetcv.m
  char proj_code[22];                // sodetpr.m
};
static_assert(sizeof(sodet_xstruct) == 77);
static_assert(offsetof(sodet_xstruct, excise_code) == 11);
static_assert(offsetof(sodet_xstruct, excise_inclusive) == 15);
static_assert(offsetof(sodet_xstruct, excise_exempt) == 17);
static_assert(offsetof(sodet_xstruct, excise_amount) == 23);
static_assert(offsetof(sodet_xstruct, excise_rate) == 31);
static_assert(offsetof(sodet_xstruct, assessed_value) == 39);
static_assert(offsetof(sodet_xstruct, assess_value) == 47);
static_assert(offsetof(sodet_xstruct, proj_code) == 55);

// The extension record of a service row (opserv.m).
struct opserv_xstruct {
  char model_number[11];             // opservr.m
  char excise_included[2];           // opservt.m
  char excise_type[11];              // opservt.m: the item class of the excise and use matrices
  char use_type[11];                 // opservt.m
  char svanald[12];                  // opservpg.m
  char svanale[12];                  // opservpg.m
  char svanalf[12];                  // opservpg.m
  double assess_value;               // opservvc.m
  char sv_exp_rev_code[22];          // opservp.m
};
static_assert(sizeof(opserv_xstruct) == 101);
static_assert(offsetof(opserv_xstruct, svanald) == 35);
static_assert(offsetof(opserv_xstruct, sv_exp_rev_code) == 79);

#pragma pack(pop)
