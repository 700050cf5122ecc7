// The project allocation row of a cash-book document page (prcb.m): the
// project and expense codes of its ten lines.
#pragma once

#include <cstddef>

inline constexpr int prcb_file = 382;
inline constexpr int project_page_lines = 10;

#pragma pack(push, 1)
// The project and expense codes of the ten lines of one document page.
struct prcb_rec {
  char key[33];  // the page's key: batch (8), reference (10), payee (8), "%6d" page
  char projects[project_page_lines][21];
  char expenses[project_page_lines][21];
};
#pragma pack(pop)
static_assert(sizeof(prcb_rec) == 453);
static_assert(offsetof(prcb_rec, projects) == 33);
static_assert(offsetof(prcb_rec, expenses) == 243);
