// The stored rows of the cost queues: receipt layers (stque.m), their
// attribute, time, customs-cost and project rows, and queue allocations,
// with the extension record read and written with a queue row.
#pragma once

#include <cstddef>

constexpr int kStqueFile = 65;
constexpr int kStqueaFile = 448;
constexpr int kStquetFile = 519;
constexpr int kStqmmiFile = 547;
constexpr int kStqueprFile = 843;
constexpr int kStallocFile = 283;
// The second queue set, in the directory of "SCFILESDD".
constexpr int kScqueFile = 862;
constexpr int kScqueaFile = 863;
constexpr int kScallocFile = 864;

// Keys of one product in one warehouse share these first 22 characters, so a neighbouring row
// belongs to the same stock only when they match; the sequence starts at offset 22.
constexpr int kStockKeyLength = 22;  // warehouse (2) and product (20)
constexpr int kQueueSeqLength = 6;
constexpr int kQueueKeyLength = kStockKeyLength + kQueueSeqLength;

#pragma pack(push, 1)

// The record is read as raw bytes of its full size, so order, widths and packing are the stored
// layout. Packing matters for the doubles: qty_remaining lies at 180, not a multiple of 8, and
// default alignment would move it to 184 and everything after it too.
struct stque_rec {
  char queue_key[29];  // key 1: warehouse, product, queue_seq
  char reserved_29;
  // All 20 bytes may be in use with no terminator, and serial_no follows at once (30 + 20 = 50).
  // Read it with a length; taken as a C string it can run on into the serial number.
  char product[20];    // with serial_no, key 2
  char serial_no[21];
  char reserved_71;
  char batch[11];
  char reserved_83;
  char date_received[9];
  char reserved_93;
  char bin[11];
  char reserved_105;
  char lot_no[11];
  char reserved_117;
  char expiry_date[9];
  char reserved_127;
  char inspected[2];
  char inspector[6];
  char inspection_date[9];
  char reserved_145;
  char source[11];
  char reserved_157;
  char certificate[21];
  char reserved_179;
  double qty_remaining;
  double qty_free;
  double unit_cost;
  double unit_labour;
  double unit_overhead;
  double unit_outwork;
  double reserved_values[4];
  char reserved_text_260[11];
  char reserved_271;
  char reserved_text_272[5];
  char reserved_277;
  char expiry_key[30];      // key 3
  char sellby_key[30];      // key 4
  char bestbefore_key[30];  // key 5
  char sell_by[10];
  char best_before[10];
};
// These checks stop the build when a width changes: a bin one byte longer, for instance, would
// move lot_no from 106 to 107 and shift each later field of the stored rows.
static_assert(sizeof(stque_rec) == 388);
static_assert(offsetof(stque_rec, product) == 30);
static_assert(offsetof(stque_rec, serial_no) == 50);
static_assert(offsetof(stque_rec, batch) == 72);
static_assert(offsetof(stque_rec, date_received) == 84);
static_assert(offsetof(stque_rec, bin) == 94);
static_assert(offsetof(stque_rec, lot_no) == 106);
static_assert(offsetof(stque_rec, expiry_date) == 118);
static_assert(offsetof(stque_rec, inspected) == 128);
static_assert(offsetof(stque_rec, inspector) == 130);
static_assert(offsetof(stque_rec, inspection_date) == 136);
static_assert(offsetof(stque_rec, source) == 146);
static_assert(offsetof(stque_rec, certificate) == 158);
static_assert(offsetof(stque_rec, qty_remaining) == 180);
static_assert(offsetof(stque_rec, qty_free) == 188);
static_assert(offsetof(stque_rec, unit_cost) == 196);
static_assert(offsetof(stque_rec, unit_outwork) == 220);
static_assert(offsetof(stque_rec, reserved_values) == 228);
static_assert(offsetof(stque_rec, reserved_text_260) == 260);
static_assert(offsetof(stque_rec, reserved_text_272) == 272);
static_assert(offsetof(stque_rec, expiry_key) == 278);
static_assert(offsetof(stque_rec, sellby_key) == 308);
static_assert(offsetof(stque_rec, bestbefore_key) == 338);
static_assert(offsetof(stque_rec, sell_by) == 368);
static_assert(offsetof(stque_rec, best_before) == 378);

// The extension record of a queue row; the tables that fill it depend on
// the feature switches (attributes, receipt time, customs cost).
struct queue_xstruct {
  // The widths from here to held_reason_code, apart from the time and customs cost, must equal
  // those of stquea_rec: ReadQueueRecord copies by the size of the field here, and a wider one
  // would read past its source. This lotno has 10 bytes, while lot_no of stque_rec has 11.
  char lotno[10];
  char pallet_number[21];
  char txntime[11];
  double cost_for_customs;
  char status_code[11];
  char stock_held_flag[2];
  char held_reason_code[11];
  // Fills the record up to 184 bytes: the named fields end at 63 + 11 = 74, and 74 + 110 = 184. A
  // field added takes its bytes from here.
  char unused[110];
};
static_assert(sizeof(queue_xstruct) == 184);
static_assert(offsetof(queue_xstruct, pallet_number) == 10);
static_assert(offsetof(queue_xstruct, txntime) == 31);
static_assert(offsetof(queue_xstruct, cost_for_customs) == 42);
static_assert(offsetof(queue_xstruct, status_code) == 50);
static_assert(offsetof(queue_xstruct, stock_held_flag) == 61);
static_assert(offsetof(queue_xstruct, held_reason_code) == 63);

// A row of its own under the same 28-character key as the queue record. It may be absent, and the
// queue record is still read without it.
struct stquea_rec {
  char queue_key[29];  // key 1
  char reserved_29;
  // Stays directly before pallet_number, so that the two form one unbroken stretch of 31 bytes, 30
  // to 60, for key 2.
  char lotno[10];      // with pallet_number, key 2
  char pallet_number[21];
  char status_code[11];
  char stock_held_flag[2];  // "y" held
  char held_reason_code[11];
};
static_assert(sizeof(stquea_rec) == 85);
static_assert(offsetof(stquea_rec, lotno) == 30);
static_assert(offsetof(stquea_rec, pallet_number) == 40);
static_assert(offsetof(stquea_rec, status_code) == 61);
static_assert(offsetof(stquea_rec, stock_held_flag) == 72);
static_assert(offsetof(stquea_rec, held_reason_code) == 74);

struct stquet_rec {
  char queue_key[29];
  char reserved_29;
  char txntime[11];
};
static_assert(sizeof(stquet_rec) == 41);

// The cost starts at 30 only because of the packing; default alignment would put it at 32 and make
// the row 40 bytes instead of 38.
struct stqmmi_rec {
  char queue_key[29];
  char reserved_29;
  double cost_for_customs;
};
static_assert(sizeof(stqmmi_rec) == 38);

// The heads run material, overhead, labour, outwork, while the unit costs of stque_rec have labour
// before overhead: pair them by name, not by position.
struct stquepr_rec {
  char queue_key[29];
  char reserved_29;
  char project[22];
  char material_head[22];
  char overhead_head[22];
  char labour_head[22];
  char outwork_head[22];
};
static_assert(sizeof(stquepr_rec) == 140);
static_assert(offsetof(stquepr_rec, project) == 30);
static_assert(offsetof(stquepr_rec, material_head) == 52);
static_assert(offsetof(stquepr_rec, overhead_head) == 74);
static_assert(offsetof(stquepr_rec, labour_head) == 96);
static_assert(offsetof(stquepr_rec, outwork_head) == 118);

// Unlike the other rows, the key here has 28 bytes and no room for a terminator; alloc_ref begins
// right behind it. Compare or copy it with kQueueKeyLength.
struct stalloc_rec {
  char queue_key[28];
  // One letter and 14 characters fill all 15 bytes. A formatted print of this pattern writes a
  // 16th, its terminator, which falls on end_43 when printed in place.
  char alloc_ref[15];  // "%c%-14.14s": demand letter, order number and line
  char end_43;
  double qty_allocated;
  char reserved[50];
};
static_assert(sizeof(stalloc_rec) == 102);
static_assert(offsetof(stalloc_rec, alloc_ref) == 28);
static_assert(offsetof(stalloc_rec, qty_allocated) == 44);

#pragma pack(pop)
