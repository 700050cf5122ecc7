// The discounts subsystem's programs as suite commands.
#include "src/suite/discount_programs.h"

#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/discounts/configurations/config_context.h"
#include "src/discounts/prices/customer_info.h"
#include "src/suite/command_arguments.h"

void customer_info_command(const char* argument) {
  const std::vector<std::string> parts = command_parts(argument, 3);
  const std::string& mode = parts[0];
  const char* customer = parts[1].c_str();
  const char* product = parts[2].c_str();
  const bool both_codes = !blank(customer) && !blank(product);
  if (both_codes) {
    const char* unknown = !customer_exists(customer)  ? "invalid_customer"
                          : !product_exists(product) ? "invalid_product"
                                                     : nullptr;
    if (unknown) {
      const ScopedApp app("op", "customer_info");
      fpopmsg(unknown, 0);
      command_refused(exit_status::refused);
    }
  }
  // With both codes known, nothing written is a row refused (already there,
  // shown), except in mode "A" without last prices, which writes nothing.
  const bool row_wanted = mode != "A" || last_price_default_count() != 0;
  if (customer_info(mode.c_str(), customer, product) == 0 && both_codes && row_wanted)
    command_refused(exit_status::with_errors);
}

void configuration_maint_command(const char* argument) {
  if (config_maint(argument) < 0) command_refused(exit_status::refused);
}
