// The rows of alternative BOMs and routes: the cross-references that tie an
// alternative to a finished product (bmaltx.m, wsaltrx.m), the alternative
// headers (bmalth.m, wsaltrh.m, laid out as the master headers), the
// alternative BOM lines (bmaltd.m, laid out as bmassd.m). The route detail
// rows of masters and alternatives are the works-scheduling ones.
#pragma once

#include <cstddef>

#include "src/mrp/scheduling_files/ws_route_details.h"

inline constexpr int bmaltx_file = 431;
inline constexpr int bmalth_file = 432;
inline constexpr int bmaltd_file = 433;
inline constexpr int wsaltrx_file = 440;
inline constexpr int wsaltrh_file = 441;
inline constexpr int wsaltrd_file = 442;

// The start day of a plain (undated) alternative, and an open end.
inline constexpr int alternative_plain_day = 999999;

#pragma pack(push, 1)
// One alternative BOM of a finished assembly. Key 1: finished and
// alternative key; key 2: finished key and start day; key 3: the
// alternative key; key 4: the default route.
struct bom_alt_xref_rec {
  char finished_key[22];
  char alternative_key[22];  // variant (2) and alternative name (20)
  char key1_end[2];
  char by_day_key[22];       // the finished key again
  char start_day[6];         // 999999: a plain alternative
  char key2_end[2];
  char description[41];
  char unused_117;
  char end_day[7];           // blank: no end
  char unused_125;
  char active[2];            // "N"/"n" inactive
  char user_texts[4][42];
  char default_route[24];    // a master or an alternative route key
};

// One alternative route of a finished product; keys 1 and 2 as above.
struct route_alt_xref_rec {
  char finished_key[22];
  char alternative_key[22];
  char key1_end[2];
  char by_day_key[22];
  char start_day[6];
  char key2_end[2];
  char description[31];
  char unused_107;
  char end_day[7];
  char unused_115;
  char active[2];
  char user_texts[4][42];
};

#pragma pack(pop)
static_assert(sizeof(bom_alt_xref_rec) == 320);
static_assert(offsetof(bom_alt_xref_rec, by_day_key) == 46);
static_assert(offsetof(bom_alt_xref_rec, start_day) == 68);
static_assert(offsetof(bom_alt_xref_rec, description) == 76);
static_assert(offsetof(bom_alt_xref_rec, end_day) == 118);
static_assert(offsetof(bom_alt_xref_rec, active) == 126);
static_assert(offsetof(bom_alt_xref_rec, user_texts) == 128);
static_assert(offsetof(bom_alt_xref_rec, default_route) == 296);
static_assert(sizeof(route_alt_xref_rec) == 286);
static_assert(offsetof(route_alt_xref_rec, description) == 76);
static_assert(offsetof(route_alt_xref_rec, end_day) == 108);
static_assert(offsetof(route_alt_xref_rec, active) == 116);
static_assert(offsetof(route_alt_xref_rec, user_texts) == 118);
