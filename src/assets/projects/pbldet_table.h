// The detail rows of the project-BOM links (pbldet.m): one per link and
// version, with the link's amounts, its codes and the ends of its two
// component lists.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int pbldet_file = 1129;

#pragma pack(push, 1)
struct pbldet_rec {
  char link_key[13];      // key 1: link id (9) and from version (3)
  char to_version[4];     // blank: open-ended
  char status[2];         // "C" current, "A" closed by a later version, "D" deleted, "d" deleted with its parent
  char project_code[21];  // key 2
  char node_type[2];      // '0' posting node, '4' order node, '5' sub-project, '7' unattached item
  char reference[23];     // key 3: a stock key on "C" rows of stock items, the sub-project of a '5'
                          // node, the posting key of a '0' node
  char unused_65[11];
  char description[41];
  char unused_117[42];
  char inherited[2][9];   // two texts taken from the level above when blank
  char unused_177[9];
  char exprev_group[11];
  char exprev_code[21];
  char purpose_code[21];
  char unused_239[22];
  char unit_code[11];
  char unused_272[86];
  char purpose_text[61];
  char unused_419[4];
  char order_flag[2];     // 'n' after an order line is removed
  char order_text[13];
  std::int32_t b_first, b_last;  // the B list of components (0: none)
  std::int32_t a_first, a_last;  // the A list
  double planned_quantity;
  double unit_amount_1;   // amount 1 / planned quantity
  double amount_0;        // the six rolled-up amounts: 0, 1, 2, posting value, 4 and 5
  double amount_1;
  double unit_amount_2;   // amount 2 / planned quantity
  double amount_2;
  double variance;        // amount 2 - amount 0
  double variance_percent;
  double posting_value;   // actuals of a posting node
  double posting_quantity;
  double amount_4;
  char unused_542[8];
  double amount_5;
  char unused_558[24];
  double actual_value;
  double actual_quantity;
  double committed_amount;  // purchase orders committed against the detail
  char unused_606[8];
  double ordered_quantity;
  double quantity;          // a stock item's quantity still wanted by the project
  double further_quantity;  // cleared with the ordered quantity when the link ends
  char unused_638[24];
};
#pragma pack(pop)
static_assert(sizeof(pbldet_rec) == 662);
static_assert(offsetof(pbldet_rec, status) == 17);
static_assert(offsetof(pbldet_rec, project_code) == 19);
static_assert(offsetof(pbldet_rec, node_type) == 40);
static_assert(offsetof(pbldet_rec, reference) == 42);
static_assert(offsetof(pbldet_rec, description) == 76);
static_assert(offsetof(pbldet_rec, inherited) == 159);
static_assert(offsetof(pbldet_rec, exprev_group) == 186);
static_assert(offsetof(pbldet_rec, exprev_code) == 197);
static_assert(offsetof(pbldet_rec, purpose_code) == 218);
static_assert(offsetof(pbldet_rec, unit_code) == 261);
static_assert(offsetof(pbldet_rec, purpose_text) == 358);
static_assert(offsetof(pbldet_rec, order_flag) == 423);
static_assert(offsetof(pbldet_rec, order_text) == 425);
static_assert(offsetof(pbldet_rec, b_first) == 438);
static_assert(offsetof(pbldet_rec, a_first) == 446);
static_assert(offsetof(pbldet_rec, planned_quantity) == 454);
static_assert(offsetof(pbldet_rec, amount_0) == 470);
static_assert(offsetof(pbldet_rec, amount_2) == 494);
static_assert(offsetof(pbldet_rec, variance_percent) == 510);
static_assert(offsetof(pbldet_rec, posting_value) == 518);
static_assert(offsetof(pbldet_rec, amount_4) == 534);
static_assert(offsetof(pbldet_rec, amount_5) == 550);
static_assert(offsetof(pbldet_rec, actual_value) == 582);
static_assert(offsetof(pbldet_rec, committed_amount) == 598);
static_assert(offsetof(pbldet_rec, ordered_quantity) == 614);
static_assert(offsetof(pbldet_rec, quantity) == 622);
static_assert(offsetof(pbldet_rec, further_quantity) == 630);
