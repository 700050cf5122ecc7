// The time of day of audit rows as text.
#pragma once

// Writes the current (effective) time into the destination (16 bytes):
// "hh:mm:ss" with the flag set, "hhmmss" without.
void AuditTimeText(char* destination, int with_separators);
