// A read filter on the order status of the header table, by the entry mode.
#include "src/cyclor/oi/oi_status_filter.h"

#include "platform/core/storage/dbi.h"
#include "src/common/range_filter.h"

namespace {

struct StatusRange {
  unsigned mode;
  const char* from;
  const char* to;
};

// The ranges are fixed texts; nothing an operator types reaches the filter.
constexpr StatusRange status_ranges[] = {
    {0x0080, "6", "6"}, {0x0010, "1", "6"}, {0x0020, "S", "S"}, {0x0040, "Q", "Q"}, {0x0001, "7", "P"},
};

bool filter_set = false;

}  // namespace

void oi_status_filter(unsigned mode, int header_handle, int set) {
  if (!set) {
    dbi_clrfltr(header_handle);
    filter_set = false;
    return;
  }
  if (filter_set) dbi_clrfltr(header_handle);
  filter_set = false;
  for (const StatusRange& range : status_ranges) {
    if (!(mode & range.mode)) continue;
    set_range_filter(header_handle, "status", range.from, range.to);
    filter_set = true;
    return;
  }
}

void oi_set_status_filter(unsigned mode, int header_handle) { oi_status_filter(mode, header_handle, 1); }

void oi_clear_status_filter(unsigned mode, int header_handle) { oi_status_filter(mode, header_handle, 0); }
