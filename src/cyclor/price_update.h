// "op:recreprice": reprice the lines of the standard orders.
#pragma once

// The argument is not used; ends the run.
[[noreturn]] void cyclor_price_update(const char* argument);
