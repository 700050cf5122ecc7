// The project summary rows that purchase commitments add to: per project,
// expense group, expense type and expense code, each with a gross twin.
#pragma once

#include <cstddef>

inline constexpr int prsj_file = 355;
inline constexpr int prsjg_file = 1039;
inline constexpr int prsg_file = 356;
inline constexpr int prsgg_file = 1040;
inline constexpr int prst_file = 357;
inline constexpr int prstg_file = 1042;
inline constexpr int prse_file = 358;
inline constexpr int prseg_file = 1041;

#pragma pack(push, 1)
// Amount 3: commitments of the project itself; amount 4: of the projects
// below it. Amounts 1 and 2 are created zero and left alone.
struct prsj_rec {
  char key1[27];  // project (20), period key (6)
  double amounts[4];
};
struct prsg_rec {
  char key1[37];  // project (20), expense group (10), period key (6)
  char key2[37];  // expense group, project, period key
  double amounts[4];
};
// The expense-type and the expense summary share this layout.
struct prse_rec {
  char key1[47];  // project (20), expense type or code (20), period key (6)
  char key2[47];  // expense type or code, project, period key
  double amounts[4];
};
#pragma pack(pop)
static_assert(sizeof(prsj_rec) == 59);
static_assert(offsetof(prsj_rec, amounts) == 27);
static_assert(sizeof(prsg_rec) == 106);
static_assert(offsetof(prsg_rec, key2) == 37);
static_assert(offsetof(prsg_rec, amounts) == 74);
static_assert(sizeof(prse_rec) == 126);
static_assert(offsetof(prse_rec, key2) == 47);
static_assert(offsetof(prse_rec, amounts) == 94);
