// The configured-product steps as the line-step tables call them.
#include "src/discounts/configurations/config_step_column.h"

#include "src/discounts/configurations/config_display.h"
#include "src/orderlines/upper_calls.h"

namespace {

// What the steps keep of the configured line being entered; one line is
// entered at a time, and the header step starts it afresh.
config_line_state& entered_configuration() {
  static config_line_state state;
  return state;
}

}  // namespace

int linestep_config_header(order_ctx* order, line_ctx* line, stock_context*) {
  entered_configuration() = config_line_state{};
  return config_header_step(order, line, &entered_configuration());
}

int linestep_config_quantity(order_ctx* order, line_ctx* line, stock_context*) {
  return config_quantity_step(order, line, &entered_configuration());
}

int linestep_config_check(order_ctx* order, line_ctx* line, stock_context*) {
  return config_check_step(order, line, &entered_configuration());
}

int linestep_config_display(order_ctx* order, line_ctx* line, stock_context*) {
  return config_display(order, line, &entered_configuration());
}

namespace {
// Provided to the order lines: the configuration header step; the configuration
// quantity step; the configuration check step; the configuration display step.
[[maybe_unused]] const bool linestep_config_header_provided_to_orderlines =
    orderlines_upper_calls().linestep_config_header.provide(linestep_config_header) &&
    orderlines_upper_calls().linestep_config_quantity.provide(linestep_config_quantity) &&
    orderlines_upper_calls().linestep_config_check.provide(linestep_config_check) &&
    orderlines_upper_calls().linestep_config_display.provide(linestep_config_display);
}  // namespace
