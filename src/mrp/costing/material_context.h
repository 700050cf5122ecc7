// The works-order project context of material postings: the project and the
// four expense codes that a works order's stock movements post under.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
// A copy of the works order's project header row (bmwohpr.m) completed from
// the detail row; a blank project means that no context is loaded.
struct bm_mat_context_rec {
  char works_order[12];
  char project[22];
  char header_flag[2];  // "A": the lines follow the header's codes
  char material_code[22];
  char overhead_code[22];
  char labour_code[22];
  char outwork_code[22];
};
#pragma pack(pop)
static_assert(sizeof(bm_mat_context_rec) == 124);
static_assert(offsetof(bm_mat_context_rec, project) == 12);
static_assert(offsetof(bm_mat_context_rec, material_code) == 36);
static_assert(offsetof(bm_mat_context_rec, outwork_code) == 102);

inline constexpr int bmwohpr_file = 838;
inline constexpr int bmwodpr_file = 839;

// The process-wide context; it stays until the next load.
bm_mat_context_rec* bm_mat_context();
// Clears the context, then reads the works order's project header row and
// completes its codes from the detail row of the detail key and, where both
// are blank, the element keys ("STPRMATEXP" ...). The keys are taken as the
// works-order number (10 characters) and the number and line (14), as the
// extension rows are keyed, however the caller padded them. A missing header leaves the
// context blank; a missing detail leaves the header's codes as read. A
// storage failure leaves it blank too, and the storage layer keeps the
// failure so that the open transaction cannot commit.
void bm_mat_context_load(const char* works_order_key, const char* detail_key);

// The later of "PRPERIOD" and the stock period ("STYEAR" with "STPERIOD")
// as four characters: the period of a works-order material line.
const char* bm_mat_period();
