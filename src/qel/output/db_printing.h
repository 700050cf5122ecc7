// Printing to the database: when DB_PRINTING is on, every value a report
// prints to a paper type is also kept under the output's job number, and
// when the spool closes the values become the report's definition in the
// company's tables (platform/core/output/report_definitions.h); a run
// without an operator then discards the spool file.
#pragma once

namespace qel {

struct out_stream;
struct out_dest;
struct print_item;
struct tree_node;

// Before the program runs: the report's name for the database, the job
// numbers of its paper outputs and the group numbers of its group events.
void db_printing_setup(const tree_node* outputs);
// A new stream to a paper type takes its output's job number.
void db_printing_stream(out_stream& s);
// Whether the stream's values go to the database.
bool db_printing_on(const out_stream& s);
// Keeps a value item as it is printed (a null as an empty text).
void db_printing_value(const out_stream& s, const print_item& item);
// Before a paper destination closes: writes the definition of its spool.
void db_printing_close(const out_stream& s);
// After it closed: discards the spool file of a run without an operator.
void db_printing_discard(const out_dest& d);
// At the end of the run.
void db_printing_finish();

}  // namespace qel
