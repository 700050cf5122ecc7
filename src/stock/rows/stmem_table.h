// The memo allocation row of stmem.m: which cost-queue record an issued
// quantity came from, and for which document. opmem.m and bmmem.m rows have
// the same layout.
#pragma once

#include <cstddef>

inline constexpr int stmem_file = 63;
inline constexpr const char* stmem_table = "stmem.m";
inline constexpr const char* stmem_directory_key = "STFILESDD";
inline constexpr std::size_t stmem_size = 204;
// The same rows for order processing and for production.
inline constexpr int opmem_file = 46;
inline constexpr const char* opmem_table = "opmem.m";
inline constexpr int bmmem_file = 512;
inline constexpr const char* bmmem_table = "bmmem.m";

#pragma pack(push, 1)
struct stmem_rec {
  char queue_key[28];        // key 1: queue key "%-28.28s" and counter "%06.6d"
  char counter[6];
  char key_end[1];
  char reserved_35[1];
  char account[11];          // the customer for sales
  char reserved_47[1];
  char reference[15];        // the order and line key for order processing
  char reserved_63[1];
  char memo_text[11];
  char reserved_75[1];
  char lot_no[11];
  char reserved_87[1];
  char movement_date[9];
  char reserved_97[1];
  char batch[9];             // first 8 characters of the batch or transfer text
  char reserved_107[1];
  char serial_no[21];
  char reserved_129[1];
  char blank_130[4];
  double quantity;           // issued from the queue record, positive
  char spaces_142[49];
  char reserved_191[13];
};
#pragma pack(pop)

static_assert(sizeof(stmem_rec) == stmem_size);
static_assert(offsetof(stmem_rec, account) == 36);
static_assert(offsetof(stmem_rec, reference) == 48);
static_assert(offsetof(stmem_rec, memo_text) == 64);
static_assert(offsetof(stmem_rec, lot_no) == 76);
static_assert(offsetof(stmem_rec, movement_date) == 88);
static_assert(offsetof(stmem_rec, batch) == 98);
static_assert(offsetof(stmem_rec, serial_no) == 108);
static_assert(offsetof(stmem_rec, quantity) == 134);
static_assert(offsetof(stmem_rec, spaces_142) == 142);
