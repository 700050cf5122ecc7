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
struct event_decl;
struct subform_desc;

// Before the program runs: the report's name for the database, the job
// numbers of its paper outputs and the group numbers of its group events.
void db_printing_setup(const tree_node* outputs);
// Analyses an event's statements into the subform map of the job
// (db_analysis.cpp).
void db_analyse_event(const event_decl& e, const char* output, int group, int job);
// A new stream to a paper type takes its output's job number.
void db_printing_stream(out_stream& s);
// An event of the stream prints on a form: its subforms join the view list.
void db_printing_form(out_stream& s, const event_decl& e);
// The stream's spool is open: its spool definition gets the spool job id.
void db_printing_spool_open(const out_stream& s);
// An empty line of an event on a text-only subform, and the lines skipped
// after an event's output.
void db_printing_text_only_line(const out_stream& s, const event_decl* e);
void db_printing_skipped_lines(const out_stream& s, int lines);
// Whether the stream's values go to the database.
bool db_printing_on(const out_stream& s);
// Keeps a value item as it is printed (a null as an empty text).
void db_printing_value(const out_stream& s, const print_item& item);
// Before a paper destination closes: writes the definition of its spool.
void db_printing_close(const out_stream& s);
// After it closed: discards the spool file of a run without an operator.
void db_printing_discard(out_dest& d);
// At the end of the run.
void db_printing_finish();

}  // namespace qel
