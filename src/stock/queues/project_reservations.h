// Project reservations of stock (stresrv.m): quantities of a queue record
// reserved for a project, the item totals (stockrv.m), the audit of every
// change (strsvaud.m), and the totals other routines read.
#pragma once

#include <cstddef>

inline constexpr int stresrv_file = 1154;
inline constexpr const char* stresrv_table = "stresrv.m";

#pragma pack(push, 1)
struct stresrv_rec {
  char queue_key[28];           // key 1 with the project; the stock key is its first 22
  char project_code[21];        // key 2
  char unused_49[1];
  double reserved_qty;          // stock unit
  int change_day;
  char change_time[10];
};
#pragma pack(pop)
static_assert(sizeof(stresrv_rec) == 72);
static_assert(offsetof(stresrv_rec, project_code) == 28);
static_assert(offsetof(stresrv_rec, reserved_qty) == 50);

inline constexpr int stockrv_file = 1153;
inline constexpr int strsvaud_file = 1155;

#pragma pack(push, 1)
// The reserved total of a stock item (also an extension table of stock.m,
// whose definition the extension definitions make).
struct stockrv_rec {
  char stock_key[23];  // key 1: warehouse and product
  char pad_23[1];
  double proj_res_qty;
  char po_review[2];
  char so_review[2];
  char wo_review[2];
};

// One change of a reservation.
struct strsvaud_rec {
  char audit_key[65];  // key 1: project, queue key, system date and time
  char pad_65[1];
  char batch[12];
  double new_qty;
  double previous_qty;
  char user[10];
  char reference1[16];
  char reference2[16];
  char reference3[22];
  char program[52];
  int spare;
};
#pragma pack(pop)
static_assert(sizeof(stockrv_rec) == 38);
static_assert(offsetof(stockrv_rec, proj_res_qty) == 24);
static_assert(offsetof(stockrv_rec, wo_review) == 36);
static_assert(sizeof(strsvaud_rec) == 214);
static_assert(offsetof(strsvaud_rec, batch) == 66);
static_assert(offsetof(strsvaud_rec, new_qty) == 78);
static_assert(offsetof(strsvaud_rec, user) == 94);
static_assert(offsetof(strsvaud_rec, reference1) == 104);
static_assert(offsetof(strsvaud_rec, reference3) == 136);
static_assert(offsetof(strsvaud_rec, program) == 158);
static_assert(offsetof(strsvaud_rec, spare) == 210);

// The totals other routines read. Each sets *status to 0, or, when the
// table cannot be opened or read (never taken for "no rows"), to 103 for
// the reservation table and 101 for the allocation table, answering 0.

// The quantity the project holds reserved on the queue record (28
// characters); 0 when it holds none.
double BatchProjectReserved(const char* project_code, const char* queue_key, int* status);
// The quantity of the stock item (warehouse and product, 22 characters)
// reserved for the project over all its queue records.
double StockProjectReserved(const char* stock_key, const char* project_code, int* status);
// What all projects hold reserved on the queue record, or on the item.
double BatchReservedTotal(const char* queue_key, int* status);
double StockReservedTotal(const char* stock_key, int* status);
// What order lines hold allocated (stalloc.m) of the queue record, or of
// the item.
double BatchAllocatedQty(const char* queue_key, int* status);
double StockAllocatedQty(const char* stock_key, int* status);
