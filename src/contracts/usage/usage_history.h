// The window over the usage history of one covered item and usage type,
// newest first, with an optional proposed reading at its head.
#pragma once

// The listed readings of the key parts (contract, customer, coverage group,
// system, component, usage type); with the add-proposed flag a proposed
// reading made of the figures given comes first, and with the posting flag
// F8 ends the window asking for posting (got-key 8). The window's last key.
int usage_history_browse(long reading_date, long effective_date, const char* value_type, const char* value_status,
                         double reading_value, double free_quantity, double quantity_used, const char* contract,
                         const char* customer, const char* group, const char* system, const char* component,
                         const char* usage_type, int add_proposed, int posting);
