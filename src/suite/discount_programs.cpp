// The discounts subsystem's programs as suite commands.
#include "src/suite/discount_programs.h"

#include <string>
#include <vector>

#include "src/discounts/configurations/config_context.h"
#include "src/discounts/prices/customer_info.h"
#include "src/suite/command_arguments.h"

void customer_info_command(const char* argument) {
  const std::vector<std::string> parts = command_parts(argument, 3);
  customer_info(parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
}

void configuration_maint_command(const char* argument) { config_maint(argument); }
