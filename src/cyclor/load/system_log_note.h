// Notes of the package's runs that are not worth stopping for (a template
// passed over, a row that cannot be written): on the system log and the
// standard error stream.
#pragma once

void system_log_note(const char* text);
