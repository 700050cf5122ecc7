// The service row of opserv.m: a service sold on order lines without
// stock, with its texts, unit, price, cost and coding.
#pragma once

#include <cstddef>

inline constexpr int opserv_file = 7;
inline constexpr const char* opserv_table = "opserv.m";
inline constexpr std::size_t opserv_size = 204;

#pragma pack(push, 1)
struct opserv_rec {
  char service[21];       // key 1 "%-20.20s"
  char unused_21[1];
  char description[22];   // 21 characters copied to a line's description
  char description2[42];  // 41 characters copied to a line's second description
  char unit[11];          // also the pricing unit (6 characters)
  char unused_97[3];
  char disc_code[6];
  char nl_cat[4];
  char analysis_a[12];
  char analysis_b[12];
  char analysis_c[12];
  double price;
  double cost;
  double weight;
  char unused_170[2];
  char vat_ind[10];
  char tax_class[11];     // the service's tax class for the VAT matrix
  char unused_193[11];
};
#pragma pack(pop)

static_assert(sizeof(opserv_rec) == opserv_size);
static_assert(offsetof(opserv_rec, description) == 22);
static_assert(offsetof(opserv_rec, description2) == 44);
static_assert(offsetof(opserv_rec, unit) == 86);
static_assert(offsetof(opserv_rec, disc_code) == 100);
static_assert(offsetof(opserv_rec, nl_cat) == 106);
static_assert(offsetof(opserv_rec, analysis_a) == 110);
static_assert(offsetof(opserv_rec, analysis_c) == 134);
static_assert(offsetof(opserv_rec, price) == 146);
static_assert(offsetof(opserv_rec, cost) == 154);
static_assert(offsetof(opserv_rec, weight) == 162);
static_assert(offsetof(opserv_rec, vat_ind) == 172);
static_assert(offsetof(opserv_rec, tax_class) == 182);
