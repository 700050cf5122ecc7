// The sales-tax library's connections of a run: the stand-in engine's one
// connection is the company's rate table, read into memory when a run
// connects and dropped when it disconnects.
#include "platform/salestax/rate_table.h"
#include "platform/salestax/salestax.h"

void ConnectTAXHandles() { salestax::load_company_rates(); }
void DisconnectTAXHandles() { salestax::clear_rates(); }
