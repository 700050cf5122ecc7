// The inter-company companies and machines, read by their codes.
#include "src/nominal/intercompany/intercompany_companies.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Registers the two tables with the dictionary and answers look-ups by three-character code. The
// company functions go through intercompany_company, where a failing table stops the run, while
// the machine test calls intercompany_read directly and judges the status itself. The status text
// is apart from this: it comes from the messages and reads no table. Callers choose the file
// instance, and "found" is -1 from ie_company_pseudo but 1 from the other look-ups.
const dictionary::Registration iecodet_definition({
    iecodet_file, "iecodet", "iecodet.m", "IEFILESDD", "Inter-company companies", 'S', sizeof(iecodet_rec),
    {{"company_code", 1, offsetof(iecodet_rec, company_code), 3},
     {"description", 1, offsetof(iecodet_rec, description), 41},
     {"pseudo_co_ind", 1, offsetof(iecodet_rec, pseudo_co_ind), 2},
     {"pseudo_co", 1, offsetof(iecodet_rec, pseudo_co), 4},
     {"wd_co", 1, offsetof(iecodet_rec, wd_co), 8},
     {"machine_code", 1, offsetof(iecodet_rec, machine_code), 4},
     {"auto_post_ind", 1, offsetof(iecodet_rec, auto_post_ind), 2},
     {"account_type", 1, offsetof(iecodet_rec, account_type), 4}},
    {{"iecodet_key", {"company_code"}, true}, {"iecodet_wd_co", {"wd_co"}, false}},
    {}});

// The code must stay the first key of both tables, because intercompany_read asks for key 1
// whichever file it is given.
const dictionary::Registration iemcdet_definition({
    iemcdet_file, "iemcdet", "iemcdet.m", "IEFILESDD", "Inter-company machines", 'S', sizeof(iemcdet_rec),
    {{"machine_code", 1, offsetof(iemcdet_rec, machine_code), 3},
     {"description", 1, offsetof(iemcdet_rec, description), 41}},
    {{"iemcdet_key", {"machine_code"}, true}},
    {}});

// The read of a three-character code: its status. A company without the
// table reads as missing; a table that cannot be opened answers the open's
// status, so that a failing table is never taken for a missing code.
int intercompany_read(int file, int instance, const char* code, void* row, int length) {
  const int opened = FileOpen(file, instance, 0);
  if (opened < 0) return opened;
  char key[121];
  // Brings the code to the key's width: "A" gets two trailing blanks, "ABCD" is cut to "ABC", and
  // null reads as three blanks.
  std::snprintf(key, sizeof key, "%-3.3s", code ? code : "");
  return ARead(FileHandle(file, instance), readmode::exact, key, 1, 0, row, length);
}

// The company's row: true when there; a failing table ends the run.
bool intercompany_company(int instance, const char* company, iecodet_rec* row) {
  return row_or_stop(intercompany_read(iecodet_file, instance, company, row, sizeof *row), FileName(iecodet_file));
}

}  // namespace

// The letter becomes part of the message key, so 'S' asks for "ie_status_S". The one static buffer
// means that two calls in the same expression both show the text of whichever ran last; copy the
// text before asking again.
const char* ie_status_text(char status) {
  static char text[31];
  const ScopedApp inter_company("ie", "system");
  char key[16];
  std::snprintf(key, sizeof key, "ie_status_%c", status);
  std::snprintf(text, sizeof text, "%.30s", fmsg(key, 0));
  return text;
}

// Case is ignored, so "y" counts like "Y"; a missing company and an unmarked one both give 0 and
// cannot be told apart here.
int ie_company_is_pseudo(int instance, const char* company) {
  iecodet_rec row{};
  return intercompany_company(instance, company, &row) &&
                 std::toupper(static_cast<unsigned char>(row.pseudo_co_ind[0])) == 'Y'
             ? 1
             : 0;
}

// The copy is bounded by the 4 bytes of the record's field, so the caller's buffer must hold that
// many. A company with a blank pseudo company still gives -1; when the company is missing the
// buffer is left untouched.
int ie_company_pseudo(const char* company, char* pseudo, int instance) {
  iecodet_rec row{};
  if (!intercompany_company(instance, company, &row)) return 0;
  std::snprintf(pseudo, sizeof row.pseudo_co, "%s", row.pseudo_co);
  return -1;
}

int ie_company_row(int instance, const char* company, iecodet_rec* row) {
  return intercompany_company(instance, company, row) ? 1 : 0;
}

int ie_company_exists(int instance, const char* company) {
  iecodet_rec row{};
  return intercompany_company(instance, company, &row) ? 1 : 0;
}

// The row is read only for its status. Unlike the company look-ups this does not pass through
// row_or_stop, so a failing table does not end the run here.
int ie_machine_exists(int instance, const char* machine) {
  iemcdet_rec row{};
  return intercompany_read(iemcdet_file, instance, machine, &row, sizeof row) == dbstatus::missing ? 0 : 1;
}
