// The close-down of all tables and the slots of the routines run before it.
#include "src/charges/close_all_tables.h"

#include <algorithm>
#include <array>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "src/charges/engine_support.h"
#include "src/assets/upper_calls.h"

namespace {

std::array<CloseCallback, 16> slots{};

}  // namespace

void close_all_tables() {
  for (CloseCallback routine : slots)
    if (routine) routine();
  slots.fill(nullptr);
  *Geterrcode() = dbi_close(-1, 0);
}

void close_callback_register(int register_flag, CloseCallback routine) {
  auto slot = std::find(slots.begin(), slots.end(), register_flag ? nullptr : routine);
  if (slot == slots.end()) {
    if (register_flag) aborterr(cg_message("onclose_too_many").c_str());
    return;
  }
  *slot = register_flag ? routine : nullptr;
}

namespace {
// Provided to assets: the closing of every table.
[[maybe_unused]] const bool close_all_tables_provided_to_assets =
    assets_upper_calls().close_all_tables.provide(close_all_tables);
}  // namespace
