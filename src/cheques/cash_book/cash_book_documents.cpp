// The documents of a cash-book batch: choice, header, lines and deletion.
// A document is kept in memory while it is edited and written whole, all
// its pages in one transaction, when the operator leaves it with its lines
// equal to its amount: a run that stops half way leaves it as it was.
#include "src/cheques/cash_book/cash_book_documents.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cheques/cash_book/batch_list.h"
#include "src/cheques/cash_book/cash_book_currency.h"
#include "src/cheques/cash_book/cash_book_intercompany.h"
#include "src/cheques/cash_book/cash_book_posting.h"
#include "src/cheques/cash_book/cash_book_projects.h"
#include "src/cheques/cash_book/cash_book_receipts.h"
#include "src/cheques/cash_book/cash_book_vat_lines.h"
#include "src/cheques/cash_book/cash_book_vat_register.h"
#include "src/cheques/cash_book/line_amounts.h"
#include "src/cheques/cheque_numbers/cheque_numbers.h"
#include "src/cheques/vat_register_close.h"
#include "src/common/browses/customer_browse.h"
#include "src/nominal/posting_code_lookup.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/utilities.h"
#include "src/nominal/posting/short_codes.h"
#include "src/nominal/short_code_browse.h"
#include "src/nominal/vote/vote_entry.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "src/pricing/nominal/nominal_coding_context.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/vat/vat_code_browse.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/purchasing/supplier_browse.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/customer_read.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/tax/registers/tax_registers.h"
#include "src/tax/registers/vat_document.h"

namespace {

constexpr const char* document_form = "main";
constexpr const char* lines_form = "pay_form";
constexpr int document_lines = 10;
constexpr int document_cevat_file = 3;
constexpr double document_cheque_limit = 9999999999.99;
constexpr const char* document_receipt_types = "023";  // the narratives that are receipt types

struct cash_book_document {
  std::vector<cbbatch_rec> pages;           // pages[0] is the header row
  std::vector<cbbatch_xstruct> extensions;  // one a page
  std::vector<prcb_rec> allocations;        // one a page, with projects installed
  bool is_new = true;
};

std::string document_key(const char* batch, const char* reference, const char* payee, int page) {
  cbbatch_key1_fields fields{};
  std::snprintf(fields.batch, sizeof fields.batch, "%s", batch);
  std::snprintf(fields.reference, sizeof fields.reference, "%s", reference);
  std::snprintf(fields.third, sizeof fields.third, "%s", payee);
  fields.line = page;
  char key[121];
  cbbatch_key1_pack(key, &fields);
  return key;
}

// The pages of the document of the key's first 26 characters: false when the
// table fails.
bool document_read(const std::string& key, bool projects, cash_book_document* document) {
  document->pages.clear();
  document->extensions.clear();
  document->allocations.clear();
  std::vector<std::string> keys;
  cbbatch_rec row{};
  cbbatch_xstruct scratch{};
  const int header = batch_row_read(key.c_str(), &row, &scratch, 0);
  if (header < 0) return false;
  if (header == 1) keys.push_back(key);
  cbbatch_first_of_prefix(key.c_str(), 0, 0);
  while (cbbatch_next_of_prefix(&row))
    if (std::strncmp(row.key, key.c_str(), 26) == 0) keys.emplace_back(row.key, 32);
  const int status = *Geterrcode();
  if (status != 0 && !dbstatus::no_row(status)) return false;
  for (const std::string& page_key : keys) {
    cbbatch_xstruct extension{};
    if (batch_row_read(page_key.c_str(), &row, &extension, 0) != 1) return false;
    document->pages.push_back(row);
    document->extensions.push_back(extension);
    if (!projects) continue;
    prcb_rec allocation{};
    if (project_allocation_read(page_key.c_str(), &allocation) < 0) return false;
    document->allocations.push_back(allocation);
  }
  document->is_new = document->pages.empty();
  return true;
}

cbbatch_rec document_blank_page(const cash_book_run& run, const cbbatch_rec& header, int page) {
  cbbatch_rec row = header;
  const std::string reference(header.key + 8, 10), payee(header.key + 18, 8);
  std::snprintf(row.key, sizeof row.key, "%s", document_key(run.batch, reference.c_str(), payee.c_str(), page).c_str());
  for (int i = 0; i < document_lines; ++i) {
    std::snprintf(row.codes[i], sizeof row.codes[i], "%16s", "");
    std::snprintf(row.narratives[i], sizeof row.narratives[i], "%20s", "");
    row.amounts[i] = 0;
    row.rates[i] = 1;
    row.vat_rates[i] = 0;
    std::snprintf(row.gorv[i], sizeof row.gorv[i], " ");
    std::snprintf(row.vat_codes[i], sizeof row.vat_codes[i], "   ");
  }
  return row;
}

// A new page's empty allocation row, keyed as the last page.
void document_add_allocation(cash_book_document* document) {
  prcb_rec allocation{};
  std::snprintf(allocation.key, sizeof allocation.key, "%.32s", document->pages.back().key);
  for (int i = 0; i < document_lines; ++i) {
    std::snprintf(allocation.projects[i], sizeof allocation.projects[i], "%20s", "");
    std::snprintf(allocation.expenses[i], sizeof allocation.expenses[i], "%20s", "");
  }
  document->allocations.push_back(allocation);
}

// A blank page after the last one.
void document_add_page(const cash_book_run& run, cash_book_document* document) {
  document->pages.push_back(document_blank_page(run, document->pages[0], static_cast<int>(document->pages.size() + 1)));
  document->extensions.push_back(document->extensions[0]);
  if (run.settings.projects) document_add_allocation(document);
}

void document_line_clear(cbbatch_rec* page, int i) {
  std::snprintf(page->codes[i], sizeof page->codes[i], "%16s", "");
  std::snprintf(page->narratives[i], sizeof page->narratives[i], "%20s", "");
  page->amounts[i] = 0;
  page->vat_rates[i] = 0;
  std::snprintf(page->gorv[i], sizeof page->gorv[i], " ");
  std::snprintf(page->vat_codes[i], sizeof page->vat_codes[i], "   ");
}

cbbatch_rec document_new_header(const cash_book_run& run, const char* reference, const char* payee, const char* name) {
  cbbatch_rec row{};
  std::snprintf(row.key, sizeof row.key, "%s", document_key(run.batch, reference, payee, 1).c_str());
  row.kind[0] = run.mode;
  std::snprintf(row.bank_account, sizeof row.bank_account, "%-17.17s", run.bank.account);
  std::snprintf(row.name, sizeof row.name, "%-31.31s", name);
  for (auto& line : row.address) std::snprintf(line, sizeof line, "%30s", "");
  std::snprintf(row.date, sizeof row.date, "%s", run.batch_date);
  row.status[0] = ' ';
  row.page_flag[0] = ' ';
  row.payment_type[0] = run.mode == 'P' ? run.payment_type : ' ';
  std::snprintf(row.period, sizeof row.period, "%s", run.period);
  std::snprintf(row.effective_date, sizeof row.effective_date, "%s", run.default_effective);
  for (int i = 0; i < 3; ++i) std::snprintf(row.analysis[i], sizeof row.analysis[i], "%-10.10s", run.last_analysis[i]);
  return document_blank_page(run, row, 1);
}

// Writes every page of the document in one transaction (a blank page past
// the first is left out, and dropped when it was stored). False when the
// transaction failed: nothing of it is kept.
bool document_save(cash_book_document* document, const std::vector<std::string>& dropped) {
  if (dbi_beginx() < 0) return false;
  bool ok = true;
  for (const std::string& key : dropped)
    ok = ok && batch_row_delete(key.c_str()) &&
         (document->allocations.empty() || project_allocation_delete(key.c_str()));
  for (std::size_t p = 0; ok && p < document->pages.size(); ++p)
    ok = batch_row_store(&document->pages[p], &document->extensions[p]);
  for (const prcb_rec& allocation : document->allocations) ok = ok && project_allocation_store(allocation);
  if (!ok) {
    dbi_abortx();
    return false;
  }
  if (dbi_commitx() < 0) return false;
  document->is_new = false;
  return true;
}

double document_lines_total(const cash_book_document& document) {
  double total = 0;
  for (const cbbatch_rec& page : document.pages)
    for (int i = 0; i < document_lines; ++i) total += page.amounts[i];
  return total;
}

// Whether the lines equal the document's amount, both rounded to the
// currency's decimals ("unequal_totals" when not).
bool document_lines_balance(const cash_book_run& run, const cash_book_document& document) {
  const double lines = vemoround(document_lines_total(document), run.decimals, 0);
  if (lines == vemoround(document.pages[0].amount, run.decimals, 0)) return true;
  char total[32];
  std::snprintf(total, sizeof total, "%.*f", run.decimals, lines);
  fpopmsg("unequal_totals", total, 0);
  return false;
}

bool document_vat_rate(const char* code, double* rate, std::string* nominal = nullptr) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  cevat_rec row{};
  if (!FileRead(document_cevat_file, 0, "D", 1, key, 0, &row, 0)) return false;
  *rate = row.vat_rate;
  if (nominal) *nominal = trimmed_right(field_text(row.nominal_account, sizeof row.nominal_account));
  return true;
}

// Under DA0659 the document's conversion for its effective date, kept in
// its rate columns: from the rate tables, or when they give none the
// batch's ("currency_not_on_file").
void document_rates(const cash_book_run& run, const char* date, const char* period, const char* year,
                    cbbatch_xstruct* extension) {
  currency_conversion conversion{};
  if (cash_book_conversion_dated(run, year, period, date, &conversion) != 0) {
    fpopmsg("currency_not_on_file", run.currency.c_str(), 0);
    conversion = run.conversion;
  }
  cash_book_rates_keep(conversion, extension);
}

// The header fields: amount, credit date (payments), the three analysis
// codes and effective date. False on F1.
bool document_header(const cash_book_run& run, cbbatch_rec* header, cbbatch_xstruct* extension) {
  char amount[24], cheque_date[9], effective[9];
  std::snprintf(amount, sizeof amount, "%.*f", run.decimals, header->amount);
  std::snprintf(cheque_date, sizeof cheque_date, "%.8s", header->date);
  std::snprintf(effective, sizeof effective, "%.8s", header->effective_date);
  char analysis[3][11];
  for (int i = 0; i < 3; ++i)
    std::snprintf(analysis[i], sizeof analysis[i], "%s", trimmed_right(field_text(header->analysis[i], 11)).c_str());
  char amount_format[16];
  std::snprintf(amount_format, sizeof amount_format, "N20.%d", run.decimals);
  // The document's VAT register (DA0370).
  const bool registers = UsingDA0370() != 0;
  char vat_register[4];
  std::snprintf(vat_register, sizeof vat_register, "%.3s", extension->vat_register);
  // A receipt's type, a narrative of its own type (DA0235).
  const bool receipt_types = UsingDA0235() && run.mode == 'R';
  char receipt_type[11];
  std::snprintf(receipt_type, sizeof receipt_type, "%s",
                trimmed_right(field_text(extension->receipt_type, sizeof extension->receipt_type)).c_str());
  if (receipt_types) putfield(document_form, "receipt_type_msg", fmsg("receipt_type_msg", 0), 0);
  using screen_detail::to_arg;
  std::vector<screen_detail::Arg> fields = {to_arg("tot_amount"), to_arg(amount), to_arg(amount_format)};
  if (run.mode == 'P') fields.insert(fields.end(), {to_arg("cred_date"), to_arg(cheque_date), to_arg("D8")});
  fields.insert(fields.end(), {to_arg("analysis1"), to_arg(analysis[0]), to_arg("S10"), to_arg("analysis2"),
                               to_arg(analysis[1]), to_arg("S10"), to_arg("analysis3"), to_arg(analysis[2]),
                               to_arg("S10")});
  fields.insert(fields.end(), {to_arg("effective_date"), to_arg(effective), to_arg("D8")});
  if (registers) fields.insert(fields.end(), {to_arg("vat_register"), to_arg(vat_register), to_arg("U3")});
  if (receipt_types) fields.insert(fields.end(), {to_arg("receipt_type"), to_arg(receipt_type), to_arg("S10")});
  // The receipt type is the last field when there is one.
  const int receipt_type_field = receipt_types ? static_cast<int>((fields.size()) / 3) : 0;
  fields.push_back(to_arg(nullptr));
  for (;;) {
    fkeys(fmsg("document_keys", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    getfield_list(document_form, 1, 1, fields);
    if (*Getgotkey() == fkey::abandon) return false;
    if (*Getgotkey() == fkey::lookup) {
      if (receipt_types && *Getfieldnum() == receipt_type_field)
        narrative_pick(document_receipt_types, receipt_type, nullptr);
      else if (registers)
        tax_register_browse(vat_register, "");
      continue;
    }
    double value = 0;
    if (numchk(amount, &value, run.decimals) != 0) {
      fpopmsg("invalid_amount", 0);
      continue;
    }
    if (value <= 0) {
      if (run.payment_type != 'M') {
        fpopmsg("pos_amount", 0);
        continue;
      }
      fpopmsg("neg_warning", 0);
    }
    if (run.payment_type == 'C' && run.settings.cheque_method != "R" && std::fabs(value) > document_cheque_limit) {
      char limit[24];
      std::snprintf(limit, sizeof limit, "%14.2f", document_cheque_limit);
      fpopmsg("amt_too_large", limit, 0);
      continue;
    }
    if (run.mode == 'P' && datchk(cheque_date) <= 0) {
      fpopmsg("invalid_date", 0);
      continue;
    }
    if (receipt_types && !narrative_check(document_receipt_types, receipt_type, 1, 1)) continue;
    // An empty effective date takes the batch's default, else the credit
    // date (payments) or the document date (receipts).
    if (blank(effective))
      std::snprintf(effective, sizeof effective, "%s",
                    run.default_effective[0] ? run.default_effective : run.mode == 'P' ? cheque_date : header->date);
    char period[3] = "", year[3] = "";
    if (datchk(effective) <= 0 || !period_of_date(effective, period, year)) {
      fpopmsg("post_period_error", effective, 0);
      continue;
    }
    // The period must be one the user may post to; a tax period of
    // another number is pointed out.
    if (!posting_period_check(run.settings.nl_installed ? -1 : 0, run.settings.personal_range.c_str(),
                              run.settings.period.c_str(), run.settings.year.c_str(), period, year))
      continue;
    char tax_period[3] = "", tax_year[3] = "";
    if (!run.settings.tax_calendar.empty() &&
        period_of_date_in_calendar(effective, tax_period, tax_year, run.settings.tax_calendar.c_str()) &&
        std::strcmp(tax_period, period) != 0)
      fpopmsg("tax_periods_diff", tax_period, period, 0);
    // A register closed for the effective date takes no more documents.
    if (registers && (!tax_register_validate(vat_register, "") || vat_reg_closed(vat_register, effective))) continue;
    header->amount = value;
    if (!cash_book_vat_duplicate_check(run, *header)) continue;
    if (registers) std::snprintf(extension->vat_register, sizeof extension->vat_register, "%-3.3s", vat_register);
    if (receipt_types)
      std::snprintf(extension->receipt_type, sizeof extension->receipt_type, "%-10.10s", receipt_type);
    if (run.mode == 'P') std::snprintf(header->date, sizeof header->date, "%s", cheque_date);
    for (int i = 0; i < 3; ++i)
      std::snprintf(header->analysis[i], sizeof header->analysis[i], "%-10.10s", analysis[i]);
    std::snprintf(header->effective_date, sizeof header->effective_date, "%s", effective);
    std::snprintf(header->effective_period, sizeof header->effective_period, "%-2.2s", period);
    std::snprintf(header->effective_year, sizeof header->effective_year, "%4d", full_year(std::atoi(year)));
    if (cash_book_converts()) document_rates(run, effective, period, year, extension);
    return true;
  }
}

struct document_page_texts {
  char codes[document_lines][17];
  char narratives[document_lines][21];
  char amounts[document_lines][24];
  char gorv[document_lines][2];
  char vat_codes[document_lines][4];
};

void page_texts_from(const cash_book_run& run, const cbbatch_rec& page, document_page_texts* texts) {
  for (int i = 0; i < document_lines; ++i) {
    std::snprintf(texts->codes[i], sizeof texts->codes[i], "%s", trimmed_right(field_text(page.codes[i], 17)).c_str());
    std::snprintf(texts->narratives[i], sizeof texts->narratives[i], "%s", field_text(page.narratives[i], 21).c_str());
    if (page.amounts[i] != 0)
      std::snprintf(texts->amounts[i], sizeof texts->amounts[i], "%.*f", run.decimals, page.amounts[i]);
    else
      texts->amounts[i][0] = '\0';
    std::snprintf(texts->gorv[i], sizeof texts->gorv[i], "%s", field_text(page.gorv[i], 2).c_str());
    std::snprintf(texts->vat_codes[i], sizeof texts->vat_codes[i], "%s", field_text(page.vat_codes[i], 4).c_str());
  }
}

// The nominal ledger's check of a line's code, its refusal shown: true when
// the code is valid (rewritten as the check gives it back).
bool document_nominal_valid(char (&code)[17]) {
  nl_coding* coding = NLCodingContext(0);
  char checked[20];
  std::snprintf(checked, sizeof checked, "%s", trimmed_right(code).c_str());
  std::vector<char> master(1192);
  const int popup = coding->popup;
  coding->popup = 1;
  const int failure = nl_validate_code(checked, master.data(), coding, nullptr);
  coding->popup = popup;
  if (failure != 0) return false;
  std::snprintf(code, sizeof code, "%.16s", checked);
  return true;
}

// Checks the page's lines and stores them in the page (a VAT line whose
// amount or code changed rounded by its code's rule, and shown so); the
// first refused field (its number in the input list), or 0 when every line
// is right. The line the page was left on (leaving, else -1) is blanked
// whole when its amount is zero.
int page_texts_to(const cash_book_run& run, const currency_conversion& conversion, document_page_texts* typed,
                  cbbatch_rec* page, int leaving = -1) {
  const document_page_texts& texts = *typed;
  for (int i = 0; i < document_lines; ++i) {
    const int first_field = i * 5 + 1;
    const bool used = !blank(texts.codes[i]) || !blank(texts.amounts[i]) || texts.gorv[i][0] == 'V';
    double amount = 0;
    const bool number = numchk(texts.amounts[i], &amount, run.decimals) == 0;
    if (i == leaving && (blank(texts.amounts[i]) || (number && amount == 0))) {
      typed->codes[i][0] = typed->narratives[i][0] = typed->amounts[i][0] = typed->gorv[i][0] =
          typed->vat_codes[i][0] = '\0';
      document_line_clear(page, i);
      continue;
    }
    if (!used) {
      document_line_clear(page, i);
      continue;
    }
    if (!number || amount == 0) {
      fpopmsg("invalid_amount", 0);
      return first_field + 2;
    }
    const char gorv = texts.gorv[i][0];
    if (gorv != 'G' && gorv != 'V') {
      fpopmsg("invalid_gorv", 0);
      return first_field + 3;
    }
    double rate = 0;
    std::string vat_nominal;
    if (blank(texts.vat_codes[i]) || !document_vat_rate(texts.vat_codes[i], &rate, &vat_nominal)) {
      fpopmsg("invalid_vat", texts.vat_codes[i], 0);
      return first_field + 4;
    }
    // Under the VAT registers a code kept for one ledger serves only there.
    if (UsingDA0370() &&
        !vat_ledger_allowed(texts.vat_codes[i], run.mode == 'P' ? "P " : "R ", FileHandle(document_cevat_file, 0))) {
      fpopmsg("invalid_vat_ledger", texts.vat_codes[i], 0);
      return first_field + 4;
    }
    // A VAT line without a code goes to the VAT code's account.
    if (gorv == 'V' && blank(texts.codes[i]))
      std::snprintf(typed->codes[i], sizeof typed->codes[i], "%.16s", vat_nominal.c_str());
    if (gorv == 'G' && blank(texts.codes[i])) {
      fpopmsg("missing_glcode", 0);
      return first_field;
    }
    // With the nominal ledger the code must be one of its codes; it is
    // kept as the check writes it (with its separators).
    if (run.settings.nl_installed && !document_nominal_valid(typed->codes[i])) return first_field;
    if (!cash_book_intercompany_check(run, trimmed_right(texts.codes[i]))) return first_field;
    const bool vat_changed =
        amount != page->amounts[i] || trimmed_right(texts.vat_codes[i]) != field_text(page->vat_codes[i], 4);
    if (gorv == 'V' && vat_changed) {
      amount = cash_book_vat_line_rounded(run, texts.vat_codes[i], amount, conversion);
      std::snprintf(typed->amounts[i], sizeof typed->amounts[i], "%.*f", run.decimals, amount);
    }
    std::snprintf(page->codes[i], sizeof page->codes[i], "%-16.16s", texts.codes[i]);
    std::snprintf(page->narratives[i], sizeof page->narratives[i], "%-20.20s", texts.narratives[i]);
    page->amounts[i] = vemoround(amount, run.decimals, 0);
    page->vat_rates[i] = rate;
    std::snprintf(page->gorv[i], sizeof page->gorv[i], "%c", gorv);
    std::snprintf(page->vat_codes[i], sizeof page->vat_codes[i], "%-3.3s", texts.vat_codes[i]);
  }
  return 0;
}

// F2 on the field of the cursor: on a nominal code (with the nominal
// ledger) the choice of the posting-code or the short-code browse, on a VAT
// code the VAT code browse; elsewhere none ("no_browse").
void page_field_browse(const cash_book_run& run, document_page_texts* texts) {
  const int field = *Getfieldnum() > 0 ? *Getfieldnum() - 1 : 0;
  const int i = field / 5;
  const int column = field % 5;
  if (column == 0 && run.settings.nl_installed) {
    line_code_browse(texts->codes[i], sizeof texts->codes[i]);
  } else if (column == 4) {
    cevat_rec row{};
    if (vat_code_browse(FileHandle(document_cevat_file, 0), &row, run.mode == 'P' ? "P " : "R ", "", ""))
      std::snprintf(texts->vat_codes[i], sizeof texts->vat_codes[i], "%.3s", row.vat_code);
  } else {
    fpopmsg("no_browse", 0);
  }
}

// F4: each line's amount net of its VAT, until a key is pressed: a gross
// line less the VAT kept for it (else the VAT its rate puts in it), a VAT
// line plus the VAT kept for it; the entry then shows the amounts as
// entered again.
void page_show_net(const cash_book_run& run, const document_page_texts& texts, const cbbatch_xstruct& extension) {
  for (int i = 0; i < document_lines; ++i) {
    double amount = 0, rate = 0;
    if (blank(texts.amounts[i]) || numchk(texts.amounts[i], &amount, run.decimals) != 0) continue;
    if (texts.gorv[i][0] == 'G' && !blank(texts.vat_codes[i])) document_vat_rate(texts.vat_codes[i], &rate);
    amount = line_amount_net(texts.gorv[i][0], amount, rate, extension.vat_amounts[i], run.decimals);
    char shown[24];
    std::snprintf(shown, sizeof shown, "%.*f", run.decimals, amount);
    putarray(lines_form, "nl_amount", i + 1, shown, 0);
  }
  fkeys(fmsg("net_amounts_shown", 0), 0);
  getkey(1);
}

// What the document VAT routines are given for a cash-book document: under
// the VAT registers (DA0370) the currency's decimals, the non-recoverable
// VAT kept, "LOCALDEC" and the "CEVATROUND" method; without them 2
// decimals and no rounding. No settlement discount, no default nominal.
struct document_vat_call {
  int decimals = 2;
  int nonrec = 0;
  int base_decimals = 2;
  std::string rounding = "NONE";
  const char* kind = "";
};

document_vat_call document_vat_arguments(const cash_book_run& run) {
  document_vat_call call;
  if (!UsingDA0370()) return call;
  call.decimals = run.decimals;
  call.nonrec = 1;
  call.base_decimals = run.settings.local_decimals;
  call.rounding = run.settings.vat_rounding;
  call.kind = "N";
  return call;
}

// The document's pages put in the table as they stand in memory, for the
// VAT routines, which read and rewrite the table: a transaction is begun
// and the pages stored; the caller ends it by rolling it back once it has
// what it needs, so that the document is still written only when it is
// left, whole. False (and nothing begun) when the pages could not be put.
bool document_vat_stage(cash_book_document* document) {
  if (dbi_beginx() < 0) return false;
  for (std::size_t p = 0; p < document->pages.size(); ++p)
    if (!batch_row_store(&document->pages[p], &document->extensions[p])) {
      dbi_abortx();
      return false;
    }
  return true;
}

// Every line's VAT code must be on file before the VAT routines run, for
// they would report one that is not while the transaction is open.
bool document_vat_codes_known(const cash_book_document& document) {
  for (const cbbatch_rec& page : document.pages)
    for (int i = 0; i < document_lines; ++i) {
      double rate = 0;
      if (blank(page.codes[i], 16) || blank(page.vat_codes[i], 3)) continue;
      const std::string code = field_text(page.vat_codes[i], sizeof page.vat_codes[i]);
      if (!document_vat_rate(code.c_str(), &rate)) {
        fpopmsg("invalid_vat", code.c_str(), 0);
        return false;
      }
    }
  return true;
}

// F12: the VAT of each code the goods lines call for against the VAT lines
// of the document, a window for each code where they differ, or
// "vat_check_success". The totals are taken while the pages are staged;
// the windows wait for the operator after the transaction has ended.
void document_vat_analysis(const cash_book_run& run, cash_book_document* document) {
  if (!document_vat_codes_known(*document)) return;
  const document_vat_call call = document_vat_arguments(run);
  const std::string key(document->pages[0].key, 26);
  if (!document_vat_stage(document)) {
    fpopmsg("vat_analysis_failed", 0);
    return;
  }
  vat_totals_collect(FileHandle(cbbatch_file, 0), call.decimals, -1, 2, key.c_str(), 0, 0, "", call.nonrec,
                     call.base_decimals, call.rounding.c_str(), "", call.kind, &cash_book_vat_ops);
  // Totals of pages not all read are no check of the document.
  const bool whole = dbi_failedx() == nullptr;
  dbi_abortx();
  if (!whole) {
    fpopmsg("vat_analysis_failed", 0);
    return;
  }
  vat_totals_report(call.decimals, call.nonrec, call.kind);
}

// F11 on the page: after "confirm_vat_calc" the document's VAT lines are
// made again from its goods lines (under DA0940 the page's gross lines
// first become their net amounts), and under DA0370 a payment's lines lose
// the VAT kept on a gross line and gain that of a VAT line. The document
// in memory takes the pages the VAT routines left; false when nothing was
// changed.
bool document_vat_recalc(const cash_book_run& run, cash_book_document* document, std::size_t page_at) {
  if (!confirm("confirm_vat_calc")) return false;
  if (!document_vat_codes_known(*document)) return false;
  cash_book_document staged = *document;
  if (UsingDA0940()) {
    cbbatch_rec& page = staged.pages[page_at];
    cbbatch_xstruct& extension = staged.extensions[page_at];
    for (int i = 0; i < document_lines; ++i) {
      if (page.gorv[i][0] != 'G' || blank(page.codes[i], 16)) continue;
      if (extension.net_amounts[i] != page.amounts[i]) extension.net_amounts[i] += extension.vat_amounts[i];
      if (extension.gross_amounts[i] == 0 || page.amounts[i] != extension.net_amounts[i]) {
        extension.gross_amounts[i] = page.amounts[i];
        const std::string code = field_text(page.vat_codes[i], sizeof page.vat_codes[i]);
        extension.vat_in_gross[i] = vat_in_gross(extension.gross_amounts[i], code.c_str());
        extension.net_amounts[i] = extension.gross_amounts[i] - extension.vat_in_gross[i];
      } else {
        extension.gross_amounts[i] = page.amounts[i];
      }
      page.amounts[i] = extension.net_amounts[i];
    }
  }
  const document_vat_call call = document_vat_arguments(run);
  const std::string key(staged.pages[0].key, 26);
  if (!document_vat_stage(&staged)) {
    fpopmsg("vat_analysis_failed", 0);
    return false;
  }
  vat_document_rebuild(FileHandle(cbbatch_file, 0), call.decimals, -1, "", key.c_str(), 0, 0, "", call.nonrec,
                       call.base_decimals, call.rounding.c_str(), "", call.kind, &cash_book_vat_ops);
  // The pages as the rebuild left them, new ones after the last included.
  cash_book_document rebuilt;
  const bool read = dbi_failedx() == nullptr && document_read(staged.pages[0].key, false, &rebuilt) &&
                    rebuilt.pages.size() >= staged.pages.size();
  dbi_abortx();
  if (!read) {
    fpopmsg("vat_analysis_failed", 0);
    return false;
  }
  document->pages = rebuilt.pages;
  document->extensions = rebuilt.extensions;
  if (run.mode == 'P' && UsingDA0370())
    for (std::size_t p = 0; p < document->pages.size(); ++p)
      for (int i = 0; i < document_lines; ++i) {
        cbbatch_rec& page = document->pages[p];
        const double vat = document->extensions[p].vat_amounts[i];
        if (page.gorv[i][0] == 'G') page.amounts[i] -= vat;
        if (page.gorv[i][0] == 'V') page.amounts[i] += vat;
      }
  while (run.settings.projects && document->allocations.size() < document->pages.size()) {
    prcb_rec allocation{};
    std::snprintf(allocation.key, sizeof allocation.key, "%.32s", document->pages[document->allocations.size()].key);
    for (int i = 0; i < document_lines; ++i) {
      std::snprintf(allocation.projects[i], sizeof allocation.projects[i], "%20s", "");
      std::snprintf(allocation.expenses[i], sizeof allocation.expenses[i], "%20s", "");
    }
    document->allocations.push_back(allocation);
  }
  return true;
}

// F8 on a line's code (with the nominal ledger): a short code takes its ten
// characters and shows its description; any other code is checked as a
// nominal code and takes the full code the check gives back.
void page_short_code(document_page_texts* texts, int i) {
  nl_coding* coding = NLCodingContext(0);
  nlcode_rec row{};
  const int found = short_code_read(coding->posting_code_handle, texts->codes[i], &row);
  if (found < 0) {
    fpopmsg("short_code_read_error", trimmed_right(texts->codes[i]).c_str(), 0);
    return;
  }
  if (found == 1) {
    std::snprintf(texts->codes[i], sizeof texts->codes[i], "%s", trimmed_right(field_text(row.key, 10)).c_str());
    fpopmsg("description", trimmed_right(field_text(row.description, sizeof row.description)).c_str(), 0);
    return;
  }
  char code[17];
  std::snprintf(code, sizeof code, "%s", texts->codes[i]);
  if (document_nominal_valid(code))
    std::snprintf(texts->codes[i], sizeof texts->codes[i], "%s", trimmed_right(code).c_str());
}

// The lines, page by page: F9 takes the page, F6 goes to the next page, F3
// back to page 1, F4 shows the net amounts, F8 looks a code up as a short
// code, F1 leaves the document (its lines must then equal its amount). False
// when the operator abandoned the document.
bool document_lines_entry(const cash_book_run& run, cash_book_document* document) {
  const currency_conversion conversion =
      cash_book_document_conversion(run, document->extensions[0], document->pages[0].effective_date);
  openform(lines_form);
  std::size_t page_at = 0;
  int start = 1;
  bool kept = false;
  // What the operator typed stays on the page until it is taken or the
  // page is left.
  document_page_texts texts{};
  bool load = true;
  for (;;) {
    cbbatch_rec& page = document->pages[page_at];
    if (load) page_texts_from(run, page, &texts);
    load = false;
    char heading[48];
    std::snprintf(heading, sizeof heading, "%s %d", fmsg("page_head", 0), static_cast<int>(page_at + 1));
    putfield(lines_form, "page_head", heading, 0);
    std::vector<screen_detail::Arg> args;
    char amount_format[16];
    std::snprintf(amount_format, sizeof amount_format, "N15.%d", run.decimals);
    for (int i = 0; i < document_lines; ++i) {
      const long row = i + 1;
      for (const auto& [name, buffer, format] :
           {std::tuple<const char*, char*, const char*>{"nlcode", texts.codes[i], "S16"},
            {"narrative", texts.narratives[i], "S20"},
            {"nl_amount", texts.amounts[i], amount_format},
            {"gorv", texts.gorv[i], "U1"},
            {"vat_code", texts.vat_codes[i], "U3"}}) {
        args.push_back(screen_detail::to_arg(name));
        args.push_back(screen_detail::to_arg(row));
        args.push_back(screen_detail::to_arg(buffer));
        args.push_back(screen_detail::to_arg(format));
      }
    }
    args.push_back(screen_detail::to_arg(nullptr));
    fkeys(fmsg(run.settings.nl_installed ? "lines_keys_nl" : "lines_keys", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f3, 1, fkey::f4, 1, fkey::f5, 1, fkey::f6, 1, fkey::f8,
            run.settings.nl_installed ? 1 : 0, fkey::accept, 1, fkey::f10, 1, fkey::f11, 1, fkey::f12, 1, 0);
    getarray_list(lines_form, 1, start, args);
    const int key = *Getgotkey();
    if (key == fkey::f10) break;  // abandon the document
    if (key == fkey::lookup) {
      page_field_browse(run, &texts);
      start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
      continue;
    }
    if (key == fkey::f4) {
      page_show_net(run, texts, document->extensions[page_at]);
      continue;
    }
    if (key == fkey::f8) {
      const int field = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
      page_short_code(&texts, (field - 1) / 5);
      start = field;
      continue;
    }
    if (key == fkey::f5) {
      // The line of the cursor is removed: the page holds it no more.
      const int field = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
      const int i = (field - 1) / 5;
      texts.codes[i][0] = texts.narratives[i][0] = texts.amounts[i][0] = texts.gorv[i][0] = texts.vat_codes[i][0] =
          '\0';
      document_line_clear(&page, i);
      start = i * 5 + 1;
      continue;
    }
    // F1, F3 and F6 leave the page: the line they were pressed on goes when
    // its amount is zero.
    const int cursor_line = *Getfieldnum() > 0 ? (*Getfieldnum() - 1) / 5 : 0;
    const bool leaving = key == fkey::abandon || key == fkey::f3 || key == fkey::f6;
    const int refused = page_texts_to(run, conversion, &texts, &page, leaving ? cursor_line : -1);
    if (refused) {
      start = refused;
      continue;
    }
    start = 1;
    if (key == fkey::f11) {
      load = document_vat_recalc(run, document, page_at);
      continue;
    }
    if (key == fkey::f12) {
      document_vat_analysis(run, document);
      continue;
    }
    if (key == fkey::f3) {
      page_at = 0;
      load = true;
      continue;
    }
    if (key == fkey::f6) {
      if (page_at + 1 == document->pages.size()) {
        // A page after the last one only once every line of it is used.
        int unused = -1;
        for (int i = 0; i < document_lines && unused < 0; ++i)
          if (blank(page.codes[i], 16)) unused = i;
        if (unused >= 0) {
          fpopmsg("page_incomplete", 0);
          start = unused * 5 + 1;
          continue;
        }
        document_add_page(run, document);
      }
      ++page_at;
      load = true;
      continue;
    }
    if (key == fkey::accept) continue;
    // F1: the lines must equal the amount.
    if (!document_lines_balance(run, *document)) continue;
    kept = true;
    break;
  }
  fkeys(0);
  closform(lines_form);
  return kept;
}

// With projects each line goes through the project window: F9 takes the
// line and goes to the next, F5 removes it, F6 goes to the next page (a new
// one after the last), F3 back to page 1; F1 of the line choice leaves the
// document (its lines must then equal its amount), F10 abandons it.
bool document_project_lines(const cash_book_run& run, cash_book_document* document) {
  project_amount_decimals(run.decimals);
  const std::string& year = run.settings.year;
  const std::string year2 = year.size() > 2 ? year.substr(year.size() - 2) : year;
  std::size_t page_at = 0;
  int line = 1;
  for (;;) {
    cbbatch_rec& page = document->pages[page_at];
    double amount = 0;
    const int key = project_detail_entry('P', &line, document->pages[0].effective_date, run.period, year2.c_str(),
                                         &page, &document->extensions[page_at], &document->allocations[page_at],
                                         &amount, static_cast<int>(document->pages.size()));
    if (key == fkey::f10) return false;
    if (key == fkey::accept) {
      if (line < document_lines) ++line;
      continue;
    }
    if (key == fkey::f5) {
      document_line_clear(&page, line - 1);
      prcb_rec& allocation = document->allocations[page_at];
      std::snprintf(allocation.projects[line - 1], sizeof allocation.projects[line - 1], "%20s", "");
      std::snprintf(allocation.expenses[line - 1], sizeof allocation.expenses[line - 1], "%20s", "");
      continue;
    }
    if (key == fkey::f6) {
      if (page_at + 1 == document->pages.size()) document_add_page(run, document);
      ++page_at;
      line = 1;
      continue;
    }
    if (key == fkey::f3) {
      page_at = 0;
      line = 1;
      continue;
    }
    if (document_lines_balance(run, *document)) return true;
  }
}

void documents_show_batch(const cash_book_run& run) {
  char total[32], tally[16];
  std::snprintf(total, sizeof total, "%20.*f", run.decimals, run.summary.total);
  std::snprintf(tally, sizeof tally, "%13d", run.summary.documents);
  putfield(document_form, "batch_total", total, "batch_tally", tally, 0);
}

enum class payee_lookup { found, missing, failed };

// The payee's name, address and bank account from the purchase ledger
// (payments) or the payer's from the sales ledger (receipts), when that
// ledger is installed.
payee_lookup document_payee(const cash_book_run& run, const char* payee, cbbatch_rec* header) {
  const bool ledger = run.mode == 'P' ? run.settings.suppliers : run.settings.customers;
  if (!ledger) return payee_lookup::missing;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", payee);
  if (run.mode == 'P') {
    plsupp_rec supplier{};
    if (!FileRead(plsupp_file, 0, "D", 1, key, 0, &supplier, 0))
      return dbstatus::no_row(*Geterrcode()) ? payee_lookup::missing : payee_lookup::failed;
    std::snprintf(header->name, sizeof header->name, "%-31.31s", supplier.name);
    for (int i = 0; i < 4; ++i)
      std::snprintf(header->address[i], sizeof header->address[i], "%-30.30s", supplier.address[i]);
    std::snprintf(header->payee_account, sizeof header->payee_account, "%-20.20s", supplier.bank_account);
    return payee_lookup::found;
  }
  slcust_rec customer{};
  switch (read_customer_on_instance(0, key, &customer)) {
    case CustomerRead::found:
      break;
    case CustomerRead::missing:
      return payee_lookup::missing;
    case CustomerRead::failed:
      return payee_lookup::failed;
  }
  std::snprintf(header->name, sizeof header->name, "%-31.31s", customer.name);
  for (int i = 0; i < 4; ++i)
    std::snprintf(header->address[i], sizeof header->address[i], "%-30.30s", customer.address[i]);
  return payee_lookup::found;
}

// The payee's four address lines; false on F1.
bool document_address(cbbatch_rec* header) {
  const char* form = "address";
  openform(form);
  char lines[4][31];
  for (int i = 0; i < 4; ++i)
    std::snprintf(lines[i], sizeof lines[i], "%s", field_text(header->address[i], 31).c_str());
  fkeys(fmsg("address_keys", 0), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  getarray(form, 1, 1, "line", 1, lines[0], "S30", "line", 2, lines[1], "S30", "line", 3, lines[2], "S30", "line", 4,
           lines[3], "S30", 0);
  const bool kept = *Getgotkey() != fkey::abandon;
  if (kept)
    for (int i = 0; i < 4; ++i) std::snprintf(header->address[i], sizeof header->address[i], "%-30.30s", lines[i]);
  closform(form);
  return kept;
}

// The stored document's analysis over votes (its bank has a vote account):
// the vote entry of the vote ledger, under the document's key. An entry left
// unsaved stops the posting until it is made.
void document_vote_entry(const cash_book_run& run, const cbbatch_rec& header) {
  if (!cash_book_vote_entries(run) || !run.vote_bank[0]) return;
  const std::string payee = trimmed_left(trimmed_right(std::string(header.key + 18, 8)));
  const std::string name = field_text(header.name, sizeof header.name);
  const std::string date = field_text(header.date, sizeof header.date);
  std::string analysis[3];
  for (int i = 0; i < 3; ++i) analysis[i] = field_text(header.analysis[i], sizeof header.analysis[i]);
  vl_cash_item item;
  item.number = payee.c_str();
  item.vote_date = date.c_str();
  item.currency = run.currency.c_str();
  item.name = name.c_str();
  for (int i = 0; i < 3; ++i) item.analysis[i] = analysis[i].c_str();
  item.amount = header.amount;
  vl_vote_entry_item(item);
  char reference[48];
  std::snprintf(reference, sizeof reference, "%-40.26s", header.key);
  // The vote ledger's entry form has the name of this one: this one makes
  // way while it is shown.
  closform(document_form);
  vl_vote_entry(cash_book_vote_type(run), reference, "", run.vote_bank, header.amount);
  openform(document_form);
  cash_book_show_batch(run);
}

// A saved receipt document offered to the receipt entry (DA0538): a
// receipt that numbered it moves the document, all its pages in one
// transaction, to that number, unless a document of the payee already has
// it.
void document_receipt(const cash_book_run& run, cash_book_document* document) {
  char number[11];
  if (!cash_book_receipt_entry(run, document->pages[0], document->extensions[0], number)) return;
  const std::string reference = trimmed_left(trimmed_right(std::string(document->pages[0].key + 8, 10)));
  if (field_text(number, 10) == reference) return;
  const std::string payee = trimmed_left(trimmed_right(std::string(document->pages[0].key + 18, 8)));
  cash_book_document taken;
  if (!document_read(document_key(run.batch, number, payee.c_str(), 1), false, &taken) || !taken.is_new) {
    fpopmsg("receipt_document_exists", number, 0);
    return;
  }
  std::vector<std::string> dropped;
  for (std::size_t p = 0; p < document->pages.size(); ++p) {
    cbbatch_rec& page = document->pages[p];
    dropped.emplace_back(page.key, 32);
    std::snprintf(page.key, sizeof page.key, "%s",
                  document_key(run.batch, number, payee.c_str(), std::atoi(std::string(page.key + 26, 6).c_str()))
                      .c_str());
    if (p < document->allocations.size())
      std::snprintf(document->allocations[p].key, sizeof document->allocations[p].key, "%.32s", page.key);
  }
  if (!document_save(document, dropped)) fpopmsg("document_not_saved", number, 0);
}

// A document chosen by reference and payee: header, lines, saved whole.
void document_edit(cash_book_run* run, const char* reference, const char* payee, const char* name) {
  const std::string key = document_key(run->batch, reference, payee, 1);
  cash_book_document document;
  if (!document_read(key, run->settings.projects, &document)) {
    fpopmsg("record_in_use", reference, 0);
    return;
  }
  const double old_amount = document.is_new ? 0 : document.pages[0].amount;
  if (document.is_new) {
    cbbatch_rec header = document_new_header(*run, reference, payee, name);
    const payee_lookup found = document_payee(*run, payee, &header);
    if (found == payee_lookup::failed) {
      fpopmsg("payee_read_error", payee, 0);
      return;
    }
    if (!blank(name)) std::snprintf(header.name, sizeof header.name, "%-31.31s", name);
    if (blank(header.name, sizeof header.name)) {
      fpopmsg("name", 0);
      return;
    }
    document.pages.push_back(header);
    document.extensions.emplace_back();
    if (run->settings.projects) document_add_allocation(&document);
    printlog(fmsg("item_addition", fmsg(run->mode == 'P' ? "payment" : "receipt", 0), reference,
                  fmsg(run->mode == 'P' ? "payee_number" : "payer_number", 0), payee, run->batch, 0),
             nullptr);
  } else if (!blank(name)) {
    std::snprintf(document.pages[0].name, sizeof document.pages[0].name, "%-31.31s", name);
  }
  if (run->mode == 'P' && !document_address(&document.pages[0])) return;
  if (!document_header(*run, &document.pages[0], &document.extensions[0])) return;
  for (int i = 0; i < 3; ++i)
    std::snprintf(run->last_analysis[i], sizeof run->last_analysis[i], "%.10s", document.pages[0].analysis[i]);
  // Every page carries the header's fields and rates.
  const cbbatch_rec& header = document.pages[0];
  for (std::size_t p = 1; p < document.pages.size(); ++p) {
    cbbatch_rec& page = document.pages[p];
    std::memcpy(page.kind, header.kind, offsetof(cbbatch_rec, codes) - offsetof(cbbatch_rec, kind));
    std::memcpy(page.period, header.period, sizeof(cbbatch_rec) - offsetof(cbbatch_rec, period));
    cbbatch_xstruct& extension = document.extensions[p];
    std::memcpy(&extension.exrate1, &document.extensions[0].exrate1,
                offsetof(cbbatch_xstruct, gross_amounts) - offsetof(cbbatch_xstruct, exrate1));
  }
  if (!(run->settings.projects ? document_project_lines(*run, &document) : document_lines_entry(*run, &document)))
    return;
  std::vector<std::string> dropped;
  while (document.pages.size() > 1) {
    const cbbatch_rec& last = document.pages.back();
    bool empty = true;
    for (int i = 0; i < document_lines && empty; ++i) empty = last.amounts[i] == 0 && blank(last.codes[i], 16);
    if (!empty) break;
    dropped.emplace_back(last.key, 32);
    document.pages.pop_back();
    document.extensions.pop_back();
    if (!document.allocations.empty()) document.allocations.pop_back();
  }
  const bool was_new = document.is_new;
  if (!document_save(&document, dropped)) {
    fpopmsg("document_not_saved", reference, 0);
    return;
  }
  run->summary.total += document.pages[0].amount - old_amount;
  if (was_new) ++run->summary.documents;
  run->changed = true;
  batch_audit_note(run->batch, run->mode, 'E');
  if (cash_book_receipts_on(*run)) document_receipt(*run, &document);
  document_vote_entry(*run, document.pages[0]);
  documents_show_batch(*run);
}

// Deletes the document and all its pages in one transaction.
void document_delete(cash_book_run* run, const char* reference, const char* payee) {
  cash_book_document document;
  if (!document_read(document_key(run->batch, reference, payee, 1), run->settings.projects, &document) ||
      document.is_new) {
    fpopmsg("no_such_document", reference, 0);
    return;
  }
  if (!confirm("confirm_document_delete")) return;
  if (dbi_beginx() < 0) return;
  bool ok = true;
  for (const cbbatch_rec& page : document.pages)
    ok = ok && batch_row_delete(page.key) && (!run->settings.projects || project_allocation_delete(page.key));
  if (!ok) {
    dbi_abortx();
    fpopmsg("document_not_saved", reference, 0);
    return;
  }
  if (dbi_commitx() < 0) return;
  if (cash_book_vote_entries(*run)) {
    char vote_reference[48];
    std::snprintf(vote_reference, sizeof vote_reference, "%-40.26s", document.pages[0].key);
    vl_vote_delete(cash_book_vote_type(*run), vote_reference, run->vote_bank);
  }
  if (cash_book_receipts_on(*run)) cash_book_receipt_deleted(*run, reference, payee);
  run->summary.total -= document.pages[0].amount;
  --run->summary.documents;
  run->changed = true;
  printlog(fmsg("item_delete", reference, run->batch, 0), nullptr);
  documents_show_batch(*run);
}

// F2: the payee from the supplier or the payer from the customer look-up.
void documents_lookup(const cash_book_run& run, char* payee, char* name) {
  const bool ledger = run.mode == 'P' ? run.settings.suppliers : run.settings.customers;
  if (!ledger) {
    fpopmsg("no_browse", 0);
    return;
  }
  if (run.mode == 'P') {
    plsupp_rec supplier{};
    if (supplier_browse(FileHandle(plsupp_file, 0), payee, fmsg("choose_supplier", 0), 0, 99, "", 0, 0, &supplier))
      std::snprintf(name, 32, "%.31s", trimmed_right(field_text(supplier.name, sizeof supplier.name)).c_str());
  } else {
    slcust_rec customer{};
    if (customer_browse(FileHandle(slcust_file_no, 0), payee, fmsg("choose_customer", 0), 0, 99, "", 0, 0, 0,
                        &customer))
      std::snprintf(name, 32, "%.31s", trimmed_right(field_text(customer.name, sizeof customer.name)).c_str());
  }
}

// The batch's next document after the one of the key (the first when the
// key is empty): its key (26 characters), reference, payee and name. False
// at the end of the batch; a table that fails is told.
bool documents_next(const cash_book_run& run, const std::string& after, std::string* key, char* reference,
                    char* payee, char* name) {
  // Stepping on starts at the document stepped from, not at the batch's
  // marker.
  char position[40];
  std::snprintf(position, sizeof position, "%-32.26s", after.c_str());
  cbbatch_first_of_prefix(after.empty() ? batch_marker_key(run.batch).c_str() : position, 0, 0);
  cbbatch_rec row{};
  while (cbbatch_next_of_prefix(&row)) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    const std::string document(row.key, 26);
    if (blank(row.key + 8, 24) || fields.line != 1 || (!after.empty() && document <= after)) continue;
    *key = document;
    std::snprintf(reference, 11, "%s", trimmed_left(trimmed_right(std::string(row.key + 8, 10))).c_str());
    std::snprintf(payee, 9, "%s", trimmed_left(trimmed_right(std::string(row.key + 18, 8))).c_str());
    std::snprintf(name, 32, "%s", trimmed_right(field_text(row.name, sizeof row.name)).c_str());
    return true;
  }
  const int status = *Geterrcode();
  if (status != 0 && !dbstatus::no_row(status)) fpopmsg("batch_read_error", run.batch, 0);
  return false;
}

}  // namespace

bool cash_book_documents(cash_book_run* run) {
  documents_show_batch(*run);
  // A batch another program made (type "S") is shown, listed and posted
  // here, never changed.
  const bool made_elsewhere = run->payment_type == 'S';
  char reference[11] = "", payee[9] = "", name[32] = "";
  std::string last_document;  // the document F9 on empty fields steps on from
  for (;;) {
    if (made_elsewhere) {
      fkeys(fmsg("f1_f4_f10", 0), 0);
      setkeys(fkey::abandon, 1, fkey::f4, 1, fkey::f10, 1, 0);
    } else {
      fkeys(fmsg("cheqrec_fnkey5", 0), 0);
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f4, 1, fkey::f5, 1, fkey::accept, 1, fkey::f10, 1, 0);
    }
    getfield(document_form, 1, 1, "reference", reference, "S10", "pay_number", payee, "S8", "pay_name", name, "S31", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) return false;
    if (key == fkey::f10) {
      cash_book_batch_list(*run);
      continue;
    }
    if (key == fkey::f4) {
      if (cash_book_post(run)) return true;
      continue;
    }
    if (made_elsewhere) continue;
    if (key == fkey::lookup) {
      documents_lookup(*run, payee, name);
      continue;
    }
    // F9 with neither reference nor payee steps to the batch's next
    // document; past the last one the next step starts from the first.
    if (key == fkey::accept && blank(reference) && blank(payee)) {
      if (documents_next(*run, last_document, &last_document, reference, payee, name))
        putfield(document_form, "reference", reference, "pay_number", payee, "pay_name", name, 0);
      else
        last_document.clear();
    }
    if (blank(payee)) {
      fpopmsg(run->mode == 'P' ? "invalid_payee" : "invalid_payer", 0);
      continue;
    }
    // A manual cheque's reference is its number: it must be given, and with
    // the history kept it must not be a cheque issued already.
    if (key != fkey::f5 && run->mode == 'P' && run->payment_type == 'M') {
      if (blank(reference)) {
        fpopmsg("invalid_cheque_no", 0);
        continue;
      }
      if (run->settings.history && !cheque_no_in_use(trimmed_left(trimmed_right(reference)).c_str(),
                                                     field_text(run->bank.account, sizeof run->bank.account).c_str()))
        continue;
    }
    last_document = document_key(run->batch, reference, payee, 1).substr(0, 26);
    if (key == fkey::f5)
      document_delete(run, reference, payee);
    else
      document_edit(run, reference, payee, name);
    reference[0] = payee[0] = name[0] = '\0';
  }
}
