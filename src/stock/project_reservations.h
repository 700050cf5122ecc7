// Project reservations of stock (stresrv.m): quantities of a queue record
// reserved for a project, and the total a project holds of a stock item.
#pragma once

#include <cstddef>

inline constexpr int stresrv_file = 1154;
inline constexpr const char* stresrv_table = "stresrv.m";

#pragma pack(push, 1)
struct stresrv_rec {
  char queue_key[28];           // key 1 with the project; the stock key is its first 22
  char project_code[21];        // key 2
  char unused_49[1];
  double reserved_qty;          // stock unit
  int change_day;
  char change_time[10];
};
#pragma pack(pop)
static_assert(sizeof(stresrv_rec) == 72);
static_assert(offsetof(stresrv_rec, project_code) == 28);
static_assert(offsetof(stresrv_rec, reserved_qty) == 50);

// The quantity of the stock item (warehouse and product, 22 characters)
// reserved for the project over all its queue records; 0 when the table
// cannot be read. *flag is set to 0.
double project_reserved_qty(const char* stock_key, const char* project_code, int* flag);
