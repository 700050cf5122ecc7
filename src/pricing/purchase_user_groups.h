// The product groups a purchasing user may work with: the user's row of
// pouser.m with its checks (pouserchk.m) and the user's groups (pouserpg.m).
#pragma once

#include <cstddef>

inline constexpr int pouser_file = 26;
inline constexpr int pouserchk_file = 645;
inline constexpr int pouserpg_file = 647;
inline constexpr std::size_t pouser_size = 167;
inline constexpr std::size_t pouser_xstruct_size = 214;
inline constexpr std::size_t pouserpg_size = 19;

#pragma pack(push, 1)
// Key 1 the user ("%-8.8s").
struct pouser_rec {
  char user_id[9];
  char rest[158];
};
// The extension columns of a purchasing user; only the checks are read here.
struct pouser_xstruct {
  char other_columns[210];
  char location_check[2];  // "y": the user's locations are checked
  char prod_grp_check[2];  // "y": the user's product groups are checked
};
// One product group of a user; key 1 the whole text.
struct pouserpg_rec {
  char user_id[8];
  char group[11];
};
#pragma pack(pop)
static_assert(sizeof(pouser_rec) == pouser_size);
static_assert(sizeof(pouser_xstruct) == pouser_xstruct_size);
static_assert(offsetof(pouser_xstruct, prod_grp_check) == 212);
static_assert(sizeof(pouserpg_rec) == pouserpg_size);

// 1 when the signed-on user may use a product of these three groups: no
// group given, no user row, the group check not switched on ("y"), or one
// of the groups among the user's; else 0.
int po_user_group_ok(const char* group1, const char* group2, const char* group3);
