// Deleting a whole bundle.
#include "src/discounts/bundles/bundle_delete.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/cyclor/oi/lines/oi_delete_line.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// The line number of the bundle the line belongs to: its own for a bundle
// line, the one its bundle link names ("%c%4d") for a component.
int bundle_number(const opdet_rec& line) {
  if (!opdet_bundle_component(line)) return opdet_lineno(line);
  char digits[5] = {};
  std::memcpy(digits, line.bundle_link + 1, 4);
  return std::atoi(digits);
}

bool component_of(const opdet_rec& line, int bundle) {
  return opdet_bundle_component(line) && bundle_number(line) == bundle;
}

// Keys of the bundle line and its components, in line order; false when
// the lines could not be read (a failure is never the bundle's end).
bool bundle_keys(const order_ctx* order, int bundle, std::vector<std::string>* keys) {
  const std::string order_no(order->header->order_no, strnlen(order->header->order_no, 10));
  char key[121];
  std::snprintf(key, sizeof key, "%s", opdet_key(order_no, bundle).c_str());
  opdet_rec line{};
  opdet_xstruct ext{};
  FXSelect(opdet_file, -1);
  if (!readx(opdet_file, order->files->opdet, "D", 1, key, 0, &line, &ext, 0, 0, sizeof ext))
    return row_read(*Geterrcode(), "bundle line");
  keys->emplace_back(line.order_no, 14);
  while (readx(opdet_file, order->files->opdet, "N", 1, key, 0, &line, &ext, 0, 0, sizeof ext)) {
    if (!opdet_of_order(line, order_no) || !component_of(line, bundle)) return true;
    keys->emplace_back(line.order_no, 14);
  }
  return row_read(*Geterrcode(), "component line of a bundle");
}

// The line's cross-reference to its original line, read before the line
// goes (its erasure takes the row with it); blank when it has none. false
// when the row could not be read.
bool original_link(const order_ctx* order, const std::string& key, oporigx_rec* link) {
  *link = oporigx_rec{};
  if (!order->orig_orders) return true;
  char text[21];
  std::snprintf(text, sizeof text, "%.14s", key.c_str());
  if (origx_read(origx_type::exact, 1, order->files->oporigx, text, link)) return true;
  *link = oporigx_rec{};
  return row_read(*Geterrcode(), "original-order link of a bundle line");
}

// A part line gone: its order closes when no link is left in it, and an
// original line with no part left keeps its place as the "oo_deleted"
// comment line.
void original_part_gone(const order_ctx* order, const oporigx_rec& link) {
  opdet_rec rest{};
  opdet_xstruct rest_ext{};
  char rest_key[15], next_key[15];
  char marker = ' ';
  orig_line_after_part_gone(order->files->ophead, order->files->oporigx, order->files->opdet, order->files->opsect,
                            link.line_key, link.original_line, &rest, rest_key, next_key, &marker, &rest_ext);
}

}  // namespace

int bundle_lines_delete(order_ctx* order, line_ctx* line, stock_context* stock) {
  std::vector<std::string> keys;
  if (!bundle_keys(order, bundle_number(line->line), &keys)) return 0;
  for (const std::string& key : keys) {
    if (!oi_load_stored_line(order, line, key)) {
      if (!row_read(*Geterrcode(), "line of a bundle")) return 0;
      continue;
    }
    oporigx_rec link{};
    if (!original_link(order, key, &link)) return 0;
    if (!oi_erase_line(order, line, stock)) return 0;
    if (link.line_key[0]) original_part_gone(order, link);
  }
  return -1;
}

namespace {
// Provided to the order-input library: the deletion of a bundle's lines.
[[maybe_unused]] const bool bundle_lines_delete_provided_to_oi =
    oi_upper_calls().bundle_lines_delete.provide(bundle_lines_delete);
}  // namespace
