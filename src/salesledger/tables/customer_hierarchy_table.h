// The customer hierarchy (slcusths.m): customer hierarchy codes under their
// parents, in rows of the code hierarchy layout.
#pragma once

#include "src/datafile/hierarchy_row.h"

inline constexpr int slcusths_file = 528;
