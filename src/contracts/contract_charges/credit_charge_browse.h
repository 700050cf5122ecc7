// The look-up of the charge that a charge credits.
#pragma once

// The debit charges of the group that are not variable, other than the
// charge being edited and not credited by another charge; on F9 the chosen
// charge number (11 bytes) and true.
bool credit_charge_browse(const char* coverage_contract, const char* group, const char* charge, char* code);
