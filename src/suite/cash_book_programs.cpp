// Cash-book programs as suite commands.
#include "src/suite/cash_book_programs.h"

#include <string>
#include <vector>

#include "src/cheques/cash_book/pay_receipt_entry.h"
#include "src/suite/command_arguments.h"

// Splits the argument into two parts for the entry program; a missing part arrives empty, not
// null.
void pay_receipt_entry_program(const char* argument) {
  const std::vector<std::string> part = command_parts(argument, 2);
  pay_receipt_entry(part[0].c_str(), part[1].c_str());
}
