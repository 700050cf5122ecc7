// The extension records of the customer and stock item rows: the columns of
// their extension tables at fixed places, read and written beside the rows.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The extension record of a customer row (slcust.m).
struct slcust_xstruct {
  char partial_release[2];           // slcustp.m
  char excise_type[11];              // slcustt.m
  char use_type[11];                 // slcustt.m
  char tax_reg_no[21];               // slcustt.m
  char vat_register[4];              // slcustg.m
  char forbid_dates[3];              // slcustc.m
  char charge_exempt[2];             // slcustc.m
  double maximum_value;              // slcustc.m
  char payment_category[5];          // slcustc.m
  char bank_country[4];              // slcustc.m
  char bank_sorting_code[11];        // slcustc.m
  char cop_credit_check[2];          // slcustc.m
  char intcat[4];                    // slcusti.m
  char stax_code[12];                // slcusta.m
  char wtax_code[12];                // slcusta.m
  char hierarchy_code[11];           // slcusthl.m
  char output_format[11];            // slcusto.m
  char channel_number[12];           // slcusth.m
  char internal[2];                  // slcustloc.m
  char location[11];                 // slcustloc.m
  char cst_reg_no[31];               // slctax.m
  char cst_reg_date[11];             // slctax.m
  char sst_reg_no[31];               // slctax.m
  char sst_reg_date[11];             // slctax.m
  char et_reg_no[31];                // slctax.m
  char et_reg_date[11];              // slctax.m
  double min_adv_req;                // slcadv.m
  char alt_currcode[4];              // slcusteu.m
  char print_base_curr[2];           // slcusteu.m
  char bacs_prev[3];                 // slddebi.m
  char bacs_next[3];                 // slddebi.m
  char geo_code[12];                 // slcustu.m
  char country_ind[4];               // slcustu.m
  char in_city_ind[2];               // slcustu.m
  char working_days[8];              // slcsttp.m
  char start_time_window[12];        // slcsttp.m
  char end_time_window[12];          // slcsttp.m
  std::int32_t def_transport_priority;  // slcsttp.m
  char def_vehicle_type[6];          // slcsttp.m
  char ban_vehicle_type[90];         // slcsttp.m
  char def_plan_level[2];            // slcsttp.m
  char def_bookin_time[6];           // slcsttp.m
  char calendar[4];                  // slcsttp.m
  char plan_zone[11];                // slcsttp.m
  char show[2];                      // slcustw.m
  char country[11];                  // slcustw.m
  char ck_status[12];                // slcustck.m
  char next_call[10];                // slcustck.m
  char ck_memo[104];                 // slcustck.m
  char ck_contact[22];               // slcustck.m
  char ck_tel[22];                   // slcustck.m
  char ck_fax[22];                   // slcustck.m
  char chq_promised[30];             // slcustck.m
  double chq_value[3];               // slcustck.m
  char chq_currency[12];             // slcustck.m
};
static_assert(sizeof(slcust_xstruct) == 749);
static_assert(offsetof(slcust_xstruct, partial_release) == 0);
static_assert(offsetof(slcust_xstruct, excise_type) == 2);
static_assert(offsetof(slcust_xstruct, vat_register) == 45);
static_assert(offsetof(slcust_xstruct, forbid_dates) == 49);
static_assert(offsetof(slcust_xstruct, intcat) == 84);
static_assert(offsetof(slcust_xstruct, stax_code) == 88);
static_assert(offsetof(slcust_xstruct, hierarchy_code) == 112);
static_assert(offsetof(slcust_xstruct, output_format) == 123);
static_assert(offsetof(slcust_xstruct, channel_number) == 134);
static_assert(offsetof(slcust_xstruct, internal) == 146);
static_assert(offsetof(slcust_xstruct, cst_reg_no) == 159);
static_assert(offsetof(slcust_xstruct, min_adv_req) == 285);
static_assert(offsetof(slcust_xstruct, alt_currcode) == 293);
static_assert(offsetof(slcust_xstruct, bacs_prev) == 299);
static_assert(offsetof(slcust_xstruct, geo_code) == 305);
static_assert(offsetof(slcust_xstruct, working_days) == 323);
static_assert(offsetof(slcust_xstruct, show) == 478);
static_assert(offsetof(slcust_xstruct, ck_status) == 491);

// The extension record of a stock item row (stock.m).
struct stock_xstruct {
  char model_number[11];             // stockr.m
  char excise_included[2];           // stockt.m
  char excise_type[11];              // stockt.m
  char use_type[11];                 // stockt.m
  char stanald[11];                  // stockxpg.m
  char stanale[11];                  // stockxpg.m
  char stanalf[11];                  // stockxpg.m
  char delivery_qty_tol[31];         // stockxpg.m
  double assess_value;               // stockvc.m
  double reserved_qty;               // stockrs.m
  char call_off_qty_tol[31];         // stockxpg.m
  char fa_integration[2];            // stockf.m
  char consumer_unit[11];            // stockxpg.m
  char plan[22];                     // stkvax.m
  char approved[2];                  // stkvax.m
  char revision[12];                 // stkvax.m
  double percent;                    // stkvax.m
  double batpass;                    // stkvax.m
  double qtypass;                    // stkvax.m
  char stesupdt[10];                 // stocksu.m
  char stsup2[24];                   // stocksu.m
  char stsup2dt[10];                 // stocksu.m
  char stesup2dt[10];                // stocksu.m
  char material_category[12];        // stockpr.m
  char orig_stkey[23];               // stockar.m
  char recover[2];                   // stockwp.m
  char structure[11];                // stockwp.m
  double exp_days;                   // stockex.m
  double proj_res_qty;               // stockrv.m
  char po_review[2];                 // stockrv.m
  char so_review[2];                 // stockrv.m
  char wo_review[2];                 // stockrv.m
};
static_assert(sizeof(stock_xstruct) == 343);
static_assert(offsetof(stock_xstruct, model_number) == 0);
static_assert(offsetof(stock_xstruct, excise_included) == 11);
static_assert(offsetof(stock_xstruct, stanald) == 35);
static_assert(offsetof(stock_xstruct, assess_value) == 99);
static_assert(offsetof(stock_xstruct, reserved_qty) == 107);
static_assert(offsetof(stock_xstruct, fa_integration) == 146);
static_assert(offsetof(stock_xstruct, plan) == 159);
static_assert(offsetof(stock_xstruct, stesupdt) == 219);
static_assert(offsetof(stock_xstruct, material_category) == 273);
static_assert(offsetof(stock_xstruct, orig_stkey) == 285);
static_assert(offsetof(stock_xstruct, recover) == 308);
static_assert(offsetof(stock_xstruct, exp_days) == 321);
static_assert(offsetof(stock_xstruct, proj_res_qty) == 329);

// The extension record of a warehouse row (stkwh.m).
struct stkwh_xstruct {
  char currency[4];          // stkwhmt.m
  char company[9];           // stkwhmt.m
  char central_local[2];     // stkwhmt.m: "C" central
  std::int32_t value_dp;     // stkwhmt.m
  char address_code[11];     // stkwhus.m
  char packing_company[9];   // stkwhwp.m
};
static_assert(sizeof(stkwh_xstruct) == 39);
static_assert(offsetof(stkwh_xstruct, central_local) == 13);
static_assert(offsetof(stkwh_xstruct, value_dp) == 15);
static_assert(offsetof(stkwh_xstruct, packing_company) == 30);

#pragma pack(pop)
