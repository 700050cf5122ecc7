// Row security: whether the signed-on user may use the row just read. A
// table's owner names the rule that judges its rows; the answer concerns the
// last row read from a table that has a rule.
#pragma once

// Judges one stored row: non-zero allows it.
using RowSecurityRule = int (*)(const char* row, int length);

// Gives the described table (its dictionary name) a rule; a null rule marks
// a table whose rows every user may use. Every read of such a table, found
// or not, becomes the one the next SecAccessCode judges; reads of tables
// without a rule (extension rows, audit controls ...) leave it alone.
void row_security_rule(const char* dictionary_name, RowSecurityRule rule);

// Called by the table reads: notes the read through the handle when its
// table has a rule. Keeps the status code.
void row_security_note(int handle, int status);

// Right after a read: non-zero when the signed-on user may use the row. When
// the company's system key "SECURITY" is "YES", the last row read from a
// table with a rule is judged by that rule; a read that found nothing, a
// table without a rule and a company without security allow. A row that
// can no longer be fetched is refused.
int SecAccessCode(int, int);
