// The invoice entry program: direct invoices, credit notes and credit
// reclaims keyed in and invoiced at once, one document after another until
// the operator leaves at the number prompt.
#pragma once

// mode "I", "C" or "R"; option "NO_VPN" or empty. Anything but those modes
// shows "invalid_parameter" and ends the run. Returns only by ending the run.
[[noreturn]] void invoice_entry(const char* mode, const char* option);
