// The system-log entry of a stored fixed-asset template.
#pragma once

// Writes the entry naming the template: "fate_exists_log" for one that was
// changed (existed set), "fate_new_log" for a new one.
void fa_template_log(const char* template_no, bool existed);
