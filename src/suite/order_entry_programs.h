// The sales order entry programs as suite commands.
#pragma once

void order_entry_program(const char* argument);
void invoice_entry_program(const char* argument);
