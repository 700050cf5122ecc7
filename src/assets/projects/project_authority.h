// What the current user may do on a project: the bit mask built from the
// user's rights on the project and its parents, the project's own rights
// and the rights of the user's groups, kept for the process.
#pragma once

#include <cstdint>

inline constexpr int prusg_file = 1114;
inline constexpr int pruspa_file = 1116;
inline constexpr int prgpa_file = 1118;
inline constexpr int prpja_file = 1120;

// Bits of the mask that callers test.
inline constexpr std::int32_t authority_customers = 2;
inline constexpr std::int32_t authority_suppliers = 8;
inline constexpr std::int32_t authority_reserve = 0x20000;

// Rows of the four authority tables: each is its key, blank-padded text,
// the authority value (a decimal bit mask) last.
#pragma pack(push, 1)
struct pruspa_rec {    // a user's rights on a project
  char user[8];
  char project[20];
  char value[10];
  char key_end;
};
struct prpja_rec {     // the rights on a project of users without rows of their own
  char project[20];
  char value[10];
  char key_end;
};
struct prusg_rec {     // the user belongs to the group
  char user[8];
  char group[10];
  char key_end;
};
struct prgpa_rec {     // the rights of every member of a group
  char group[10];
  char value[10];
  char key_end;
};
#pragma pack(pop)
static_assert(sizeof(pruspa_rec) == 39);
static_assert(sizeof(prpja_rec) == 31);
static_assert(sizeof(prusg_rec) == 19);
static_assert(sizeof(prgpa_rec) == 21);

// The mask of the last load (0 before the first): every bit below the sign
// bit while system key "PR_AUTH" is not "YES".
extern std::int32_t project_authority_flags;

// Builds the mask for the project (blank: the user's group rights alone).
void load_project_authority(const char* project);
// Replaces the code (20 characters) by its project's parent: 1 when that
// parent is not blank, 0 when it is or the project is missing.
int project_parent_step(char* project);
