// The access families of two stock tables, stprmc.m (831) and stprtr.m
// (845), without extension selection.
#pragma once

#include "src/tables/table_family.h"

DECLARE_TABLE_FAMILY(stprmc)
DECLARE_TABLE_FAMILY(stprtr)
