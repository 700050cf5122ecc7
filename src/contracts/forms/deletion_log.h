// The system-log entry of a deleted contract row: its key fields, the date,
// the time and the account of the process, in a section of "system_log".
#pragma once

#include <utility>
#include <vector>

using LogField = std::pair<const char*, const char*>;  // field name, value

void ContractDeletionLog(const char* section, const std::vector<LogField>& fields);
