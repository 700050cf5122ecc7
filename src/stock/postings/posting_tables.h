// The rows the stock movements post: the plain posting row (stnlmov.m), the
// transaction row (stgltr.m), the stock-to-project row (stprtr.m), and the
// nominal reference rows the accounts come from (stnlref.m, scnlref.m).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int stnlref_file = 457;
inline constexpr int stnlrfx_file = 458;
inline constexpr int stgltr_file = 460;
inline constexpr int stnlmov_file = 462;
inline constexpr int stnlrefi_file = 644;
inline constexpr int stprtr_file = 845;
inline constexpr int scnlref_file = 867;
inline constexpr int kAccountField = 18;  // an account field of the reference rows

#pragma pack(push, 1)
// One posting of a movement; the other two routes build their rows from it.
struct stnlmov_rec {
  char account[18];         // "%-16.16s"
  char reference[12];       // "%-10.10s"
  char description[62];
  char date[10];            // dd/mm/yy
  char project_flag[2];     // "Y" project posting, else "N"
  double amount;            // the stock side of a receipt is positive
  char long_reference[15];  // "%-14.14s" with DA0552, else empty
};

struct stgltr_rec {
  char account[16];  // key 1: account, letter, reference, sequence
  char posting_letter;
  char reference[10];  // "%10.10s"
  char sequence[6];    // "000000" for the first of account, letter and reference
  char key_end;
  char order_ref[11];
  char description[61];
  std::int32_t date;  // day number
  char project_flag[2];
  double amount;
  char warehouse[3];
  char product[21];
};

struct stprtr_rec {
  char account[16];  // key 1: account, reference, sequence
  char reference[10];
  char sequence[6];  // "%06d"
  char key_end[2];
  char letter[2];
  char description[62];
  std::int32_t date;  // day number
  char project_marker[2];  // "P" with a project, else " "
  char project[22];
  char expense_code[22];
  char further[548];  // the works-order cost posting's columns; zero here
  char project_flag[2];
  double further_amounts[2];
  double amount;
};

// The accounts of a nominal reference code: the stock (balance-sheet)
// account at field 0 and the contra accounts of the movements.
struct stnlref_rec {
  char code[4];
  char accounts[16][kAccountField];
};

// Its extension record (stnlrfx.m, stnlrefi.m): groups of four element
// accounts (material, labour, overhead, outwork), the variance accounts and
// the inter-company accounts.
struct stnlref_xstruct {
  char accounts[45][kAccountField];
};

// The second queue set's reference row: work in progress, the contra of q.
struct scnlref_rec {
  char code[4];
  char accounts[3][kAccountField];
};
#pragma pack(pop)

static_assert(sizeof(stnlmov_rec) == 127);
static_assert(offsetof(stnlmov_rec, reference) == 18);
static_assert(offsetof(stnlmov_rec, description) == 30);
static_assert(offsetof(stnlmov_rec, date) == 92);
static_assert(offsetof(stnlmov_rec, project_flag) == 102);
static_assert(offsetof(stnlmov_rec, amount) == 104);
static_assert(offsetof(stnlmov_rec, long_reference) == 112);
static_assert(sizeof(stgltr_rec) == 144);
static_assert(offsetof(stgltr_rec, posting_letter) == 16);
static_assert(offsetof(stgltr_rec, sequence) == 27);
static_assert(offsetof(stgltr_rec, order_ref) == 34);
static_assert(offsetof(stgltr_rec, description) == 45);
static_assert(offsetof(stgltr_rec, date) == 106);
static_assert(offsetof(stgltr_rec, project_flag) == 110);
static_assert(offsetof(stgltr_rec, amount) == 112);
static_assert(offsetof(stgltr_rec, warehouse) == 120);
static_assert(offsetof(stgltr_rec, product) == 123);
static_assert(sizeof(stprtr_rec) == 722);
static_assert(offsetof(stprtr_rec, letter) == 34);
static_assert(offsetof(stprtr_rec, description) == 36);
static_assert(offsetof(stprtr_rec, date) == 98);
static_assert(offsetof(stprtr_rec, project_marker) == 102);
static_assert(offsetof(stprtr_rec, project) == 104);
static_assert(offsetof(stprtr_rec, expense_code) == 126);
static_assert(offsetof(stprtr_rec, further) == 148);
static_assert(offsetof(stprtr_rec, project_flag) == 696);
static_assert(offsetof(stprtr_rec, amount) == 714);
static_assert(sizeof(stnlref_rec) == 292);
static_assert(sizeof(stnlref_xstruct) == 810);
static_assert(sizeof(scnlref_rec) == 58);

// An account field of a reference row by its byte offset.
inline char* ReferenceField(stnlref_rec& row, int offset) { return reinterpret_cast<char*>(&row) + offset; }
inline char* ReferenceField(stnlref_xstruct& row, int offset) { return reinterpret_cast<char*>(&row) + offset; }
