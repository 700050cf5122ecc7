// The default project expense/revenue code of a purchasing service.
#pragma once

// The service's code (key "%-20.20s") from its poservp.m column, in a static
// buffer; empty when the service is missing or the column is not active.
const char* po_service_exprev_code(const char* service_code);
