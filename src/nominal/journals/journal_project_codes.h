// The project extension rows of journal pages (prjx.m, file 352): per line
// slot of a page the project and the expense code the line posts to, kept
// beside the page under the page's key.
#pragma once

#include <cstddef>

inline constexpr int prjx_file = 352;

#pragma pack(push, 1)
struct prjx_rec {
  char key[15];            // journal number, "/" and three-digit page (blank on page 0); key 1
  char project[31][21];    // per line slot
  char expense[31][21];
};
#pragma pack(pop)
static_assert(sizeof(prjx_rec) == 1317);
static_assert(offsetof(prjx_rec, project) == 15);
static_assert(offsetof(prjx_rec, expense) == 666);
