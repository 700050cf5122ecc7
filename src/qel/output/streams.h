// The run-time records of print outputs: destinations, streams, their page
// states and line queues, and the run-wide flags of the event engine.
#pragma once

#include <array>
#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/core/output/spool_queue.h"
#include "src/qel/compile/names.h"
#include "src/qel/eval/values.h"

namespace qel {

struct sym_entry;
struct value_heap;
struct rvalfile;
struct subform_desc;

enum event_kind : int {
  EV_FIRST = 0, EV_HEADER = 1, EV_BEFORE = 2, EV_ROW = 3, EV_AFTER = 4, EV_LAST = 5, EV_TRAILER = 6,
};

enum item_kind : int { ITEM_VALUE = 0, ITEM_NEED = 1, ITEM_NEWPAGE = 2 };

struct print_item {
  int kind = ITEM_VALUE;
  int column = -1;     // 1-based; -1 right after the item placed before it
  int width = 0;       // the text's length; for `need` the lines needed
  bool null = false;   // prints "**NULL**"
  std::string text;
  int source_line = 0;
  int row = -1;                 // the row the statement named; -1 none
  int event = -1;               // the number of the event that printed it
  const event_decl* from = nullptr;  // that event
  const char* field = nullptr;  // the form field printed into, if any
  std::string format;           // the form field's format
  char type = 0;                // the form field's type
};

struct print_line {
  int number = 1;  // relative to the next line to print
  std::list<print_item> items;  // in column order
  std::list<print_item>::iterator last_placed;
};

struct page_state {
  int line = 1;         // within the event's layout
  int retain = 0;
  int skip_before = 0;  // `header of n rows'
  int skip_after = 0;   // `trailer of n rows'
  std::list<print_line> queue;  // in line-number order
  print_line* current = nullptr;
  const subform_desc* subform = nullptr;  // the running event's, whose lines are the background
};

struct out_dest {
  int kind = 0;  // 0 file, 1 paper type
  const char* name = nullptr;
  const char* title = nullptr;
  std::string path;     // a file's path
  int line = 1;         // on the page
  int page_length = 0;  // 0 for files
  std::FILE* file = nullptr;  // the open file or spool file; null while closed
  bool open = false;
  sp_handle* spool = nullptr;  // a paper type's spool
  sp_control control{};
  int spool_number = 0;  // its number, which the run's spool files keep
  bool discard = false;  // printed to the database: the spool goes once closed
};

struct out_stream {
  long rows = 0;
  const output_decl* decl = nullptr;
  sym_entry* variable = nullptr;
  rval* before_previous = nullptr;  // the row before the previous row
  page_state body;
  page_state page;            // header and trailer events
  bool in_page_event = false;
  int trailer_size = 0;
  out_dest* dest = nullptr;
  rvalfile* sort_file = nullptr;  // a sorted output's rows, until the finish
  std::map<const event_decl*, const subform_desc*> subforms;  // events on a form's subform
  bool xml = false;  // XML forms in place of printed lines
  int job = -1;      // printing to the database: the output's job number
  bool db_forms = false;  // printing to the database, an event uses a form
};

struct output_run {
  std::vector<out_stream*> streams;  // in creation order
  std::vector<out_dest*> dests;
  out_stream* current_stream = nullptr;
  const event_decl* current_event = nullptr;
  bool pending_break = false;
  bool break_on_need = false;
  bool after_group_running = false;
  bool raising = false;
  bool header_previous = false;   // a header sees the previous row
  bool trailer_previous = false;  // a trailer sees the previous row
  bool tiretain = false;          // "TIRETAIN" is set
  int printer_map = -1;           // "RWMAP": -1 not read yet, 0 off, 1 on
  bool printer_map_looked_up = false;
  const char* printer_map_replacement = nullptr;  // the user's paper type
  // Printing to the database.
  bool db_printing = false;
  const char* db_report = nullptr;  // the report's name there (interned)
  int print_number = 0;             // the job of the output whose spool is open
  int last_spool_job = -1;          // whose definition was generated last
  bool db_fields = false;           // a `print' gave a field to a subform map
  int db_sections = 0;              // the run's section counter
  std::array<char, 202> db_section{};  // the run's section buffer
};

output_run& output_state();

inline page_state& state_in_use(out_stream& s) { return s.in_page_event ? s.page : s.body; }
inline bool on_paper(const out_stream& s) { return s.dest->kind != 0; }
// The text an item prints: "**NULL**" for a null value.
const std::string& item_text(const print_item& item);
// The lines left on the page above the trailer and the bottom margin.
int lines_left(const out_stream& s);

// Events (events.cpp).
void raise_event(out_stream& s, int event, bool forced);

// Layout (layout.cpp). A row of -1 places on the current line.
void place_item(out_stream& s, int row, int column, print_item item);
void flush_event(out_stream& s);
void page_break(out_stream& s, bool final_break);
void page_header(out_stream& s);

// Destinations (destinations.cpp).
void open_destination(out_stream& s);
void close_destination(out_dest& d);
void advance_lines(out_stream& s, int n);
void write_text(out_stream& s, const char* text, std::size_t n);
// Ends the run when a write to the destination's file or spool has failed.
void check_written(const out_dest& d);

// Paper types (paper.cpp): the page length a paper type's file row gives,
// and its spool file.
int paper_page_length(int form_length, int printable_lines);
// The paper type the user's printer map puts in place of this one when
// "RWMAP" is yes (interned), else the name itself (printer_map.cpp).
const char* map_paper_type(const char* paper);
void open_paper(out_dest& d);
void close_paper(out_dest& d);
void new_page(out_dest& d);

}  // namespace qel
