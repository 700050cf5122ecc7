// The end of an order or invoice entry run once its charge engine and tax
// handles are in use.
#pragma once

// The charge engine (DA0514) and the sales-tax handles (DA0263) of the run.
bool entry_charge_engine();
bool entry_sales_tax();

// A change of the document numbered so could not be stored and was rolled
// back: the operator is told ("document_not_stored" with the reason the
// transaction was refused for) and the run ends with the status that says
// so.
void entry_document_refused(const char* number);

// Ends the charge engine, disconnects the tax handles and finishes the run:
// status 1 after a failed table file, 4 when a document was refused, else 0.
[[noreturn]] void end_entry_run();
