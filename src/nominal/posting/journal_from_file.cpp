// A held nominal journal made from a posting file that could not be posted:
// its number, counter, register row, pages with their extension and project
// rows and its analysis rows are written in one transaction, so a failure
// leaves none of them. The journal goes to the target company when one is
// held, with that company's settings.
#include "src/nominal/posting/journal_from_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/paths.h"
#include "platform/core/run/user.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/nominal/journals/journal_extension.h"
#include "src/nominal/journals/journal_project_codes.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/journal_lines.h"
#include "src/nominal/posting/posting_file.h"
#include "src/nominal/intercompany/target_company.h"
#include "src/nominal/journals/user_activity.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/nominal/nominal_tables.h"
#include "src/nominal/journals/journal_numbers.h"
#include "src/tables/projects/project_tables.h"

namespace {

constexpr int journal_file_instance = 2;  // open for update

void journal_file_put_double(nljrn_rec& page, int at, double value) {
  std::memcpy(reinterpret_cast<char*>(&page) + at, &value, sizeof value);
}

struct journal_file_totals {
  double debit = 0, credit = 0;
  int lines = 0;
  void put(nljrn_rec& page, int decimals) const {
    journal_file_put_double(page, 72, vemoround(debit, decimals, 0));
    journal_file_put_double(page, 80, vemoround(credit, decimals, 0));
  }
};

// The journal's tables, opened for update in the company the journal goes
// to: the target company's tables are closed again at the end, so that the
// instances serve the current company afterwards.
struct journal_file_tables {
  journal_file_tables(const char* target, bool project_codes) : target_(target), project_codes_(project_codes) {
    ok = open(nljrn_file, journal_file_instance) && open(nlmast_file, 1) &&
         (!project_codes || open(prjx_file, journal_file_instance));
  }
  ~journal_file_tables() {
    if (!target_) return;
    FileClose(nljrn_file, journal_file_instance);
    FileClose(nlmast_file, 1);
    if (project_codes_) FileClose(prjx_file, journal_file_instance);
  }
  journal_file_tables(const journal_file_tables&) = delete;
  journal_file_tables& operator=(const journal_file_tables&) = delete;
  bool ok = false;

 private:
  bool open(int file, int instance) const {
    return (target_ ? CompanyFileOpen(target_, file, instance, 0) : FileOpen(file, instance, 0)) >= 0;
  }
  const char* target_;
  bool project_codes_;
};

// The authoriser and creator of a page with their names, and today.
void journal_file_authorisers(nljrn_ext_rec& ext, const nl_journal_settings& settings, const std::string& origin) {
  const std::string authoriser = nl_journal_default_authoriser(settings, origin);
  const std::string creator = trimmed_right(field_text(ch_getuser(), 8));
  std::snprintf(ext.authoriser, sizeof ext.authoriser, "%-8.8s", authoriser.c_str());
  std::snprintf(ext.authoriser_name, sizeof ext.authoriser_name, "%-30.30s", nl_user_name(authoriser.c_str()).c_str());
  std::snprintf(ext.creator, sizeof ext.creator, "%-8.8s", creator.c_str());
  std::snprintf(ext.creator_name, sizeof ext.creator_name, "%-30.30s", nl_user_name(creator.c_str()).c_str());
  std::snprintf(ext.create_date, sizeof ext.create_date, "%-8.8s", Getsysdate());
}

// The project and expense codes of the line (columns 208-227 and 228-247).
void journal_file_project_codes(prjx_rec& codes, int slot, const char* line) {
  const auto columns = [line](std::size_t from) {
    const std::size_t length = std::strlen(line);
    return from - 1 < length ? std::string(line + from - 1, std::min<std::size_t>(20, length - from + 1)) : "";
  };
  std::string project = columns(208), expense = columns(228);
  for (std::string* text : {&project, &expense})
    if (!text->empty() && text->back() == '\n') text->pop_back();
  std::snprintf(codes.project[slot], sizeof codes.project[slot], "%-20.20s", project.c_str());
  std::snprintf(codes.expense[slot], sizeof codes.expense[slot], "%-20.20s", expense.c_str());
}

// The line without its trailing blanks and newline.
int journal_file_line_length(const char* line) {
  std::size_t length = std::strlen(line);
  while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
  return static_cast<int>(length);
}

}  // namespace

int nl_journal_from_posting_file(const char* file_name, char* journal_number, LinkedList* list) {
  const TableHandle sysdir(nl_target_sysdir_open(0));
  const nl_journal_settings settings = nl_journal_settings_read(sysdir.handle());
  std::FILE* file = std::fopen(rmc(std::string(file_name).substr(0, 79).c_str()), "r");
  if (!file) return -1;  // no lines to make a journal of
  struct file_closer {
    std::FILE* f;
    ~file_closer() { std::fclose(f); }
  } closer{file};
  char company[9] = "";
  const bool elsewhere = nl_target_company(company, 0) != 0;
  const journal_file_tables tables(elsewhere ? company : nullptr, settings.project_codes);
  if (!tables.ok) return -1;
  const int journal_handle = FileHandle(nljrn_file, journal_file_instance);
  const int master_handle = FileHandle(nlmast_file, 1);
  const AnalysisFileUse analysis("nl", 1);
  if (analysis.handle() < 0) return -1;

  TransactionScope together;
  char number[11] = "";
  if (nljrn_next_number(number, journal_handle) != 0) return -1;

  posting_source source{file, list};
  char line[posting_line_buffer] = "";
  bool have_line = posting_line_read(source, line) != 0;
  char header_indicator = ' ';
  std::string reference;
  if (have_line && is_header_line(line)) {
    const nl_posting_header header = parse_header_line(line);
    header_indicator = header.year_indicator;
    reference = header.group;
    have_line = posting_line_read(source, line) != 0;
  }
  const int per_page = nljrn_line_count();
  const int first_slot = nljrn_first_line();
  journal_file_totals totals;
  for (int page_number = 0; have_line; ++page_number) {
    if (page_number > 999) return -1;  // the page key holds three digits
    nljrn_rec page{};
    nljrn_ext_rec ext{};
    prjx_rec codes{};
    if (page_number == 0)
      std::snprintf(page.key, sizeof page.key, "%-14.14s", number);
    else
      std::snprintf(page.key, sizeof page.key, "%10.10s/%03d", number, page_number);
    std::memcpy(codes.key, page.key, sizeof codes.key - 1);
    char year_indicator = header_indicator == 'O' || header_indicator == 'N' ? header_indicator : ' ';
    std::string period;
    int on_page = 0;
    while (have_line && on_page < per_page) {
      if (is_emu_line(line) || std::strncmp(line, "0838", 4) == 0) {  // a follow-up line of no line here
        have_line = posting_line_read(source, line) != 0;
        continue;
      }
      const nl_posting_line d = parse_detail_line(line);
      const int slot = first_slot + on_page;
      if (on_page == 0) {
        period = d.period;
        if (period == "19") {
          period.clear();
          year_indicator = 'A';
        } else if (header_indicator == 'F' && period <= settings.period) {
          year_indicator = 'N';
        }
        nl_journal_page_header(page, settings, d, period, year_indicator, reference);
        if (settings.authorisers) journal_file_authorisers(ext, settings, d.origin);
      }
      if (settings.project_codes) journal_file_project_codes(codes, slot, line);
      const int length = journal_file_line_length(line);
      // With the reporting rates the line's rates follow it on its EMU line.
      nl_posting_follow_up emu;
      have_line = posting_line_read(source, line) != 0;
      if (settings.reporting_rates && have_line && is_emu_line(line)) {
        parse_emu_line(line, emu);
        have_line = posting_line_read(source, line) != 0;
      }
      if (!nl_journal_line_from_posting(page, d, length, slot, totals.credit, totals.debit, master_handle, page_number,
                                        settings, year_indicator, period, emu, ext))
        return -1;
      ++on_page;
    }
    totals.lines += on_page;
    totals.put(page, settings.local_decimals);
    fill_fixed_field(reinterpret_cast<char*>(&page) + 88, 4, "%3d", on_page % 1000);
    // Page 0 holds the journal's running count as "%3d", the later pages
    // their own "%4d".
    std::snprintf(page.header_92, sizeof page.header_92, page_number == 0 ? "%3d" : "%4d", totals.lines);
    if (nljrn_AWritex(journal_handle, &page, &ext) < 0) return -1;
    if (page_number > 0) {
      nljrn_rec first{};
      char key[121];
      std::snprintf(key, sizeof key, "%-14.14s", number);
      if (nljrn_read(&first, 1, journal_file_instance, 'D', 1, key) != 1) return -1;
      totals.put(first, settings.local_decimals);
      std::snprintf(first.header_92, sizeof first.header_92, "%3d", totals.lines);
      if (nljrn_rewrite(&first, journal_file_instance) != 1) return -1;
    }
    if (settings.project_codes && !prjx_write(&codes, journal_file_instance, 1)) return -1;
  }
  if (!together.commit()) return -1;
  std::snprintf(journal_number, 11, "%s", number);
  return 0;
}
