// Paper destinations: the paper-type file that gives a paper type's page
// length, and the spool file its pages go to (one page after another, each
// ended by a form feed).
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/spool_queue.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/qel/diagnostics.h"
#include "src/qel/output/streams.h"
#include "src/qel/run/run_log.h"

namespace qel {
namespace {

constexpr int kPaperRowLength = 58;
constexpr std::size_t kPaperKeyLength = 10;
constexpr std::size_t kPaperShortName = 8;  // a name that may stand for a longer key
constexpr int kFormLengthAt = 24;
constexpr int kPrintableLinesAt = 27;
constexpr int kDefaultPageLength = 66;

dictionary::TableDefinition paper_table(const char* name, const char* file, const char* directory_key) {
  dictionary::TableDefinition d{-1, name, file, directory_key, "Paper types", 'S', kPaperRowLength,
                                {{"paper_type", 1, 0, static_cast<int>(kPaperKeyLength) + 1},
                                 {"form_length", 51, kFormLengthAt, 2},
                                 {"printable_lines", 51, kPrintableLinesAt, 2}},
                                {{std::string(name) + "_key", {"paper_type"}, true}}, {}};
  d.blank_padded_keys = true;
  return d;
}

// The paper-type file of a single company, and of a multi-company framework.
const dictionary::Registration paper_single_company(paper_table("lprintr", "lprint.r", "SPOOLDD"));
const dictionary::Registration paper_multi_company(paper_table("paperm", "paper.m", "RWMASTERDD"));

struct paper_type {
  int form_length = 0;
  int printable_lines = 0;
};

std::int16_t paper_number_at(const char* row, int offset) {
  std::int16_t n = 0;
  std::memcpy(&n, row + offset, sizeof n);
  return n;
}

// A missing row is an unknown paper type; any other failure ends the run.
bool paper_read(int handle, int mode, char* key, char* row) {
  const int status = dbi_read(handle, mode, key, 1, 0, row, kPaperRowLength);
  if (status >= 0) return true;
  if (status == -2 || status == -4) return false;
  dbi_close(handle, 1);
  qel_fatal(1, "failed to read the paper-type file (%d)", status);
}

// Looks the paper type up; an 8-character name may stand for the first
// longer key that begins with it, whose name it then takes.
bool paper_lookup(std::string& name, paper_type& found) {
  const bool multi = Get_multico() != 0;
  const std::string path = buildpath(multi ? "RWMASTERDD" : "SPOOLDD", multi ? "paperm" : "LPRINTR");
  const int handle = dbi_open(path.c_str(), 0, 0, 0);
  if (handle < 0) qel_fatal(1, "failed to open the paper-type file");
  char row[kPaperRowLength] = {};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", name.c_str());
  bool known = paper_read(handle, 1, key, row);
  if (!known && name.size() == kPaperShortName) {
    std::snprintf(key, sizeof key, "%-8.8s", name.c_str());
    known = paper_read(handle, 2, key, row) && std::strncmp(row, name.c_str(), kPaperShortName) == 0;
    if (known) name.assign(row, strnlen(row, kPaperKeyLength));
  }
  dbi_close(handle, 1);
  if (!known) return false;
  found.form_length = paper_number_at(row, kFormLengthAt);
  found.printable_lines = paper_number_at(row, kPrintableLinesAt);
  return true;
}

}  // namespace

int paper_page_length(int form_length, int printable_lines) {
  const int length = printable_lines >= 1 ? printable_lines : form_length + printable_lines;
  return length < 1 ? kDefaultPageLength : length;
}

void open_paper(out_dest& d) {
  std::string name = d.name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  paper_type paper;
  if (!paper_lookup(name, paper)) qel_runtime_error(0, "print spooler: unknown paper type `%s'", d.name);
  d.page_length = paper_page_length(paper.form_length, paper.printable_lines);
  d.spool = sp_open(name.c_str(), d.title);
  if (!d.spool) qel_runtime_error(0, "print spooler: open failure for (%s, %s)", name.c_str(), d.title);
  sp_init(d.spool, d.control);
  d.control.page_length = static_cast<std::int16_t>(d.page_length);
  d.file = d.spool->file;
  d.spool_number = d.spool->number;
}

void close_paper(out_dest& d) {
  // Without an operator the spool is released for printing, one copy; an
  // operator's stays held in the queue for them.
  if (!run_settings().operator_present) {
    d.control.flags |= sp_released;
    d.control.copies = 1;
  }
  sp_handle* spool = d.spool;
  d.spool = nullptr;
  if (sp_close(spool, d.control) != 0) {
    qel_runtime_error(0, "print spooler: cannot close the spool of `%s'", d.name);
  }
  if (awakensp(1, Get_sqfname(), 0) != 0) {
    qel_runtime_error(0, "print spooler: cannot queue the spool of `%s'", d.name);
  }
}

void new_page(out_dest& d) {
  printpg(d.spool);
  d.line = 1;
}

}  // namespace qel
