// Legal-paper records of order lines and headers and the state table that
// gives the reduced ICMS base, as the tax routines read them.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int cestate_file = 84;
inline constexpr int opdetl_file = 89;
inline constexpr int opheadl_file = 90;
inline constexpr int sodetl_file = 91;
inline constexpr int soheadl_file = 92;

// Record types of lp_read.
namespace lp_record {
constexpr int state = 7;
constexpr int order_header = 8;
constexpr int order_line = 9;
}  // namespace lp_record

#pragma pack(push, 1)
struct opdetl_rec {
  char key[15];                 // order number and line number, as opdet.m
  std::int32_t number_in_pack;
  char unused_19[52];
  char tax_class[2];            // "1": VAT applies
  char unused_73[9];
  char icms_situation[2];
  char unused_84[7];
  double icms_amount;
  double ipi_amount;
  double carry_net_value;       // carried by the ICMS calculation
  char carry_warehouse[3];
  char carry_product[21];
  double carry_list_price;
  char unused_147[4];
  char legal_product[21];       // the product's legal code, shown in its place
};

struct opheadl_rec {
  char order_no[11];
  char unused_11[58];
  char state_code[3];           // key of cestate.m
  char unused_72[20];
  char ipi_in_base[2];          // "Y": IPI is part of the ICMS base
  char unused_94[48];
  double icms_rate;
  double ipi_rate;
  char unused_158[136];
  std::int32_t gross_flags;     // 2 first, 1 second, 4 third unit value
  char operation_flag[2];       // "n": the line carries no tax of its own
  char reduced_base[2];         // "Y": base reduced by the state's rate
  char unused_302[209];
};

struct cestate_rec {
  char state_code[3];
  char unused_3[118];
  double rate;
};
// The legal-paper records of delivery-schedule lines and headers: the same
// fields as those of order lines and headers, at their own places.
struct sodetl_rec {
  char key[19];
  char unused_19[56];
  char tax_class[2];            // "1": VAT applies
  char unused_77[9];
  char icms_situation[2];
  char unused_88[7];
  double icms_amount;
  double ipi_amount;
  double carry_net_value;
  char carry_warehouse[3];
  char carry_product[21];
  double carry_list_price;
  char unused_151[25];
};

struct soheadl_rec {
  char key[16];
  char ipi_in_base[2];          // "Y": IPI is part of the ICMS base
  char unused_18[71];
  double icms_rate;
  double ipi_rate;
  char unused_105[406];
};
#pragma pack(pop)

static_assert(sizeof(opdetl_rec) == 172);
static_assert(offsetof(opdetl_rec, number_in_pack) == 15);
static_assert(offsetof(opdetl_rec, tax_class) == 71);
static_assert(offsetof(opdetl_rec, icms_situation) == 82);
static_assert(offsetof(opdetl_rec, icms_amount) == 91);
static_assert(offsetof(opdetl_rec, ipi_amount) == 99);
static_assert(offsetof(opdetl_rec, carry_net_value) == 107);
static_assert(offsetof(opdetl_rec, carry_warehouse) == 115);
static_assert(offsetof(opdetl_rec, carry_product) == 118);
static_assert(offsetof(opdetl_rec, carry_list_price) == 139);
static_assert(offsetof(opdetl_rec, legal_product) == 151);
static_assert(sizeof(opheadl_rec) == 511);
static_assert(offsetof(opheadl_rec, state_code) == 69);
static_assert(offsetof(opheadl_rec, ipi_in_base) == 92);
static_assert(offsetof(opheadl_rec, icms_rate) == 142);
static_assert(offsetof(opheadl_rec, ipi_rate) == 150);
static_assert(offsetof(opheadl_rec, gross_flags) == 294);
static_assert(offsetof(opheadl_rec, reduced_base) == 300);
static_assert(sizeof(cestate_rec) == 129);
static_assert(offsetof(cestate_rec, rate) == 121);
static_assert(offsetof(sodetl_rec, tax_class) == 75);
static_assert(offsetof(sodetl_rec, icms_situation) == 86);
static_assert(offsetof(sodetl_rec, icms_amount) == 95);
static_assert(offsetof(sodetl_rec, ipi_amount) == 103);
static_assert(offsetof(sodetl_rec, carry_net_value) == 111);
static_assert(offsetof(sodetl_rec, carry_warehouse) == 119);
static_assert(offsetof(sodetl_rec, carry_product) == 122);
static_assert(offsetof(sodetl_rec, carry_list_price) == 143);
static_assert(offsetof(soheadl_rec, ipi_in_base) == 16);
static_assert(offsetof(soheadl_rec, icms_rate) == 89);
static_assert(offsetof(soheadl_rec, ipi_rate) == 97);
