// The stock history row of stkhst.m: one quantity entering or leaving a cost
// queue, keyed by stock key, day and counter.
#pragma once

#include <cstddef>

inline constexpr int stkhst_file = 319;
inline constexpr const char* stkhst_table = "stkhst.m";
inline constexpr const char* stkhst_directory_key = "STFILESDD";
inline constexpr std::size_t stkhst_size = 330;
inline constexpr int stkhstt_file = 520;  // extension: the time of a history row
inline constexpr int stkhstc_file = 320;  // extension: the cost of sales of a sale
inline constexpr int sthsts_file = 949;   // extension: the order line's figures
inline constexpr int stkhstsr_file = 1156;  // extension: the project
inline constexpr int schst_file = 860;    // the second queue set's history, same row

#pragma pack(push, 1)
struct stkhst_rec {
  char stock_key[22];        // key 1: "%-22.22s" stock key, "%06.6ld" day, "%06.6d" counter
  char day_number[6];
  char counter[6];
  char key_end[1];
  char reserved_35[1];
  char reference[11];
  char reserved_47[1];
  char blank_48[11];
  char reserved_59[1];
  char movement_date[9];
  char reserved_69[1];
  char history_type[5];
  char reserved_75[1];
  char narrative[61];
  char reserved_137[1];
  char bin_from[11];         // a negative quantity's bin
  char reserved_149[1];
  char bin_to[11];           // a positive quantity's bin
  char reserved_161[1];
  char batch[11];
  char reserved_173[1];
  char lot_no[11];
  char reserved_185[1];
  char expiry_date[9];
  char reserved_195[1];
  char blank_196[4];
  char serial_no[21];
  char reserved_221[1];
  char user[9];
  char reserved_231[1];
  double quantity;           // positive into stock, negative out of it
  double unit_cost;
  double unit_labour;
  double unit_overhead;
  double unit_outwork;
  double zero_272;
  char space_280[2];
  char spaces_282[47];
  char reserved_329[1];
};
#pragma pack(pop)

static_assert(sizeof(stkhst_rec) == stkhst_size);
static_assert(offsetof(stkhst_rec, reference) == 36);
static_assert(offsetof(stkhst_rec, movement_date) == 60);
static_assert(offsetof(stkhst_rec, history_type) == 70);
static_assert(offsetof(stkhst_rec, narrative) == 76);
static_assert(offsetof(stkhst_rec, bin_from) == 138);
static_assert(offsetof(stkhst_rec, bin_to) == 150);
static_assert(offsetof(stkhst_rec, lot_no) == 174);
static_assert(offsetof(stkhst_rec, expiry_date) == 186);
static_assert(offsetof(stkhst_rec, serial_no) == 200);
static_assert(offsetof(stkhst_rec, user) == 222);
static_assert(offsetof(stkhst_rec, quantity) == 232);
static_assert(offsetof(stkhst_rec, zero_272) == 272);
static_assert(offsetof(stkhst_rec, spaces_282) == 282);

#pragma pack(push, 1)
// The extension record of a history row (x-struct of stkhst.m): the cost of
// sales of a sale, the time and pallet, the order-line figures, the project.
struct stkhst_xstruct {
  char cos_company[9];        // stkhstc.m
  double cos_supplier_value;  // stkhstc.m: per unit, in the supplier's currency
  double cos_base_value;      // stkhstc.m: per unit, in the base currency
  char cos_currency[4];       // stkhstc.m: the base currency
  char invoice_status[2];     // stkhstc.m: "N"
  char txntime[12];           // stkhstt.m
  char pallet_number[21];     // stkhstt.m
  double line_figures[7];     // sthsts.m
  char project[22];           // stkhstsr.m
};
#pragma pack(pop)
static_assert(sizeof(stkhst_xstruct) == 142);
static_assert(offsetof(stkhst_xstruct, cos_supplier_value) == 9);
static_assert(offsetof(stkhst_xstruct, cos_currency) == 25);
static_assert(offsetof(stkhst_xstruct, txntime) == 31);
static_assert(offsetof(stkhst_xstruct, line_figures) == 64);
static_assert(offsetof(stkhst_xstruct, project) == 120);

#pragma pack(push, 1)
// The extension row of stkhst.m in stkhstt.m, keyed by the history row's key.
struct stkhstt_rec {
  char history_key[35];
  char reserved_35[1];
  char txntime[12];
  char pallet_number[21];
};
#pragma pack(pop)
static_assert(sizeof(stkhstt_rec) == 69);
static_assert(offsetof(stkhstt_rec, txntime) == 36);

#pragma pack(push, 1)
// The extension row of stkhst.m in stkhstc.m: the cost of sales of a sale.
struct stkhstc_rec {
  char history_key[35];
  char reserved_35[1];
  char company[9];
  double transfer_price;      // per unit, in the supplier's currency
  double transfer_price_loc;  // per unit, in the base currency
  char currency[4];
  char invoice_status[2];
};
#pragma pack(pop)
static_assert(sizeof(stkhstc_rec) == 67);
static_assert(offsetof(stkhstc_rec, transfer_price) == 45);
static_assert(offsetof(stkhstc_rec, currency) == 61);
