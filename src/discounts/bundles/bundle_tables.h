// The bill-of-materials assembly rows (bmassd.m) that bundles explode from:
// one row per component slot, alternative and dated version of a bundle.
#pragma once

#include <cstddef>

inline constexpr int bmassd_file = 52;
inline constexpr std::size_t bmassd_key_length = 32;  // bundle, slot, alternative, date

#pragma pack(push, 1)
struct bmassd_rec {
  char bundle_key[22];      // bundle warehouse (2) and product (20)
  char sequence[3];         // component slot within the bundle
  char alternative[1];      // "0" the main component, "1" to "9" its alternatives
  char effective_date[6];   // day number "%-6.6d"
  char key_end[1];
  char unused_33[1];
  char component[23];       // warehouse (2) and product or service (20)
  char unused_57[1];
  char unit[12];            // unit of the component quantity
  char component_type[2];   // "P" product, "S" service, "C" comment
  char description[42];
  char reference[4];
  char stage[12];
  char qty_decimals[1];     // "0" to "9"; anything else: "STQTYDEC"
  char unused_131[3];
  char revision[6];
  char issue_number[6];
  char unused_146[30];
  double qty_per_bundle;
  double scrap_percentage;  // shown only
  char unused_192[24];
  double percentage;        // works-order alternative forms
  char unused_224[40];
  int line_number;          // the line's number in its circuit references
};
#pragma pack(pop)
static_assert(sizeof(bmassd_rec) == 268);
static_assert(offsetof(bmassd_rec, component) == 34);
static_assert(offsetof(bmassd_rec, unit) == 58);
static_assert(offsetof(bmassd_rec, component_type) == 70);
static_assert(offsetof(bmassd_rec, description) == 72);
static_assert(offsetof(bmassd_rec, qty_decimals) == 130);
static_assert(offsetof(bmassd_rec, qty_per_bundle) == 176);
static_assert(offsetof(bmassd_rec, reference) == 114);
static_assert(offsetof(bmassd_rec, revision) == 134);
static_assert(offsetof(bmassd_rec, issue_number) == 140);
static_assert(offsetof(bmassd_rec, scrap_percentage) == 184);
static_assert(offsetof(bmassd_rec, percentage) == 216);
static_assert(offsetof(bmassd_rec, line_number) == 264);
