// The fixed-asset link rows (famastc.m): which installed component carries
// an asset, and their removal when the component lets the asset go.
#pragma once

#include <cstddef>

inline constexpr int famastc_file = 600;

#pragma pack(push, 1)
// Link of an asset to an installed component; key 1 asset number (14,
// blank-padded over its 16 bytes).
struct famastc_rec {
  char asset_no[16];
  char model_serial[32];  // model (10) + serial (20)
  char customer[10];      // location customer of the system
  char system[12];
  char component[12];
  char contract[16];
};
#pragma pack(pop)
static_assert(sizeof(famastc_rec) == 98);
static_assert(offsetof(famastc_rec, model_serial) == 16);
static_assert(offsetof(famastc_rec, customer) == 48);
static_assert(offsetof(famastc_rec, system) == 58);
static_assert(offsetof(famastc_rec, component) == 70);
static_assert(offsetof(famastc_rec, contract) == 82);

// The key of an asset's link row: the number blank-padded over the key
// column (16).
const char* AssetLinkKey(const char* asset_no);
// Reads the asset's link row with lock (instance 2) and, when found, erases
// it and releases the lock; the status of the last step stays in the status
// code (the not-found status when there was no row). True when the row is
// gone or there was none; false when the read or the erasure failed.
bool asset_link_delete(const char* asset_no);
