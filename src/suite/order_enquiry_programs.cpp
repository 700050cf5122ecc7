// The order enquiry as a suite command.
#include "src/suite/order_enquiry_programs.h"

#include "platform/core/run/run.h"
#include "src/orderentry/enquiry/order_enquiry.h"
#include "src/suite/command_arguments.h"

// Hands the first two comma-separated parts to the enquiry and ends the command as refused when it
// answers false.
void order_enquiry_program(const char* argument) {
  const std::vector<std::string> parts = command_parts(argument, 2);
  if (!order_enquiry(parts[0].c_str(), parts[1].c_str())) command_refused(exit_status::refused);
}
