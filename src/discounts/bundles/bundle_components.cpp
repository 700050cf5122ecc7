// Changes that a bundle line hands down to its component lines.
#include "src/discounts/bundles/bundle_components.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderlines/upper_calls.h"

int bundle_components_each(order_ctx* order, const opdet_rec& bundle,
                           const std::function<void(opdet_rec&, opdet_xstruct&)>& change) {
  const int handle = order->files->opdet;
  const std::string_view order_no(order->header->order_no, strnlen(order->header->order_no, 10));
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", bundle.order_no);
  opdet_rec component{};
  opdet_xstruct component_ext{};
  // A line that cannot be read, or that another user holds, is never the
  // end of the bundle: the document fails rather than keep some lines as
  // they were.
  FXSelect(opdet_file, -1);
  bool read = readx(opdet_file, handle, "D", 1, key, 0, &component, &component_ext, 0, 0, sizeof component_ext);
  int result = read || row_read(*Geterrcode(), "bundle line") ? -1 : 0;
  while (read) {
    FXSelect(opdet_file, -1);
    if (!readx(opdet_file, handle, "N", 1, key, 1, &component, &component_ext, 0, 0, sizeof component_ext)) {
      if (!row_read(*Geterrcode(), "component line")) result = 0;
      break;
    }
    if (!opdet_of_order(component, order_no) || !opdet_bundle_component(component)) break;
    change(component, component_ext);
    FXSelect(opdet_file, -1);
    if (!row_changed(file_status(rewritex(opdet_file, handle, &component, &component_ext, nullptr, 0,
                                          sizeof component_ext)),
                     "component line")) {
      result = 0;
      break;
    }
  }
  dbi_unlock(handle, 0);
  return result;
}

int bundle_components_copy_dates(order_ctx* order, const opdet_rec& bundle) {
  return bundle_components_each(order, bundle,
                                [&](opdet_rec& component, opdet_xstruct&) { opdet_follow_bundle(component, bundle); });
}

namespace {
// Provided to the order lines: the dates of a bundle copied to its components; a
// change of each component of a bundle.
[[maybe_unused]] const bool bundle_components_copy_dates_provided_to_orderlines =
    orderlines_upper_calls().bundle_components_copy_dates.provide(bundle_components_copy_dates) &&
    orderlines_upper_calls().bundle_components_each.provide(bundle_components_each);
}  // namespace
