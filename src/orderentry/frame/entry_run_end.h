// The end of an order or invoice entry run once its charge engine and tax
// handles are in use.
#pragma once

// The charge engine (DA0514) and the sales-tax handles (DA0263) of the run.
bool entry_charge_engine();
bool entry_sales_tax();

// Ends the charge engine, disconnects the tax handles and finishes the run.
[[noreturn]] void end_entry_run();
