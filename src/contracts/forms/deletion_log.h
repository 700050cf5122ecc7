// The system-log entry of a deleted contract row: its key fields, the date,
// the time and the account of the process, in a section of "system_log".
#pragma once

#include <utility>
#include <vector>

using LogField = std::pair<const char*, const char*>;  // field name, value

void ContractDeletionLog(const char* section, const std::vector<LogField>& fields);
// The same on another print form of the system log ("system_log_2").
void ContractDeletionLog(const char* section, const char* print_form, const std::vector<LogField>& fields);
