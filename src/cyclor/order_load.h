// The order load: creates sales orders ("O") or invoices ("I") from the
// lines of an order work file, then ends the run.
#pragma once

void order_load(const char* mode, const char* work_file_name);
