// A held nominal journal made from a posting file that could not be posted.
#include "src/nominal/posting/journal_from_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/posting_file.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/nominal/nominal_tables.h"

namespace {

constexpr int journal_instance = 2;  // open for update

std::string key_text(const char* name) {
  std::string value = SysKeyValue(name, "10");
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

void put_double(char* row, int at, double value) { std::memcpy(row + at, &value, sizeof value); }

struct journal_settings {
  std::string period, year, nl_base, base_currency, currency_type;
  int local_decimals = 2;
};

journal_settings read_journal_settings() {
  journal_settings s;
  s.period = key_text("NLPERIOD");
  s.year = key_text("NLYEAR");
  s.nl_base = key_text("NLBASECURR");
  s.base_currency = key_text("BASECURR");
  if (s.base_currency.empty()) s.base_currency = s.nl_base;
  s.currency_type = key_text("NLCURRTYPE");
  const std::string local = key_text("LOCALDEC");
  s.local_decimals = local.empty() ? 2 : std::atoi(local.c_str());
  return s;
}

std::string account_currency(const std::string& code) {
  char key[121];
  nominal_code_key(key, code.c_str());
  nlmast_rec master{};
  return FileRead(nlmast_file, 1, "D", 1, key, 0, &master, 0) ? std::string(master.currency) : "";
}

// The year of the rate: "NLYEAR", one more for "N", one less for "A".
std::string rate_year(const journal_settings& s, char indicator) {
  int year = std::atoi(s.year.c_str());
  if (indicator == 'N') year = (year + 1) % 100;
  if (indicator == 'A') year = (year + 99) % 100;
  char text[4];
  std::snprintf(text, sizeof text, "%02d", year);
  return text;
}

struct journal_builder {
  journal_settings s;
  std::string number;
  char year_indicator = ' ';
  std::string reference;
  double debit = 0, credit = 0;
  int lines = 0;

  // One slot of the page from a detail line.
  void fill_slot(nljrn_rec& page, int slot, const nl_posting_line& read, const std::string& period,
                 const std::string& date) {
    nl_posting_line d = read;
    if (blank(d.currency)) d.currency = subledger_origin(d.origin) ? s.base_currency : s.nl_base;
    if (blank(d.currency_type)) d.currency_type = s.currency_type;
    const std::string year = rate_year(s, year_indicator);
    double rate = d.rate;
    if (subledger_origin(d.origin) && d.currency == s.nl_base) {
      d.base_amount = d.currency_amount;
      rate = 1;
      d.rate_operator = '*';
    }
    if (exchange_rate_read(s.nl_base.c_str(), year.c_str(), d.currency.c_str(), d.currency_type.c_str(),
                           period.c_str(), date.c_str(), "") != -1)
      rate = current_rate.rate;
    std::snprintf(page.line_account[slot], sizeof page.line_account[slot], "%-16.16s", d.code.c_str());
    page.line_base_amount[slot] = d.base_amount;
    std::snprintf(page.line_description[slot], sizeof page.line_description[slot], "%-20.20s",
                  d.description.c_str());
    std::snprintf(page.line_attribute[slot], sizeof page.line_attribute[slot], "%s", account_currency(d.code).c_str());
    std::snprintf(page.line_currency[slot], sizeof page.line_currency[slot], "%-3.3s", d.currency.c_str());
    std::snprintf(page.line_currency_type[slot], sizeof page.line_currency_type[slot], "%-2.2s",
                  d.currency_type.c_str());
    std::strcpy(page.line_code1[slot], "B");
    std::strcpy(page.line_code2[slot], " ");
    page.line_rate_operator[slot][0] = d.rate_operator;
    page.line_code3[slot][0] = d.amount_code;
    page.line_amount[slot] = d.currency_amount;
    page.line_second_value[slot] = d.account_amount;
    page.line_rate[slot] = rate;
    if (d.base_amount > 0)
      debit += d.base_amount;
    else
      credit -= d.base_amount;
  }

  void page_header(nljrn_rec& page, const nl_posting_line& first) {
    char* row = reinterpret_cast<char*>(&page);
    std::snprintf(page.date, sizeof page.date, "%s", Getsysdate());
    std::snprintf(page.description, sizeof page.description, "%.20s", fmsg("create_description", 0));
    std::strcpy(page.hold_indicator, "H");
    char indicator = year_indicator;
    std::string period = first.period;
    if (period == "19") {
      period = "  ";
      indicator = 'A';
    }
    std::snprintf(row + 54, 3, "%-2.2s", period.c_str());
    std::snprintf(row + 58, 3, "%-2.2s", s.period.c_str());
    page.journal_code[0] = indicator;
    std::snprintf(page.journal_date, sizeof page.journal_date, "%-8.8s", first.period_date.c_str());
    std::snprintf(page.journal_codes[0], sizeof page.journal_codes[0], "%-2.2s", first.origin.c_str());
    page.trailer_code[0] = ' ';
    std::snprintf(page.trailer_text, sizeof page.trailer_text, "%-10.10s", reference.c_str());
    std::strcpy(page.trailer_flag, "N");
  }

  void page_totals(nljrn_rec& page) const {
    char* row = reinterpret_cast<char*>(&page);
    put_double(row, 72, vemoround(debit, s.local_decimals, 0));
    put_double(row, 80, vemoround(credit, s.local_decimals, 0));
  }
};

}  // namespace

int nl_journal_from_posting_file(const char* file_name, char* journal_number, LinkedList* list) {
  journal_builder journal;
  journal.s = read_journal_settings();
  std::FILE* file = std::fopen(rmc(std::string(file_name).substr(0, 79).c_str()), "r");
  if (!file) return -1;
  char number[11] = "";
  if (FileOpen(nljrn_file, journal_instance, 0) < 0 ||
      nljrn_next_number(number, FileHandle(nljrn_file, journal_instance)) != 0) {
    std::fclose(file);
    return -1;
  }
  journal.number = number;
  posting_source source{file, list};
  char line[posting_line_buffer] = "";
  bool have_line = posting_line_read(source, line) != 0;
  if (have_line && is_header_line(line)) {
    const nl_posting_header header = parse_header_line(line);
    journal.year_indicator = header.year_indicator == 'O' || header.year_indicator == 'N' ? header.year_indicator : ' ';
    journal.reference = header.group;
    have_line = posting_line_read(source, line) != 0;
  }
  const int per_page = Ansisql() ? 10 : 30;
  const int first_slot = Ansisql() ? 0 : 1;
  int result = 0;
  for (int page_number = 0; have_line; ++page_number) {
    if (page_number > 999) {  // the page key holds three digits
      result = -1;
      break;
    }
    nljrn_rec page{};
    if (page_number == 0)
      std::snprintf(page.key, sizeof page.key, "%-14.14s", journal.number.c_str());
    else
      std::snprintf(page.key, sizeof page.key, "%10.10s/%03d", journal.number.c_str(), page_number % 1000);
    int on_page = 0;
    for (; have_line && on_page < per_page; have_line = posting_line_read(source, line) != 0) {
      if (is_emu_line(line) || std::strncmp(line, "0838", 4) == 0) continue;
      const nl_posting_line d = parse_detail_line(line);
      if (on_page == 0) journal.page_header(page, d);
      const std::string period = d.period == "19" ? "" : d.period;
      journal.fill_slot(page, first_slot + on_page, d, period, d.period_date);
      ++on_page;
    }
    journal.lines += on_page;
    journal.page_totals(page);
    std::snprintf(reinterpret_cast<char*>(&page) + 88, 4, "%3u", static_cast<unsigned>(on_page) % 1000u);
    std::snprintf(page.header_92, sizeof page.header_92, "%4d", journal.lines);
    if (nljrn_write(&page, journal_instance) != 1) {
      result = -1;
      break;
    }
    if (page_number > 0) {
      nljrn_rec first{};
      char key[121];
      std::snprintf(key, sizeof key, "%-14.14s", journal.number.c_str());
      if (nljrn_read(&first, 1, journal_instance, 'D', 1, key) != 1) {
        result = -1;
        break;
      }
      journal.page_totals(first);
      std::snprintf(first.header_92, sizeof first.header_92, "%3d", journal.lines);
      if (nljrn_rewrite(&first, journal_instance) != 1) {
        result = -1;
        break;
      }
    }
  }
  std::fclose(file);
  if (result == 0) std::snprintf(journal_number, 11, "%s", journal.number.c_str());
  return result;
}
