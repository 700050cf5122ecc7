// The project look-up window over the company's projects (prpj.m).
#pragma once

#include <cstddef>

inline constexpr int prpj_file = 339;
inline constexpr std::size_t prpj_size = 798;

#pragma pack(push, 1)
struct prpj_rec {
  char code[21];                // key 1
  char parent[41];              // key 2: parent project and code
  char alpha[21];               // key 3
  char type[11];                // key 4
  char description[41];
  char unused_135[50];
  char status_letters[1];
  char unused_186[612];
};
#pragma pack(pop)
static_assert(sizeof(prpj_rec) == prpj_size);
static_assert(offsetof(prpj_rec, type) == 83);
static_assert(offsetof(prpj_rec, description) == 94);
static_assert(offsetof(prpj_rec, status_letters) == 185);

// The window starts at the code (21 bytes, in and out); from character 22
// the 42-byte filter may hold status letters: only projects whose status is
// one of them are shown. 1 with the chosen code when F9 chose one, else 0.
int project_browse(char* code, const char* filter);
