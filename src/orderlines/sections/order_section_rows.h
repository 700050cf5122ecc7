// Order sections (opsect.m): named groups of an order's lines that share a
// description and dates; the row and its status values.
#pragma once

#include <cstddef>

inline constexpr int opsect_file = 1169;
inline constexpr const char* opsect_table = "opsect.m";
inline constexpr std::size_t opsect_size = 302;
inline constexpr std::size_t section_code_length = 10;

// The row of opsect.m. The order number of the key is always the base number
// of the order (no part suffix), so the part orders of a split order find the
// sections of their original order.
#pragma pack(push, 1)
struct opsect_rec {
  char key[21];             // order base number (10) and section code (10)
  char padding[1];
  char description[4][62];  // up to 60 characters each
  char status[2];           // see section_status below
  char promise_date[10];    // "dd/mm/yy"
  char due_date[10];
  char shipped_date[10];
};
#pragma pack(pop)
static_assert(sizeof(opsect_rec) == opsect_size);
static_assert(offsetof(opsect_rec, description) == 22);
static_assert(offsetof(opsect_rec, status) == 270);
static_assert(offsetof(opsect_rec, promise_date) == 272);
static_assert(offsetof(opsect_rec, due_date) == 282);
static_assert(offsetof(opsect_rec, shipped_date) == 292);

// Values of opsect_rec::status, following the section's lines.
namespace section_status {
constexpr char fresh = ' ';
constexpr char allocated = 'A';    // every line allocated
constexpr char back_order = 'B';   // a line on back order
constexpr char despatched = 'D';   // a line despatched
}  // namespace section_status
