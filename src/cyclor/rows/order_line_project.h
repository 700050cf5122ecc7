// The project row of an order line (opdetpr.m): the line's project code and
// cost code, kept by the line key when project costing is installed.
#pragma once

#include <cstddef>

inline constexpr int opdetpr_file = 381;
inline constexpr const char* opdetpr_table = "opdetpr.m";
inline constexpr std::size_t opdetpr_size = 57;

#pragma pack(push, 1)
struct opdetpr_rec {
  char line_key[15];      // the line's order number and line number (14) and a zero
  char project_code[21];
  char cost_code[21];
};
#pragma pack(pop)

static_assert(sizeof(opdetpr_rec) == opdetpr_size);
static_assert(offsetof(opdetpr_rec, project_code) == 15);
static_assert(offsetof(opdetpr_rec, cost_code) == 36);
