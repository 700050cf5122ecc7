// The rows of subcontracted work: the subcontract details of a works-order
// operation (wsscwop.m), the subcontractors (scsupp.m) and the subcontract
// flags of a route's sub-records (wsscrx.m) and a works order's (wsscwx.m).
#pragma once

#include <cstddef>

inline constexpr int wsscrx_file = 853;
inline constexpr int wsscwx_file = 855;
inline constexpr int wsscwop_file = 854;
inline constexpr int scsupp_file = 856;

#pragma pack(push, 1)
// The subcontract details of a works-order operation.
struct wsscwop_rec {
  char key[14];                  // key 1: works order (10), operation (3), suffix
  char unused_14[2];
  char subcontractor[10];        // 8 characters
  char order_action[2];          // "Y": raise a purchase order
  char ordered[2];               // "Y" once ordered
  char order_number[12];         // 11 characters
  char order_line[5];            // "%4d"
  char unused_47[7];
  char service[22];              // the purchase service of the line, 21 characters
  char text[12];                 // carried to the order header
  char operation_date[10];       // date text
  char return_date[10];          // date text
  char delivery_code[2];         // "R", "S" or another
  char delivery_address[6][34];  // 33 characters each
  char details_314[654];
  char price_method[4];          // "F" fixed, "U" per unit
  double fixed_price;
  double unit_price;
  double amounts_988[2];
  char tail_1004[84];
};

// A subcontractor: its codes, name, address and purchase-ledger supplier.
struct scsupp_rec {
  char code[10];        // key 1 "%-8.8s"
  char alpha[10];       // key 2
  char name[34];
  char address[6][34];  // 33 characters each
  char supplier[10];    // the supplier its purchase orders go to
  char unused_268[20];
};

// The subcontract flags of a route sub-record (a material or tool line of
// a route operation), by the sub-record's first 31 characters.
struct wsscrx_rec {
  char key[31];  // route (22), then the sub-record's own part (8)
  char unused_31;
  char kind;     // "C" or "M": the row points to a works-scheduling record
  char unused_33;
  char flag_34;
  char unused_35;
  char flag_36;
  char unused_37;
};

// The same flags for a works-order sub-record, by its key.
struct wsscwx_rec {
  char key[19];  // works order (10), operation sequence (4), kind, line (3)
  char unused_19;
  char kind;
  char unused_21;
  char flag_22;
  char unused_23;
  char flag_24;
  char unused_25[11];
};
#pragma pack(pop)
static_assert(sizeof(wsscwx_rec) == 36);
static_assert(offsetof(wsscwx_rec, kind) == 20);
static_assert(sizeof(wsscwop_rec) == 1088);
static_assert(offsetof(wsscwop_rec, subcontractor) == 16);
static_assert(offsetof(wsscwop_rec, order_action) == 26);
static_assert(offsetof(wsscwop_rec, ordered) == 28);
static_assert(offsetof(wsscwop_rec, order_number) == 30);
static_assert(offsetof(wsscwop_rec, order_line) == 42);
static_assert(offsetof(wsscwop_rec, service) == 54);
static_assert(offsetof(wsscwop_rec, text) == 76);
static_assert(offsetof(wsscwop_rec, operation_date) == 88);
static_assert(offsetof(wsscwop_rec, return_date) == 98);
static_assert(offsetof(wsscwop_rec, delivery_code) == 108);
static_assert(offsetof(wsscwop_rec, delivery_address) == 110);
static_assert(offsetof(wsscwop_rec, price_method) == 968);
static_assert(offsetof(wsscwop_rec, fixed_price) == 972);
static_assert(offsetof(wsscwop_rec, unit_price) == 980);
static_assert(offsetof(wsscwop_rec, tail_1004) == 1004);
static_assert(sizeof(scsupp_rec) == 288);
static_assert(offsetof(scsupp_rec, address) == 54);
static_assert(offsetof(scsupp_rec, supplier) == 258);
static_assert(sizeof(wsscrx_rec) == 38);
static_assert(offsetof(wsscrx_rec, kind) == 32);
