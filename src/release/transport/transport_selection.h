// Whether an order, or one of its lines, passes a transport-planning
// selection of planning statuses, batches and loads.
#pragma once

#include <cstddef>

struct ophead_xstruct;
struct opdet_xstruct;

#pragma pack(push, 1)
// The selection as the calling program's form fills it.
struct transport_selection {
  char status_range[5];  // first character the lowest status, third the highest
  char batch_from[11];
  char batch_to[11];     // blank: no upper end
  char load_from[11];
  char load_to[11];      // blank: no upper end
};
#pragma pack(pop)
static_assert(sizeof(transport_selection) == 49);
static_assert(offsetof(transport_selection, batch_from) == 5);
static_assert(offsetof(transport_selection, load_to) == 38);

// Why a batch or load check excluded an order or line.
namespace transport_reason {
constexpr int batch = 1;
constexpr int load = 2;
}  // namespace transport_reason

// -1 passes, 0 excluded. order_key: the order number leading the order's
// detail key; line_key: the line's 14-character key. line_mode 0 asks for
// the order as a whole, else for the line. reason is set only when a batch
// or load lies outside its range.
int TransportSelectionMatch(const transport_selection* selection, const char* order_key,
                            const ophead_xstruct* header_ext, const char* line_key, const opdet_xstruct* line_ext,
                            int* reason, int line_mode);
