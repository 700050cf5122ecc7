// Where a print output's lines go: a plain file in the output directory,
// or a spool file of a paper type. Advancing lines.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "src/qel/diagnostics.h"
#include "src/qel/output/db_printing.h"
#include "src/qel/output/streams.h"
#include "src/qel/run/run_log.h"

namespace qel {
namespace {

bool destinations_null_device(const char* name) {
  return std::strcmp(name, "nul") == 0 || std::strcmp(name, "/dev/null") == 0;
}

void destinations_open_file(out_dest& d) {
  std::string path;
  if (destinations_null_device(d.name)) {
    path = "/dev/null";
  } else if (d.name[0] == '/') {
    path = d.name;
  } else {
    // A relative name goes under the RWOUTPUTDD directory when that key yields a value, and under
    // RWTRANSDD otherwise.
    const char* key = getsyskey("RWOUTPUTDD", 0) ? "RWOUTPUTDD" : "RWTRANSDD";
    path = buildpath(key, d.name);
  }
  d.file = topen(path.c_str(), "w", 0);
  if (!d.file) qel_runtime_error(0, "output file : open failure for `%s' (%s)", d.name, path.c_str());
  d.path = path;
  d.page_length = 0;
}

}  // namespace

// Calls after the first do nothing. The database hook comes last because it needs the spool
// number, which open_paper has set by then.
void open_destination(out_stream& s) {
  out_dest& d = *s.dest;
  if (d.open) return;
  progress("Spooling", "start");
  if (d.kind == 0) destinations_open_file(d);
  else open_paper(d);
  d.open = true;
  db_printing_spool_open(s);
}

// The stream's error flag stays set, so a failure from an earlier write is still caught by a later
// check.
void check_written(const out_dest& d) {
  if (!std::ferror(d.file)) return;
  if (d.kind == 0) qel_runtime_error(0, "output file : write failure for `%s' (%s)", d.name, d.path.c_str());
  qel_runtime_error(0, "print spooler: write failure for (%s, %s)", d.name, d.title);
}

void close_destination(out_dest& d) {
  if (!d.open) return;
  check_written(d);
  if (d.kind == 0) {
    // What the file's buffer still held is written as it closes.
    std::FILE* file = d.file;
    // The destination counts as closed before the result of tclose is looked at, so a failure
    // leaves no pointer to a closed file behind.
    d.file = nullptr;
    d.open = false;
    if (tclose(file) != 0) qel_runtime_error(0, "output file : write failure for `%s' (%s)", d.name, d.path.c_str());
  } else {
    close_paper(d);
    // The file belongs to the spool that close_paper has just closed, so here the pointer is only
    // dropped.
    d.file = nullptr;
    d.open = false;
  }
  progress("Spooling", "done");
}

// Moves two counters together: the line within the event or page event, and the line on the page.
// A count of zero or less is ignored, so page_break can pass a negative lines_left.
void advance_lines(out_stream& s, int n) {
  if (n <= 0) return;
  state_in_use(s).line += n;
  s.dest->line += n;
  if (on_paper(s)) printblk(s.dest->spool, n);
  else for (int i = 0; i < n; ++i) std::fputc('\n', s.dest->file);
  check_written(*s.dest);
}

// Moves no line counter, so line ends have to go through advance_lines.
void write_text(out_stream& s, const char* text, std::size_t n) {
  std::fwrite(text, 1, n, s.dest->file);
  check_written(*s.dest);
}

}  // namespace qel
