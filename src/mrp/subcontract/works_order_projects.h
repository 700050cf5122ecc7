// The project index of the works orders: the headers' project extension
// (bmwohpr.m) read by project code too.
#pragma once

#include "src/mrp/costing/material_context.h"

// An index row is the works order's project extension row.
using bmwohpr_rec = bm_mat_context_rec;
// Key 1 is the works order; key 2 the project code.
inline constexpr int bmwohpr_project_key = 2;
