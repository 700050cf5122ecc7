// The initial contents of the works-order header and line rows.
#include "src/mrp/works_orders/wo_record_init.h"

#include <cstring>
#include <iterator>

namespace {

struct wo_text_field {
  int offset, width;
};

// The text fields of a header row (offset, blanks).
constexpr wo_text_field kWoHeaderTexts[] = {
    {0, 10},   {12, 22},  {36, 10},  {48, 10},  {60, 40},  {102, 30}, {134, 30}, {166, 30}, {198, 30},
    {230, 8},  {240, 8},  {250, 1},  {252, 1},  {254, 10}, {266, 1},  {268, 20}, {290, 4},  {296, 20},
    {318, 4},  {324, 4},  {330, 10}, {342, 1},  {344, 16}, {362, 10}, {374, 1},  {376, 1},  {378, 10},
    {390, 8},  {400, 8},  {410, 4},  {416, 4},  {422, 1},  {424, 8},  {434, 8},  {444, 14}, {460, 4},
    {466, 1},  {468, 10}, {480, 10}, {492, 1},  {494, 80}, {816, 1}};

// The text fields of a line row; the three single blanks at 144, 145 and 146
// stand without terminators.
constexpr wo_text_field kWoLineTexts[] = {{0, 14},   {16, 1},   {18, 22},  {42, 40},  {84, 10},
                                          {96, 10},  {108, 3},  {112, 4},  {118, 8},  {128, 1},
                                          {130, 1},  {132, 4},  {138, 4},  {147, 22}, {171, 3}};

void wo_blank_fields(char* bytes, const wo_text_field* fields, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::memset(bytes + fields[i].offset, ' ', static_cast<std::size_t>(fields[i].width));
    bytes[fields[i].offset + fields[i].width] = '\0';
  }
}

}  // namespace

// The doubles of both rows start as all-zero bytes, which is 0.0.
bmwoh_rec* bmwoh_init(bmwoh_rec* row) {
  char* bytes = reinterpret_cast<char*>(row);
  std::memset(bytes, 0, sizeof *row);
  wo_blank_fields(bytes, kWoHeaderTexts, std::size(kWoHeaderTexts));
  return row;
}

bmwod_rec* bmwod_init(bmwod_rec* row) {
  char* bytes = reinterpret_cast<char*>(row);
  std::memset(bytes, 0, sizeof *row);
  wo_blank_fields(bytes, kWoLineTexts, std::size(kWoLineTexts));
  std::memset(bytes + 144, ' ', 3);
  return row;
}
