// The bill-of-materials material row of bmmat.m (file 476): its key, the
// product; the rest of the row is carried whole.
#pragma once

#include <cstddef>

inline constexpr int bmmat_file = 476;
inline constexpr int bmmatpr_file = 846;
inline constexpr int kBmmatExtensionSize = 48;
inline constexpr int kBmmatExpenseGroupOffset = 36;  // in the extension record (bmmatpr.m)

#pragma pack(push, 1)
struct bmmat_rec {
  char product[21];  // key 1
  char rest[349];
};
#pragma pack(pop)
static_assert(sizeof(bmmat_rec) == 370);
