// The checks of a contract header before it is written.
#include "src/contracts/header/header_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/equipment/coverage_checks.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/periods/period_checks.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/tables/contract_run_rows.h"
#include "src/contracts/usage/maximum_usage.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/validation.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/reference/authorisation_lists.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// The number is the failure result of a check, while -1 means passed. A field missing from the
// form still counts as a failure, because callers compare with -1.
int header_checks_field(const char* name) { return getfieldno(name, 0); }

// The customer's row, looked up as the file layer reports a missing one.
bool customer_row(const char* customer, slcust_rec* row) {
  *row = slcust_rec{};
  // The code is fitted to 8 characters before it is used as the key. The row was cleared first, so
  // no earlier customer's fields stay in it.
  return FileGetRow(slcust_file_no, 1, fit_text(customer, 8).c_str(), row, nullptr, -1, 0) != 0;
}

// Narrative codes of the header and the types they are checked against.
struct NarrativeField {
  const char* name;
  const char* type;
  // Points into the header itself, so the check works on the header's own buffer and not on a
  // copy.
  char* code;
};

// Checks the customer, then the default bill-to, and hands the customer's currency on through
// currency for currency_check to use later.
int parties_check(rbconth_rec* header, std::string* currency) {
  if (UsingDA0555() && !slcustz_absent(header->customer)) {
    fpopmsg("not_auth_cust", header->customer, 0);
    return header_checks_field("customer");
  }
  slcust_rec customer{};
  // There is no message here because the file layer reports a missing row itself. The caller only
  // needs the field to return to.
  if (!customer_row(header->customer, &customer)) return header_checks_field("customer");
  *currency = fit_text(customer.currency, 3);
  // A blank bill-to is allowed. The currency is already set at this point, so this early return
  // still gives currency_check what it needs.
  if (blank_text(header->default_bill_to, 8)) return -1;
  if (UsingDA0555() && !slcustz_absent(header->default_bill_to)) {
    fpopmsg("not_auth_cust", header->default_bill_to, 0);
    return header_checks_field("default_bill_to");
  }
  slcust_rec bill_to{};
  if (!customer_row(header->default_bill_to, &bill_to)) return header_checks_field("default_bill_to");
  // Both sides are cut to the same 3 characters, so padding cannot make equal codes differ. A
  // customer in EUR with a bill-to in USD is refused.
  if (fit_text(bill_to.currency, 3) != *currency) {
    fpopmsg("bill_to_diff_curr", currency->c_str(), bill_to.currency, 0);
    return header_checks_field("default_bill_to");
  }
  return -1;
}

// Takes the typed dates into the header first, since the checks below read the header's figures
// and not the texts. It then checks the range, reads the term, and settles the end date and the
// term against each other.
int dates_and_term_check(rbconth_rec* header, contract_header_texts* texts, contract_header_dates* dates) {
  contract_header_dates_take(dates, header);
  // Zero stands for no date entered, and a contract must have a start.
  if (header->effective_from == 0) {
    fpopmsg("not_entered", fmsg("effective_from", 0), 0);
    return header_checks_field("effective_from");
  }
  // The range check may name the field at fault here. If it leaves 0, the cursor goes to the end
  // date.
  int focus = 0;
  if (!valid_date_range(header->effective_from, header->effective_to, "", "effective_from", &focus, 0))
    return focus ? focus : header_checks_field("effective_to");
  // PeriodCheck answers 0 when the period is good and otherwise the field number, so only a
  // non-zero result is passed on. It also fills the count and unit that PeriodEndCheck needs next.
  if (const int failed = PeriodCheck("effective_term", "effective_unit_mess", texts->effective_term,
                                     &header->effective_term.count, texts->effective_term_unit,
                                     header->effective_term.unit, 6))
    return failed;
  // PeriodEndCheck works through a pointer to long while the header holds an int, so the date goes
  // through this copy and back.
  long end = header->effective_to;
  const int again = PeriodEndCheck("effective_to", "effective_term", header->effective_from, &end,
                                   &header->effective_term.count, header->effective_term.unit);
  // The end date, count and unit are written back before the result is tested, so the form shows
  // them as PeriodEndCheck left them even when the entry has to go on.
  header->effective_to = static_cast<int>(end);
  std::snprintf(dates->effective_to, sizeof dates->effective_to, "%s", date_text(end).c_str());
  std::snprintf(texts->effective_term, sizeof texts->effective_term, "%s",
                FormatBlankZero(CountFormat(), header->effective_term.count, 1));
  std::snprintf(texts->effective_term_unit, sizeof texts->effective_term_unit, "%s",
                PeriodUnitText(header->effective_term.unit));
  // Turns the 0 of a good result into the -1 that contract_header_validate expects.
  return again ? again : -1;
}

// Checks the status letter, asks about a new termination, and then checks the reason against the
// narrative type of that status. The order matters, because the type is chosen from a letter
// already known to be A, S or T.
int status_check(rbconth_rec* header, int new_contract, const char* entry_status) {
  if (!getfieldno("contract_status", 0)) return -1;  // a terminated contract keeps its status
  if (!CharCheck("AST", header->contract_status[0], "contract_status", 0)) return header_checks_field("contract_status");
  // Compares with the status the contract had on entry, so the termination question comes up only
  // for a change. Entry status "A" with "T" now asks, and a new contract entered as "T" asks too.
  const bool changed = new_contract || !entry_status || entry_status[0] != header->contract_status[0];
  if (header->contract_status[0] == 'T' && changed && WarningF1F9("status_set_to_T")) return header_checks_field("contract_status");
  // These are the same types that reason_type in header_fields.cpp gives the look-up. If the two
  // differed, a reason picked from the list could be refused here.
  const char* type = header->contract_status[0] == 'A' ? "046" : header->contract_status[0] == 'S' ? "029" : "035";
  if (!narrative_check(type, header->status_reason, 1, 0)) return header_checks_field("status_reason");
  return -1;
}

int header_checks_codes_check(rbconth_rec* header) {
  // A blank rule code is allowed, but one that is filled in must have its row.
  if (!blank_text(header->gl_rule_code, 10)) {
    rbgar_rec rule{};
    if (!FileGetRow(rbgar_file, 1, fit_text(header->gl_rule_code, 10).c_str(), &rule, nullptr, -1, 0))
      return header_checks_field("gl_rule_code");
  }
  // The order of this table decides which field is reported first when several codes are wrong.
  // The types match those in contract_header_lookup.
  const NarrativeField narratives[] = {{"department", "025", header->department},
                                       {"territory", "027", header->territory},
                                       {"district", "034", header->district},
                                       {"administrator", "026", header->administrator}};
  for (const NarrativeField& n : narratives)
    if (!narrative_check(n.type, n.code, 1, 1)) return header_checks_field(n.name);
  if (!YesNoCheck(header->estimates_allowed, "estimates_allowed", 0)) return header_checks_field("estimates_allowed");
  if (!YesNoCheck(header->price_up_allowed, "price_up_allowed", 0)) return header_checks_field("price_up_allowed");
  return -1;
}

// Turns the discount, renewal term and renewal notice texts into the header's figures while
// checking them. The header therefore holds the typed values only after this has passed.
int renewal_check(rbconth_rec* header, contract_header_texts* texts) {
  if (!AmountCheck(texts->discount_percent, &header->discount_percent, PercentDecimals(), 26, "discount_percent"))
    return header_checks_field("discount_percent");
  if (!CharCheck("AM", header->renewal_method[0], "renewal_method", 2)) return header_checks_field("renewal_method");
  // The units allowed for the renewal term depend on the method, so the method has to be checked
  // first. Method "A" passes 4, and the other passes 6, as the effective term does.
  const int term_options = header->renewal_method[0] == 'A' ? 4 : 6;
  if (const int failed = PeriodCheck("renewal_term", "renewal_term_mess", texts->renewal_term,
                                     &header->renewal_term.count, texts->renewal_term_unit,
                                     header->renewal_term.unit, term_options))
    return failed;
  if (const int failed = PeriodCheck("renewal_notice", "renewal_notice_mess", texts->renewal_notice,
                                     &header->renewal_notice.count, texts->renewal_notice_unit,
                                     header->renewal_notice.unit, 2))
    return failed;
  return -1;
}

// Relies on parties_check having filled customer_currency. A blank contract currency passes
// without a comparison.
int currency_check(const rbconth_rec* header, const std::string& customer_currency) {
  if (blank_text(header->currency, 3)) return -1;
  if (!currency_exists(header->currency)) {
    fpopmsg("currency_invalid", header->currency, 0);
    return header_checks_field("currency");
  }
  // A customer without a currency is held to the base currency. With a base of GBP and a blank
  // customer currency, a contract in USD is refused and one in GBP passes.
  const std::string wanted = blank_text(customer_currency.c_str(), 3)
                                 ? fit_text(SysKeyValue("BASECURR", "01"), 3)
                                 : customer_currency;
  if (fit_text(header->currency, 3) != wanted) {
    fpopmsg("customer_diff_curr", customer_currency.c_str(), header->currency, 0);
    return header_checks_field("currency");
  }
  return -1;
}

int letter_check(const rbconth_rec* header) {
  // The key names the code that stands for no letter. It is fitted to the same 10 characters as
  // the letter code so that the two compare equal whatever their padding.
  const std::string none = fit_text(SysKeyValue("RBNOLETTER", "00"), 10);
  // Neither the no-letter code nor a blank is looked up, so the no-letter code needs no row in the
  // letter table.
  if (fit_text(header->letter_code, 10) == none || blank_text(header->letter_code, 10)) return -1;
  rbrlett_rec letter{};
  if (!FileGetRow(rbrlett_file, 1, fit_text(header->letter_code, 10).c_str(), &letter, nullptr, -1, 0))
    return header_checks_field("letter_code");
  return -1;
}

// The pop-up of a section whose coverage dates the new dates cut.
int section_refused(const char* message, long date, const rbconts_rec& section) {
  const std::string line1 = fmsg(message, date_text(date).c_str(), 0);
  // A section key holds the contract in 15 characters, the customer in 8 and the group in 10, so
  // the group starts at 15 + 8 = 23. The lengths are explicit because the parts run on without
  // terminators.
  const std::string customer(section.key + 15, 8), group(section.key + 23, 10);
  const std::string line2 = fmsg("customer_cov_group", customer.c_str(), group.c_str(), 0);
  poplist(line1.c_str(), line2.c_str(), fmsg("press_return", 0), nullptr);
  return 0;
}

}  // namespace

int contract_dates_check(const rbconth_rec* header, char* field_name) {
  rbconth_rec stored{};
  // A contract not stored yet has no dates to keep; a table that fails ends the run.
  if (!file_row_or_stop(FileGetRow(rbconth_file, 1, fit_text(header->contract, 15).c_str(), &stored, nullptr, 0, 0),
                        FileName(rbconth_file)))
    return 1;
  // An end date of 0 means no end. A stored 0 changed to 500 shortens the contract, as does 600
  // changed to 500, but 500 changed to 0 does not.
  const bool end_shortened =
      header->effective_to != 0 && (stored.effective_to == 0 || stored.effective_to > header->effective_to);
  const bool start_later = stored.effective_from < header->effective_from;
  // Dates that stay the same or only widen cannot cut a section, so the scan is skipped.
  if (!end_shortened && !start_later) return 1;
  if (end_shortened) {
    const long charged = latest_charged_to(header->contract);
    // A charge up to the new end date itself is allowed, and only a later one refuses the change.
    if (charged > header->effective_to) {
      fpopmsg("eff_to_before_latest", date_text(charged).c_str(), 0);
      std::snprintf(field_name, 21, "effective_to");
      return 0;
    }
  }
  rbconts_rec section{};
  int first = 1;
  while (SectionNext(3, header->contract, "", &section, &first)) {
    // Ends the scan with the field to go back to. The name is cut to the 21 bytes that the
    // caller's buffer must have.
    const auto stop = [&](const char* name) {
      std::snprintf(field_name, 21, "%s", name);
      first = 1;
      return 0;
    };
    // Only a section with its own start date is compared here. With a new start of 120, a section
    // starting at 110 is refused and one starting at 120 passes.
    if (start_later && section.coverage_start > 0 && section.coverage_start < header->effective_from) {
      section_refused("eff_from_later", section.coverage_start, section);
      return stop("effective_from");
    }
    if (end_shortened && section.coverage_end > 0 && section.coverage_end > header->effective_to) {
      section_refused("eff_to_earlier", section.coverage_end, section);
      return stop("effective_to");
    }
    // A section with no date of its own on the side that moved gives nothing to compare, so its
    // covered equipment is checked against the new dates instead.
    if ((start_later && section.coverage_start == 0) || (end_shortened && section.coverage_end == 0)) {
      const std::string customer(section.key + 15, 8), group(section.key + 23, 10);
      char covered_field[21] = "";
      if (!covered_dates_fit_check(rbconth_file, header->contract, customer.c_str(), group.c_str(),
                                   header->effective_from, header->effective_to, covered_field))
        return stop(covered_field);
    }
  }
  return 1;
}

// Runs the checks in turn, each only while the result is still -1, so the operator gets one
// failure at a time. The order is needed: parties_check supplies the currency for currency_check.
int contract_header_validate(int new_contract, contract_maint_ctx* context, rbconth_rec* header,
                             contract_header_texts* texts, contract_header_dates* dates, const char* entry_status) {
  (void)context;
  std::string customer_currency;
  int failed = parties_check(header, &customer_currency);
  if (failed == -1) failed = dates_and_term_check(header, texts, dates);
  if (failed == -1) failed = status_check(header, new_contract, entry_status);
  if (failed == -1) failed = header_checks_codes_check(header);
  if (failed == -1) failed = renewal_check(header, texts);
  if (failed == -1) failed = currency_check(header, customer_currency);
  if (failed == -1) {
    const char* currency = blank_text(header->currency, 3) ? nullptr : header->currency;
    failed = MaximumUsageCheck(texts->maximum_usage, &header->maximum_usage, header->maximum_usage_ind,
                               header->maximum_usage_type, currency);
  }
  if (failed == -1) failed = letter_check(header);
  // A new contract has no stored dates or sections that the entered dates could cut.
  if (failed != -1 || new_contract) return failed;
  char name[21] = "";
  // contract_dates_check answers 1 or 0, which is turned here into -1 or a field number.
  return contract_dates_check(header, name) ? -1 : header_checks_field(name);
}

void bill_to_precedence(const contract_maint_ctx* context, const rbcontu_rec* user, const rbconts_rec* section,
                        const rbcoveq_rec* equipment, char* out) {
  // A row pointer may be null when the tree row has no such level, and it then counts as blank.
  // The context must always be given.
  const char* candidates[] = {equipment ? equipment->bill_to : "", section ? section->bill_to : "",
                              user ? user->bill_to : "", context->header.default_bill_to};
  for (const char* candidate : candidates)
    if (!blank_text(candidate, 8)) {
      std::snprintf(out, 9, "%s", fit_text(candidate, 8).c_str());
      return;
    }
  // The customer code follows the 15 characters of the contract in the user's key. Without a user
  // row the result is empty.
  std::snprintf(out, 9, "%.8s", user ? user->key + 15 : "");
}
