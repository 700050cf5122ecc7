// Payment schedule documents of the payment-schedule module ("PG_INSTAL"):
// numbered from "PGNEXTSCHD", one header and a detail row per payment.
#pragma once

// -1 when "PG_INSTAL" is "YES" (asked once per run), else 0.
int pg_installed();

// Takes the next schedule number: the value of "PGNEXTSCHD", which then
// holds the value plus one. 0 when the key is missing or cannot be
// rewritten.
int next_payment_schedule_number();

// Writes a schedule header under the next free number and returns it; a
// number already used takes the next one. 0, with a run-log entry, when the
// series gives 0 twice (it is missing).
int create_payment_schedule(const char* code, const char* description, const char* source);

// One payment of the schedule; a row that cannot be written is named in the
// run log (false).
bool write_payment_schedule_line(int number, const char* first_text, const char* second_text,
                                 const char* third_text, double amount, const char* source);

// A schedule of every payment row of the table open on the handle, in key
// order, stored whole in one transaction: a payment that cannot be written
// or a table that cannot be read to its end leaves no schedule and is named
// in the run log. True when the schedule stands.
bool payment_schedule_from_table(const char* code, int handle, const char* description, const char* source);
