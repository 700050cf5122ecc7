// The inter-company details dialogue and its validation.
#include "src/nominal/intercompany/journal_details_entry.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/module_switches.h"
#include "src/nominal/intercompany/company_browses.h"
#include "src/nominal/intercompany/intercompany_companies.h"
#include "src/nominal/intercompany/journal_details_rules.h"
#include "src/nominal/intercompany/route_mapping.h"
#include "src/pricing/reference/transfer_settings.h"

namespace {

constexpr const char* journal_details_form = "ie_details";
constexpr int details_company_instance = 1;
constexpr int details_pair_instance = 1;

// Set by details_check::fail and details_short_name and read by ie_details_entry, which turns the
// name into a cursor position. ie_details_validate empties it first, so a failure of an earlier
// pass cannot move the cursor.
std::string details_failed_field;

std::string details_text(const char* field, std::size_t width) { return trimmed_right(field_text(field, width)); }

// One failure: a log line in a batch run, else a pop-up; the field is
// where the cursor goes.
struct details_check {
  int batch;
  int result = 1;

  void fail(const char* field, const char* message, const std::string& a = "", const std::string& b = "",
            const std::string& c = "") {
    const char* text = fmsg(message, a.c_str(), b.c_str(), c.c_str(), 0);
    if (batch)
      printlog(text, nullptr);
    else
      fpopmsg(message, a.c_str(), b.c_str(), c.c_str(), 0);
    // The first failure alone names the field, because result is still 1 at that moment. A later
    // failure would still be reported but leaves the cursor target as it is.
    if (result) details_failed_field = field;
    result = 0;
  }
  bool ok() const { return result == 1; }
};

// The checks of a company that must exist and be real.
void details_real_company(details_check& check, const std::string& code, const char* field) {
  // An earlier failure skips the test, so the operator gets one message per pass. The existence
  // test comes before the pseudo test, which gives an unknown code its own message.
  if (!check.ok()) return;
  if (!ie_company_exists(details_company_instance, code.c_str()))
    check.fail(field, "ie_invalid_comp", code);
  else if (ie_company_is_pseudo(details_company_instance, code.c_str()))
    check.fail(field, "ie_musnt_be_pseudo", code);
}

void details_short_name(details_check& check, const std::string& name, const char* field) {
  if (!check.ok() || name.empty()) return;
  // A return of -1 from trans_ini_method means the name is accepted; anything else is a failure. A
  // blank name passes without the call, since both short names may be left empty.
  if (trans_ini_method(name.c_str(), "IE", check.batch ? 0 : 1) == -1) return;
  if (check.batch) {
    check.fail(field, "ie_tsn_error", name);
  } else {  // trans_ini_method showed why
    // The failure is recorded by hand here because calling fail would put a second pop-up on top
    // of the one already shown.
    details_failed_field = field;
    check.result = 0;
  }
}

// Indicator Y needs a target company and excludes a clearing company; N excludes a phantom
// company. Y with a blank phantom company passes, and a phantom company that is given must be a
// real one. The indicator is compared in upper case, so "y" counts as Y.
void details_phantom(details_check& check, const nljrn_ext_rec& ext, const std::string& target,
                     const std::string& clearing) {
  const char indicator = static_cast<char>(std::toupper(static_cast<unsigned char>(ext.approval_ind[0])));
  // The phantom company has no field of its own in the record: it occupies the first three
  // characters of approver.
  const std::string phantom = details_text(ext.approver, 3);
  if (!check.ok()) return;
  if (indicator == 'Y' && target.empty())
    check.fail("phantom_ind", "ie_only_phantom");
  else if (indicator == 'Y' && !clearing.empty())
    check.fail("iec_co", "phantom_ind_Y", clearing);
  else if (indicator == 'N' && !phantom.empty())
    check.fail("phantom_co", "phantom_ind_N", phantom);
  else if (indicator == 'Y' && !phantom.empty())
    details_real_company(check, phantom, "phantom_co");
}

// The journal description that names the route.
void details_describe(nljrn_rec* page, const nljrn_ext_rec& ext) {
  // The first 12 characters of the description survive and the two codes take the rest: 12 + 1 + 3
  // + 1 + 3 = 20. "Rent recharge June" with target A01 and source B02 becomes "Rent recharg A01
  // B02". Accepting the details again replaces the codes instead of adding more, because they
  // start after the 12 characters kept.
  std::string own = details_text(page->description, 20);
  if (own.empty()) own = fmsg("ie_journal", 0);
  char text[64];
  std::snprintf(text, sizeof text, "%-12s %-3.3s %-3.3s", own.substr(0, 12).c_str(), ext.orig_target_co,
                ext.orig_source_co);
  std::snprintf(page->description, sizeof page->description, "%.20s", text);
}

// The look-up of the field under the cursor.
void details_lookup(const std::string& field, nljrn_ext_rec* ext) {
  // Each browse is handed the record's own field, so a choice shows when ie_details_entry loops
  // and displays the record again. phantom_ind has no browse and ends in the message.
  if (field == "orig_target_co")
    ie_real_company_browse(ext->orig_target_co);
  else if (field == "iec_co")
    ie_real_company_browse(ext->iec_co);
  else if (field == "phantom_co")
    ie_real_company_browse(ext->approver);
  else if (field == "orig_source_co")
    ie_company_browse_by_wd(details_company_instance, ext->orig_source_co, "");
  else if (field == "short_name")
    ini_browse(ext->short_name);
  else if (field == "target_tsn")
    ini_browse(ext->target_tsn);
  else
    fpopmsg("no_browse", 0);
}

// The fields the operator may change, in input order.
std::vector<std::string> details_field_names(const nljrn_ext_rec& ext) {
  // The order of the names is also the numbering of the input fields, which ie_details_entry uses
  // to find the field under the cursor. The companies are open to change only in status S; in
  // other statuses the short name alone is offered, so the list is never empty.
  std::vector<std::string> names;
  if (ext.ie_status[0] == 'S') {
    names = {"orig_target_co", "orig_source_co", "iec_co"};
    if (UsingDA0582()) names.insert(names.end(), {"target_tsn", "phantom_ind", "phantom_co"});
  }
  names.push_back("short_name");
  return names;
}

int details_input(const std::vector<std::string>& names, int start, nljrn_ext_rec* ext) {
  std::vector<screen_detail::Arg> args;
  char phantom[4];
  // The phantom company is edited in a buffer of its own, three characters and a terminator, and
  // written back to approver after the input. The other fields are edited directly in the record.
  std::snprintf(phantom, sizeof phantom, "%.3s", ext->approver);
  for (const std::string& name : names) {
    char* buffer = name == "orig_target_co"   ? ext->orig_target_co
                   : name == "orig_source_co" ? ext->orig_source_co
                   : name == "iec_co"         ? ext->iec_co
                   : name == "target_tsn"     ? ext->target_tsn
                   : name == "phantom_ind"    ? ext->approval_ind
                   : name == "phantom_co"     ? phantom
                                              : ext->short_name;
    const std::vector<screen_detail::Arg> field =
        screen_detail::arg_list(name.c_str(), buffer, name == "phantom_ind" ? "S1" : "S3");
    args.insert(args.end(), field.begin(), field.end());
  }
  // The zero argument ends the list for getfield_list, so it has to follow the last field.
  args.push_back(screen_detail::to_arg(0));
  const int status = getfield_list(journal_details_form, start, 1, args);
  std::snprintf(ext->approver, sizeof ext->approver, "%s", phantom);
  return status;
}

}  // namespace

void ie_details_show(const nljrn_ext_rec& ext) {
  putfield(journal_details_form, "status_text", ie_status_text(ext.ie_status[0]), "short_name", ext.short_name,
           "orig_target_co", ext.orig_target_co, "orig_source_co", ext.orig_source_co, "iec_co", ext.iec_co,
           "mapping_co", ext.mapping_co, "account_type", ext.account_type, "iec_short_name", ext.iec_short_name,
           "period_map", ext.period_map, "account_map", ext.account_map, "source_journal", ext.source_journal,
           "original_journal", ext.original_journal, "orig_trans_seqno", ext.orig_trans_seqno, "to_trans_seqno",
           ext.to_trans_seqno, "from_trans_seqno", ext.from_trans_seqno, "src_create_per", ext.src_create_per,
           "src_post_per", ext.src_post_per, 0);
  // The remaining fields belong to DA0582 and are put on the form, with their captions, only when
  // that feature is in use.
  if (!UsingDA0582()) return;
  char phantom[4];
  std::snprintf(phantom, sizeof phantom, "%.3s", ext.approver);
  putfield(journal_details_form, "target_tsn_txt", fmsg("target_tsn_msg", 0), "target_tsn", ext.target_tsn,
           "expense_map_txt", fmsg("expense_map_msg", 0), "expense_map", ext.expense_map, "colon_txt",
           fmsg("colon_msg", 0), "phantom_ind_txt", fmsg("phantom_ind_msg", 0), "phantom_ind", ext.approval_ind,
           "phantom_co_txt", fmsg("phantom_co_msg", 0), "phantom_co", phantom, 0);
}

int ie_details_validate(nljrn_rec* page, nljrn_ext_rec* ext, int batch) {
  details_failed_field.clear();
  details_check check{batch};
  const char status = ext->ie_status[0];
  // Not const, unlike its neighbours: the default source company found below replaces it, and the
  // later checks must see the new code.
  std::string source = details_text(ext->orig_source_co, 3);
  const std::string target = details_text(ext->orig_target_co, 3);
  const std::string clearing = details_text(ext->iec_co, 3);
  const std::string short_name = details_text(ext->short_name, 3);
  const std::string target_tsn = details_text(ext->target_tsn, 3);

  // A default is looked for only when a target was given in status S. It is written to the record
  // as well, so the dialogue shows it on the next pass.
  if (status == 'S' && source.empty() && !target.empty()) {
    if (ie_default_source_company(ext->orig_source_co))
      source = details_text(ext->orig_source_co, 3);
    else
      check.fail("orig_source_co", "ie_no_def_source", trimmed_right(Get_wdname()));
  }
  if (check.ok() && page->journal_code[0] == 'O' && !target.empty())
    check.fail("orig_target_co", "ie_opening_bal");
  if (!target.empty()) details_real_company(check, target, "orig_target_co");
  // Giving either company brings the source under test, so a target cannot stand without a valid
  // source. A source without a target is accepted, and the period and mapping checks are then
  // skipped.
  if (!target.empty() || !source.empty()) {
    details_real_company(check, source, "orig_source_co");
    iecodet_rec row{};
    // In status S the source must be a company whose wd_co is the current one. Other statuses are
    // not held to this.
    if (check.ok() && status == 'S' && ie_company_row(details_company_instance, source.c_str(), &row) &&
        details_text(row.wd_co, 8) != trimmed_right(Get_wdname()))
      check.fail("orig_source_co", "ie_source_not_in_c2", source);
  }
  if (!clearing.empty()) details_real_company(check, clearing, "iec_co");
  details_short_name(check, short_name, "short_name");
  details_short_name(check, target_tsn, "target_tsn");
  if (check.ok() && UsingDA0582() && !target.empty()) {
    // The journal's period is read from offset 4 of header_50. An end day of 0 (a period later
    // than the current one, or one the calendar lacks) skips the window test and does not fail it.
    const long end_day = ie_period_end_day(page->journal_code[0], page->header_50 + 4);
    if (end_day != 0 &&
        !ie_period_window_ok(source.c_str(), target.c_str(), short_name.c_str(), status, end_day))
      check.fail("short_name", "invalid_period");
  }
  details_phantom(check, *ext, target, clearing);
  if (check.ok() && !target.empty()) {
    // The target short name replaces the short name when it is given. In status C it is used even
    // when blank, so the mapping is then looked up without a name.
    const std::string mapped_name = status == 'C' || !target_tsn.empty() ? target_tsn : short_name;
    // This call writes the mapping fields of the record, so it comes after the checks of the codes
    // it uses as keys. A blank status fails here once a target is given, because ie_route_mapping
    // finds nothing for it.
    if (!ie_route_mapping(status, mapped_name.c_str(), source.c_str(), target.c_str(), clearing.c_str(),
                          ext->mapping_co, ext->account_map, ext->period_map, ext->expense_map,
                          ext->iec_short_name, details_company_instance, details_pair_instance)) {
      // Statuses T and R are looked up from target to source, so the message names the companies
      // in that order too.
      if (status == 'T' || status == 'R')
        check.fail("short_name", "ie_co_to_co_error", target, source, clearing);
      else
        check.fail("short_name", "ie_co_to_co_error", source, target, clearing);
    }
  }
  // Equal companies bring a notice, not a failure: the result stays 1. A batch run skips the
  // notice.
  if (check.ok() && status == 'S' && !batch && !source.empty() && source == target)
    fpopmsg("ie_same_source_targ", source.c_str(), 0);
  if (check.ok()) {
    // The account type comes from the target company in statuses S and R, else from the source.
    // When that company is blank or has no row, the old account type stays.
    const std::string& owner = status == 'S' || status == 'R' ? target : source;
    iecodet_rec row{};
    if (!owner.empty() && ie_company_row(details_company_instance, owner.c_str(), &row))
      std::snprintf(ext->account_type, sizeof ext->account_type, "%.3s", row.account_type);
  }
  return check.result;
}

int ie_details_entry(const char* caller_form, const char* journal, nljrn_rec* page, nljrn_ext_rec* ext) {
  nljrn_rec page_copy = *page;
  nljrn_ext_rec copy = *ext;
  if (blank(copy.original_journal, 10))
    std::snprintf(copy.original_journal, sizeof copy.original_journal, "%.10s", journal ? journal : "");
  // A record without a status starts as S, which opens the company fields for input. Without
  // DA0582 the phantom indicator is set to N, as its field is not offered.
  if (blank(copy.ie_status, 1)) {
    std::snprintf(copy.ie_status, sizeof copy.ie_status, "S");
    if (!UsingDA0582()) std::snprintf(copy.approval_ind, sizeof copy.approval_ind, "N");
  }
  const int opened = openform(journal_details_form);
  if (opened < 0) {
    *Geterrcode() = opened;
    return 0;
  }
  const std::string legend = fmsg("ie_details_keys", fmsg("ie_f8_check", 0), 0);
  int accepted = 0;
  int start = 1;
  for (;;) {
    setallow(legend.c_str());
    ie_details_show(copy);
    const std::vector<std::string> names = details_field_names(copy);
    details_input(names, start, &copy);
    const int key = *Getgotkey();
    const int field_number = *Getfieldnum();
    // The field number becomes both the next starting field and an index into names, so a number
    // outside the list falls back to 1.
    start = field_number >= 1 && field_number <= static_cast<int>(names.size()) ? field_number : 1;
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      details_lookup(names[static_cast<std::size_t>(start - 1)], &copy);
      continue;
    }
    if (key != fkey::f8 && key != fkey::accept) continue;
    // Validation works on the copies, so what it fills in is lost if the operator abandons. F8
    // stops after this check and loops, which displays the mappings just found.
    if (!ie_details_validate(&page_copy, &copy, 0)) {
      // When the failed field is not among those offered, for example iec_co in status T, the
      // cursor stays where it was.
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == details_failed_field) start = static_cast<int>(i) + 1;
      continue;
    }
    if (key == fkey::accept) {
      accepted = 1;
      break;
    }
  }
  closform(journal_details_form);
  if (accepted) {
    // Without a target company there is no route to name, and the description stays as it was.
    if (!blank(copy.orig_target_co, 3)) {
      details_describe(&page_copy, copy);
      if (caller_form && *caller_form) putfield(caller_form, "journal_desc", page_copy.description, 0);
    }
    *page = page_copy;
    *ext = copy;
  }
  if (caller_form && *caller_form) useform(caller_form);
  setkeys(0);
  allowkey(0);
  return accepted;
}
