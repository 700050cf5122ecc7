// The sales order entry programs as suite commands.
#include "src/suite/order_entry_programs.h"

#include <string>

#include "src/orderentry/frame/order_entry.h"
#include "src/orderentry/invoice/invoice_entry.h"

void order_entry_program(const char* argument) { order_entry(argument); }

// The argument is the mode and the option, apart at a blank or a comma
// ("I NO_VPN", "I,NO_VPN").
void invoice_entry_program(const char* argument) {
  const std::string text = argument ? argument : "";
  const std::size_t apart = text.find_first_of(" ,");
  const std::string mode = text.substr(0, apart);
  const std::string option = apart == std::string::npos ? "" : text.substr(apart + 1);
  invoice_entry(mode.c_str(), option.c_str());
}
