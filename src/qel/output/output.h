// The output side of a report run: rows written to print outputs go
// through group and page events whose `print` statements place values on
// the lines of the event's layout; the finished lines go to a plain file
// or a spooled paper type.
#pragma once

namespace qel {

struct sym_entry;
struct tree_node;
struct val;

// Before the program runs, with the report's outputs (with "RWNEWTRN" set
// their transfer tables are dropped first), and after it (finishes every
// stream and closes the transfer tables).
void output_setup(const tree_node* outputs);
void output_finish();

// The statements the executor hands on. `event` is the number of the
// event whose statements run (-1 in the program section).
int ou_write(sym_entry* output, const tree_node* write_statement);
void ou_print(const tree_node* print_statement, int event);
void ou_headtrail(int statement_code, const val& count);
void ou_retain(const val& count);
void ou_need(const val& count);
void ou_newpage();

}  // namespace qel
