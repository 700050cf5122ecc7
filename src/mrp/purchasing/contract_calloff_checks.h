// The checks that a call-off against a purchase contract is allowed. Each
// answers -1 when the check passes and 0 when it fails, with the message
// key of the failure in the message.
#pragma once

#include <string>

#include "src/mrp/purchasing/contract_tables.h"

// The header suspended or completed: "contract_status".
int contract_status_check(const posched_rec& header, const posched_xstruct& extension, std::string* message);
// The line suspended or completed: "contract_line_status".
int contract_line_status_check(const poschedd_rec& line, const poschedd_xstruct& extension, std::string* message);
// A per-call-off quantity limit exceeded: "contract_qty_act".
int calloff_qty_limit_check(const poschedd_rec& line, double quantity, std::string* message);
// The called-off quantity with this one above the contract quantity under
// the line's tolerance: "contract_qty".
int contract_qty_check(const poschedd_rec& line, const poschedd_xstruct& extension, double quantity,
                       std::string* message);
// Quantity x price above the per-call-off value limit: "contract_val_act".
int calloff_value_limit_check(const posched_rec& header, const poschedd_rec& line, double quantity,
                              std::string* message);
// Quantity x price with the value called off above the contract value:
// "contract_val".
int contract_value_check(const posched_rec& header, const poschedd_rec& line, double quantity, std::string* message);
// The per-call-off limits applied to the whole order's quantity of the line:
// the new quantity with the other lines of the same order (the reference's
// first 10 characters) linked to this contract line for the same delivery
// date text; "contract_po_qty" or "contract_po_val".
int po_calloff_limits_check(const posched_rec& header, const poschedd_rec& line, const char* order_reference,
                            const char* delivery_date, double quantity, std::string* message);
// The delivery day within the line's valid days ("invalid_con_date"), then
// the five limit checks above in turn.
int contract_calloff_check(const posched_rec& header, const poschedd_rec& line, const poschedd_xstruct& line_extension, double quantity,
                           long delivery_day, std::string* message, const char* order_reference);
