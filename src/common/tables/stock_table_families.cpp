// The access families of stprmc.m and stprtr.m.
#include "src/common/tables/stock_table_families.h"

DEFINE_TABLE_FAMILY(stprmc, 831, none)
DEFINE_TABLE_FAMILY(stprtr, 845, none)
