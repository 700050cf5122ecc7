// Legal-paper records of order lines and headers, delivery-schedule lines and
// headers, and the state table that gives the reduced ICMS base.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int cestate_file = 84;
inline constexpr int opdetl_file = 89;
inline constexpr int opheadl_file = 90;
inline constexpr int sodetl_file = 91;
inline constexpr int soheadl_file = 92;

// Record types of the legal-paper accessors (legal_paper.h): one table each.
namespace lp_record {
constexpr int customer = 1;
constexpr int tax_operation = 2;
constexpr int sales_service = 3;
constexpr int stock_item = 4;
constexpr int schedule_header = 5;
constexpr int schedule_line = 6;
constexpr int state = 7;
constexpr int order_header = 8;
constexpr int order_line = 9;
constexpr int supplier = 10;
constexpr int operation_code = 11;
constexpr int purchase_service = 12;
constexpr int purchase_header = 13;
constexpr int purchase_line = 14;
constexpr int purchase_invoice_header = 15;
constexpr int purchase_invoice_line = 16;
constexpr int purchase_commitment = 17;
}  // namespace lp_record

#pragma pack(push, 1)
struct opdetl_rec {
  char key[15];                 // order number and line number, as opdet.m
  std::int32_t units_per_package;
  char line_text[36];           // emptied for a service line added at despatch
  char icms_taxop[4];           // the product's tax operation for ICMS
  char icms_code[2];            // the ICMS code of that operation
  char ipi_taxop[4];            // the product's tax operation for IPI
  char ipi_code[2];             // the IPI code of that operation
  char icms_a_code[2];          // the first ICMS operation's "a" code
  char ipi_object[2];           // "1" state, "2" customer, "3" product
  char ipi_tax_type[2];         // "1": IPI (the line's VAT) applies
  char ipi_tax_comment[7];      // a standard comment code
  char icms_object[2];
  char icms_tax_type[2];        // "1" taxed, "2"/"3" outside the base, "4" with discount
  char icms_tax_comment[7];
  double icms_value;
  double icms_disc_value;
  double last_value;            // line value after the last discount deduction
  char last_warehouse[3];
  char last_product[21];
  double last_reference;        // the line's list price at that deduction
  std::int32_t lp_line_flags;
  char legal_product[21];       // the product's legal code, shown in its place
};

// Two sets of document details: set 1 of the document in hand, set 2 from
// the second details screen.
struct opheadl_rec {
  char order_no[11];
  char doc_type[11];            // narrative type "024"
  char doc_layout[11];
  char comments[31];
  char transit_code[2];         // first digit of the operation code
  char use_code[3];             // its last two characters
  char del_state[3];            // key of cestate.m
  char state_ipi_taxop[4];
  char state_ipi_code[2];
  char cust_ipi_taxop[4];
  char cust_ipi_code[2];
  double ipi_tax_tot;
  char ipi_in_base[2];          // "Y": IPI is part of the ICMS base
  char state_icms_taxop[4];
  char state_icms_code[2];
  char cust_icms_taxop[4];
  char cust_icms_code[2];
  char cust_icms_b_code[2];
  char state_text1[17];
  char state_text2[17];
  double icms_rate;
  double icms_disc_rate;
  double icms_tax_tot;
  double icms_disc_tot;
  double icms_base_val;
  double icms_sub_base;
  double icms_sub_val;
  char hour_of_ship[3];
  char min_of_ship[3];
  double freight_val;
  char surcharge[2];            // "1" or "2"
  double insurance_val;
  double other_expenses;
  char mode_of_tran[21];        // narrative type "047"
  char label_name[21];
  char label_no[11];
  char vehicle_state[3];
  double gross_wt;
  std::int32_t lp_flags;        // low three bits: price basis 1, 2 or 4
  char operation_flag[2];       // "n": the line carries no tax of its own
  char reduced_base[2];         // "Y": base reduced by the state's rate
  char lp2_doc_type[11];
  char lp2_doc_layout[11];
  char lp2_comments[31];
  char lp2_transit_code[2];
  char lp2_use_code[3];
  char lp2_freight_comp[9];     // carrier, a supplier code
  char del_state2[3];
  char unused_372[4];
  char lp2_hour_of_ship[3];
  char lp2_min_of_ship[3];
  double lp2_freight_val;
  char lp2_surcharge[2];
  double lp2_insurance_val;
  double lp2_other_expenses;
  char lp2_licence[11];
  char lp2_mode_of_tran[21];
  char lp2_label_name[21];
  char lp2_label_no[11];
  char lp2_vehicle_state[3];
  char third_party[9];          // a customer code
  char unused_484[1];
  char comment1[7];             // standard comment codes
  char comment2[7];
  double lp2_gross_wt;
  std::int32_t update_mark;     // 0 after an update, 1 after a reset
};

struct cestate_rec {
  char state_code[3];
  char state_name[31];
  char ipi_taxop[4];
  char icms_taxop[4];
  double icms_rate;
  double icms_disc_rate;
  char state_text1[17];
  char state_text2[17];
  char unused_92[21];
  double reduced_icms_rate;     // the ICMS rate with a reduced base
  double icms_base_pct;         // percentage of a line's value in its base
};

// The legal-paper records of delivery-schedule lines and headers: the same
// fields as those of order lines and headers, at their own places.
struct sodetl_rec {
  char key[19];
  char unused_19[56];
  char ipi_tax_type[2];
  char unused_77[9];
  char icms_tax_type[2];
  char unused_88[7];
  double icms_value;
  double icms_disc_value;
  double last_value;
  char last_warehouse[3];
  char last_product[21];
  double last_reference;
  char unused_151[4];
};

struct soheadl_rec {
  char key[16];
  char ipi_in_base[2];          // "Y": IPI is part of the ICMS base
  char unused_18[71];
  double icms_rate;
  double icms_disc_rate;
  char unused_105[28];
};
#pragma pack(pop)

static_assert(sizeof(opdetl_rec) == 172);
static_assert(offsetof(opdetl_rec, units_per_package) == 15);
static_assert(offsetof(opdetl_rec, icms_taxop) == 55);
static_assert(offsetof(opdetl_rec, icms_code) == 59);
static_assert(offsetof(opdetl_rec, ipi_taxop) == 61);
static_assert(offsetof(opdetl_rec, ipi_code) == 65);
static_assert(offsetof(opdetl_rec, icms_a_code) == 67);
static_assert(offsetof(opdetl_rec, ipi_object) == 69);
static_assert(offsetof(opdetl_rec, ipi_tax_type) == 71);
static_assert(offsetof(opdetl_rec, ipi_tax_comment) == 73);
static_assert(offsetof(opdetl_rec, icms_object) == 80);
static_assert(offsetof(opdetl_rec, icms_tax_type) == 82);
static_assert(offsetof(opdetl_rec, icms_tax_comment) == 84);
static_assert(offsetof(opdetl_rec, icms_value) == 91);
static_assert(offsetof(opdetl_rec, icms_disc_value) == 99);
static_assert(offsetof(opdetl_rec, last_value) == 107);
static_assert(offsetof(opdetl_rec, last_warehouse) == 115);
static_assert(offsetof(opdetl_rec, last_product) == 118);
static_assert(offsetof(opdetl_rec, last_reference) == 139);
static_assert(offsetof(opdetl_rec, lp_line_flags) == 147);
static_assert(offsetof(opdetl_rec, legal_product) == 151);

static_assert(sizeof(opheadl_rec) == 511);
static_assert(offsetof(opheadl_rec, doc_type) == 11);
static_assert(offsetof(opheadl_rec, doc_layout) == 22);
static_assert(offsetof(opheadl_rec, comments) == 33);
static_assert(offsetof(opheadl_rec, transit_code) == 64);
static_assert(offsetof(opheadl_rec, use_code) == 66);
static_assert(offsetof(opheadl_rec, del_state) == 69);
static_assert(offsetof(opheadl_rec, state_ipi_taxop) == 72);
static_assert(offsetof(opheadl_rec, cust_ipi_code) == 82);
static_assert(offsetof(opheadl_rec, ipi_tax_tot) == 84);
static_assert(offsetof(opheadl_rec, ipi_in_base) == 92);
static_assert(offsetof(opheadl_rec, state_icms_taxop) == 94);
static_assert(offsetof(opheadl_rec, cust_icms_b_code) == 106);
static_assert(offsetof(opheadl_rec, state_text1) == 108);
static_assert(offsetof(opheadl_rec, state_text2) == 125);
static_assert(offsetof(opheadl_rec, icms_rate) == 142);
static_assert(offsetof(opheadl_rec, icms_disc_rate) == 150);
static_assert(offsetof(opheadl_rec, icms_sub_val) == 190);
static_assert(offsetof(opheadl_rec, hour_of_ship) == 198);
static_assert(offsetof(opheadl_rec, freight_val) == 204);
static_assert(offsetof(opheadl_rec, surcharge) == 212);
static_assert(offsetof(opheadl_rec, insurance_val) == 214);
static_assert(offsetof(opheadl_rec, mode_of_tran) == 230);
static_assert(offsetof(opheadl_rec, label_name) == 251);
static_assert(offsetof(opheadl_rec, label_no) == 272);
static_assert(offsetof(opheadl_rec, vehicle_state) == 283);
static_assert(offsetof(opheadl_rec, gross_wt) == 286);
static_assert(offsetof(opheadl_rec, lp_flags) == 294);
static_assert(offsetof(opheadl_rec, reduced_base) == 300);
static_assert(offsetof(opheadl_rec, lp2_doc_type) == 302);
static_assert(offsetof(opheadl_rec, lp2_comments) == 324);
static_assert(offsetof(opheadl_rec, lp2_transit_code) == 355);
static_assert(offsetof(opheadl_rec, lp2_freight_comp) == 360);
static_assert(offsetof(opheadl_rec, del_state2) == 369);
static_assert(offsetof(opheadl_rec, lp2_hour_of_ship) == 376);
static_assert(offsetof(opheadl_rec, lp2_freight_val) == 382);
static_assert(offsetof(opheadl_rec, lp2_surcharge) == 390);
static_assert(offsetof(opheadl_rec, lp2_insurance_val) == 392);
static_assert(offsetof(opheadl_rec, lp2_licence) == 408);
static_assert(offsetof(opheadl_rec, lp2_mode_of_tran) == 419);
static_assert(offsetof(opheadl_rec, lp2_label_name) == 440);
static_assert(offsetof(opheadl_rec, lp2_label_no) == 461);
static_assert(offsetof(opheadl_rec, lp2_vehicle_state) == 472);
static_assert(offsetof(opheadl_rec, third_party) == 475);
static_assert(offsetof(opheadl_rec, comment1) == 485);
static_assert(offsetof(opheadl_rec, comment2) == 492);
static_assert(offsetof(opheadl_rec, lp2_gross_wt) == 499);
static_assert(offsetof(opheadl_rec, update_mark) == 507);

static_assert(sizeof(cestate_rec) == 129);
static_assert(offsetof(cestate_rec, ipi_taxop) == 34);
static_assert(offsetof(cestate_rec, icms_taxop) == 38);
static_assert(offsetof(cestate_rec, icms_rate) == 42);
static_assert(offsetof(cestate_rec, state_text1) == 58);
static_assert(offsetof(cestate_rec, state_text2) == 75);
static_assert(offsetof(cestate_rec, reduced_icms_rate) == 113);
static_assert(offsetof(cestate_rec, icms_base_pct) == 121);

static_assert(sizeof(sodetl_rec) == 155);
static_assert(offsetof(sodetl_rec, ipi_tax_type) == 75);
static_assert(offsetof(sodetl_rec, icms_tax_type) == 86);
static_assert(offsetof(sodetl_rec, icms_value) == 95);
static_assert(offsetof(sodetl_rec, icms_disc_value) == 103);
static_assert(offsetof(sodetl_rec, last_value) == 111);
static_assert(offsetof(sodetl_rec, last_warehouse) == 119);
static_assert(offsetof(sodetl_rec, last_product) == 122);
static_assert(offsetof(sodetl_rec, last_reference) == 143);
static_assert(sizeof(soheadl_rec) == 133);
static_assert(offsetof(soheadl_rec, ipi_in_base) == 16);
static_assert(offsetof(soheadl_rec, icms_rate) == 89);
static_assert(offsetof(soheadl_rec, icms_disc_rate) == 97);
