// Legal-paper records of customers, suppliers, stock items, services and
// purchase documents, and the code tables of tax operations and operation
// codes, as far as the legal-paper routines read them.
#pragma once

#include <cstddef>

inline constexpr int slcustl_file = 81;
inline constexpr int cetaxop_file = 82;
inline constexpr int ceopcod_file = 83;
inline constexpr int opservl_file = 87;
inline constexpr int stockl_file = 88;
inline constexpr int plsuppl_file = 93;
inline constexpr int poservl_file = 94;
inline constexpr int poheadl_file = 95;
inline constexpr int podetl_file = 96;
inline constexpr int poinvhl_file = 97;
inline constexpr int poinvdl_file = 98;
inline constexpr int ponlcol_file = 99;

#pragma pack(push, 1)
struct slcustl_rec {
  char customer[9];             // key 1
  char state[3];                // copied to the order's delivery state
  char unused_12[40];
  char icms_taxop[4];
  char ipi_taxop[4];
};

// A tax operation: the IPI and ICMS codes it stands for and the standard
// comment that becomes a line's comment when it decides.
struct cetaxop_rec {
  char tax_op_code[4];          // key 1
  char description[31];
  char ipi_tax[2];              // "1" to "3"
  char icms_tax[2];             // "1" to "4"
  char icms_a_code[2];
  char icms_b_code[2];
  char tax_op_exempt[7];
};

// An operation code: transit digit and use code, "%-1.1s%-2.2s".
struct ceopcod_rec {
  char op_code[4];              // key 1
  char description[76];
  char nature_of_op[76];
};

// Sales and purchase services share one layout.
struct servl_rec {
  char service[21];             // key 1 "%-20.20s"
  char unused_21[3];
  char icms_taxop[4];
  char ipi_taxop[4];
  char unused_32[9];
};

struct stockl_rec {
  char item[23];                // key 1: warehouse and product "%-2.2s%-20.20s"
  char unused_23[39];
  char icms_taxop[4];
  char ipi_taxop[4];
  char unused_70[9];
};

struct plsuppl_rec {
  char supplier[9];             // key 1
  char state[3];                // shown as a carrier's state
  char unused_12[40];
};
#pragma pack(pop)

static_assert(sizeof(slcustl_rec) == 60);
static_assert(offsetof(slcustl_rec, state) == 9);
static_assert(offsetof(slcustl_rec, icms_taxop) == 52);
static_assert(offsetof(slcustl_rec, ipi_taxop) == 56);
static_assert(sizeof(cetaxop_rec) == 50);
static_assert(offsetof(cetaxop_rec, description) == 4);
static_assert(offsetof(cetaxop_rec, ipi_tax) == 35);
static_assert(offsetof(cetaxop_rec, icms_tax) == 37);
static_assert(offsetof(cetaxop_rec, icms_a_code) == 39);
static_assert(offsetof(cetaxop_rec, icms_b_code) == 41);
static_assert(offsetof(cetaxop_rec, tax_op_exempt) == 43);
static_assert(sizeof(ceopcod_rec) == 156);
static_assert(offsetof(ceopcod_rec, description) == 4);
static_assert(offsetof(ceopcod_rec, nature_of_op) == 80);
static_assert(sizeof(servl_rec) == 41);
static_assert(offsetof(servl_rec, icms_taxop) == 24);
static_assert(offsetof(servl_rec, ipi_taxop) == 28);
static_assert(sizeof(stockl_rec) == 79);
static_assert(offsetof(stockl_rec, icms_taxop) == 62);
static_assert(offsetof(stockl_rec, ipi_taxop) == 66);
static_assert(sizeof(plsuppl_rec) == 52);
static_assert(offsetof(plsuppl_rec, state) == 9);

// Row lengths of the purchase documents' legal-paper tables, whose fields
// belong to the purchasing programs.
inline constexpr int poheadl_size = 63;
inline constexpr int podetl_size = 157;
inline constexpr int poinvhl_size = 80;
inline constexpr int poinvdl_size = 157;
inline constexpr int ponlcol_size = 40;
