// Generated pallet numbers.
#include "src/stock/traced/pallet_numbers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/common/numbers/masked_number.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/stock_app.h"

namespace {

// Builds pallet numbers by counting the previous number up under a mask and writing the lot, order
// and line texts into the runs of their markers. NextPalletNumber fetches mask and markers on each
// call, counts, embeds the three texts through EmbedInPalletNumber and repeats while
// LotPalletExists finds the result under the lot. The last number is kept by the caller and passed
// back in, so nothing is remembered here between calls.
constexpr int kPalletWidth = 20;

struct PalletFormat {
  std::string mask;
  char markers[6];
};

PalletFormat pallet_format() {
  PalletFormat f;
  f.mask = trimmed_right(std::string(SysKeyValue("STFORMPAL", "00")).substr(0, kPalletWidth));
  // Padding to five characters keeps each position readable when the setting is shorter; a marker
  // left out becomes a blank, which EmbedInPalletNumber ignores.
  std::snprintf(f.markers, sizeof f.markers, "%-5.5s", SysKeyValue("STCHARPAL", "00"));
  return f;
}

}  // namespace

int EmbedInPalletNumber(const char* format, char marker, bool zero_fill, const char* text, char* number) {
  const char* first = std::strchr(format, marker);
  if (marker == ' ' || !first) return 0;
  const int start = static_cast<int>(first - format);
  int width = 0;
  while (format[start + width] == marker) ++width;
  if (std::strchr(format + start + width, marker)) return -1;
  char run[64];
  // Text longer than the run keeps its leading characters: in a run of three, "12345" becomes
  // "123", while "7" becomes "  7" and, with zero_fill, "007".
  std::snprintf(run, sizeof run, "%*.*s", width, width, trimmed_left(trimmed_right(text)).c_str());
  for (int i = 0; i < width && run[i] == ' '; ++i) run[i] = zero_fill ? '0' : ' ';
  const int length = static_cast<int>(std::strlen(number));
  // A number that ends before the run does is padded and terminated here, because the memcpy below
  // writes no end zero.
  for (int i = length; i < start + width; ++i) number[i] = ' ';
  if (length < start + width) number[start + width] = '\0';
  std::memcpy(number + start, run, static_cast<std::size_t>(width));
  return width;
}

int NextPalletNumber(const char* lot_no, const char* order_no, const char* line_no, char* last, char* number) {
  const PalletFormat f = pallet_format();
  char current[kPalletWidth + 1];
  if (blank_text(last, kPalletWidth)) {
    std::snprintf(current, sizeof current, "%s", f.mask.c_str());
    for (char& c : current) {
      if (c == '\0') break;
      if (c == f.markers[0]) c = 'A';
      else if (c == f.markers[1]) c = '0';
    }
  } else {
    std::snprintf(current, sizeof current, "%s", trimmed_right(last).c_str());
  }
  const char placeholders[3] = {f.markers[0], f.markers[1], '\0'};
  // Counting comes before embedding, so the texts overwrite whatever stands in their runs, and a
  // repeated round goes on from the number just refused.
  do {
    increment_masked_number(f.mask.c_str(), placeholders, current);
    const char* texts[3] = {lot_no, order_no, line_no};
    for (int i = 0; i < 3; ++i) {
      if (EmbedInPalletNumber(f.mask.c_str(), f.markers[2 + i], true, texts[i], current) < 0) {
        StockShow("next_pallet_no_err");
        return 0;
      }
    }
  } while (LotPalletExists(lot_no, current));
  // last moves on only after success; a marker failure leaves it unchanged.
  std::snprintf(last, kPalletWidth + 1, "%s", current);
  std::snprintf(number, kPalletWidth + 1, "%s", current);
  return -1;
}

bool LotPalletExists(const char* lot_no, const char* pallet_number) {
  if (blank_text(lot_no, 10)) return false;
  char key[121];
  // Both parts are padded to full width, so the pallet starts at the eleventh character even for a
  // short lot.
  std::snprintf(key, sizeof key, "%-10.10s%-20.20s", lot_no, pallet_number);
  stquea_rec row{};
  return ARead(FileHandle(kStqueaFile, 2), readmode::exact, key, 2, lockflag::none, &row, sizeof row) >= 0;
}
