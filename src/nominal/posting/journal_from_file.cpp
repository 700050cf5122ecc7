// A held nominal journal made from a posting file that could not be posted:
// its number, counter, register row, pages and analysis rows are written in
// one transaction, so a failure leaves none of them.
#include "src/nominal/posting/journal_from_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/paths.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/companies/company_access.h"
#include "src/nominal/target_company.h"
#include "platform/core/storage/table_handle.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/journal_lines.h"
#include "src/nominal/posting/posting_file.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/nominal/nominal_tables.h"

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

// The line without its trailing blanks and newline.
int journal_file_line_length(const char* line) {
  std::size_t length = std::strlen(line);
  while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
  return static_cast<int>(length);
}

}  // namespace

int nl_journal_from_posting_file(const char* file_name, char* journal_number, LinkedList* list) {
  const nl_journal_settings settings = nl_journal_settings_read();
  std::FILE* file = std::fopen(rmc(std::string(file_name).substr(0, 79).c_str()), "r");
  if (!file) return -1;  // no lines to make a journal of
  struct file_closer {
    std::FILE* f;
    ~file_closer() { std::fclose(f); }
  } closer{file};
  // The journal goes to the target company when one is held.
  char company[9] = "";
  const bool other_company = nl_target_company(company, 0) != 0 && IsOtherCompany(company);
  struct target_closer {
    bool other;
    ~target_closer() {
      if (other) FileClose(nljrn_file, journal_file_instance);
    }
  } target_tables{other_company};
  const int journal_open = other_company ? CompanyFileOpen(company, nljrn_file, journal_file_instance, 0)
                                         : FileOpen(nljrn_file, journal_file_instance, 0);
  const TableHandle master =
      other_company ? CompanyTableForRead(true, company, "nlmast.m", nlmast_file)
                    : TableHandle(FileOpen(nlmast_file, 1, 0) < 0 ? -1 : FileHandle(nlmast_file, 1), false);
  if (journal_open < 0 || master.handle() < 0) return -1;
  const int master_handle = master.handle();
  const AnalysisFileUse analysis("nl", 1);
  if (analysis.handle() < 0) return -1;

  TransactionScope together;
  char number[11] = "";
  if (nljrn_next_number(number, FileHandle(nljrn_file, journal_file_instance)) != 0) return -1;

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
    if (page_number == 0)
      std::snprintf(page.key, sizeof page.key, "%-14.14s", number);
    else
      std::snprintf(page.key, sizeof page.key, "%10.10s/%03d", number, page_number);
    char year_indicator = header_indicator == 'O' || header_indicator == 'N' ? header_indicator : ' ';
    std::string period;
    int on_page = 0;
    for (; have_line && on_page < per_page; have_line = posting_line_read(source, line) != 0) {
      if (is_emu_line(line) || std::strncmp(line, "0838", 4) == 0) continue;
      const nl_posting_line d = parse_detail_line(line);
      if (on_page == 0) {
        period = d.period;
        if (period == "19") {
          period.clear();
          year_indicator = 'A';
        } else if (header_indicator == 'F' && period <= settings.period) {
          year_indicator = 'N';
        }
        nl_journal_page_header(page, settings, d, period, year_indicator, reference);
      }
      if (!nl_journal_line_from_posting(page, d, journal_file_line_length(line), first_slot + on_page,
                                        totals.credit, totals.debit, master_handle, page_number, settings,
                                        year_indicator, period))
        return -1;
      ++on_page;
    }
    totals.lines += on_page;
    totals.put(page, settings.local_decimals);
    fill_fixed_field(reinterpret_cast<char*>(&page) + 88, 4, "%3d", on_page % 1000);
    std::snprintf(page.header_92, sizeof page.header_92, "%4d", totals.lines);
    if (nljrn_write(&page, journal_file_instance) != 1) return -1;
    if (page_number > 0) {
      nljrn_rec first{};
      char key[121];
      std::snprintf(key, sizeof key, "%-14.14s", number);
      if (nljrn_read(&first, 1, journal_file_instance, 'D', 1, key) != 1) return -1;
      totals.put(first, settings.local_decimals);
      std::snprintf(first.header_92, sizeof first.header_92, "%3d", totals.lines);
      if (nljrn_rewrite(&first, journal_file_instance) != 1) return -1;
    }
  }
  if (!together.commit()) return -1;
  std::snprintf(journal_number, 11, "%s", number);
  return 0;
}
