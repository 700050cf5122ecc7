// The coding context of purchase lines and the checks of a line's code.
#include "src/purchasing/coding/coding_context.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/sysrec.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/coding/code_segments.h"
#include "src/purchasing/coding/coding_rows.h"

namespace {

// The one context of the run. po_nl_codes_open resets and refills it, and the checks in the coding
// row files read it through po_nl_context_of_run and also switch flags in codes.
po_nl_context context;
// Guards the handles in context: an open while this is true closes the old ones first, and a close
// while it is false does nothing.
bool codes_open = false;

constexpr int sysdir_file = 0;
constexpr std::size_t analysis_width = 11;

bool multi_company() { return SysKeyYes("POPLMULTI", "10") != 0; }

// The system directory of the company, opened for reading; -1 when it cannot be.
int open_sysdir(const char* company) {
  int handle = -1;
  if (multi_company()) {
    CompanyAOpen(company ? company : "", nullptr, FileName(sysdir_file), 0, &handle, 0, 0);
  } else {
    const std::string path = std::string(FilePrefix(sysdir_file)) + FileName(sysdir_file);
    AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  }
  return handle;
}

// Without a system directory the value is empty, so the callers' tests for "Y" fail and job_heads
// becomes 0.
std::string key_value(int sysdir, const char* name) {
  char value[40] = "";
  if (sysdir >= 0) t_rdsys(sysdir, name, value, 0, syskey_quiet);
  return value;
}

void open_job_costing(int sysdir) {
  const std::string structure = key_value(sysdir, "JCCODESTR");
  for (int i = 0; i < 5; ++i) {
    const std::size_t at = std::size_t(2 * i);
    // The segment lengths stand at every second character: "3,4,2" is read at 0, 2 and 4 and gives
    // 3, 4, 2, then 0 and 0 past the end.
    const char digit = at < structure.size() ? structure[at] : '0';
    context.job_segments[i] = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  }
  context.job_heads = std::atoi(key_value(sysdir, "JCHEADS").c_str());
  const std::string directory = key_value(sysdir, "JCFILESDD");
  // The directory is joined to the file name as it stands, so the key's value has to end with its
  // own separator.
  AOpen((directory + "jcmast.m").c_str(), nullptr, 0, &context.jcmast_handle, 0, 0);
  AOpen((directory + "jcexps.m").c_str(), nullptr, 0, &context.jcexps_handle, 0, 0);
}

bool contains_wildcard(const char* code) { return std::strchr(code, '?') != nullptr; }

}  // namespace

po_nl_context& po_nl_context_of_run() { return context; }

void po_nl_codes_open(const char* company, double rate) {
  // The old handles must be closed before the reset below, which overwrites them with -1.
  if (codes_open) po_nl_codes_close();
  context = po_nl_context{};
  // Has to follow the reset, which puts the rate back to 1 and clears the conversion.
  po_nl_codes_set_rate(rate);
  const int sysdir = open_sysdir(company);
  context.nominal = key_value(sysdir, "NL_INSTAL").rfind('Y', 0) == 0;
  context.projects = SysKeyYes("PR_INSTAL", "10") != 0;
  // Projects rule out job costing, so the two are not on together.
  context.job_costing = !context.projects && key_value(sysdir, "JC_INSTAL").rfind('Y', 0) == 0 &&
                        key_value(sysdir, "PLJCPOST").rfind('Y', 0) == 0;
  if (context.nominal) {
    if (multi_company())
      nl_open_codes_company(company ? company : "", sysdir, &context.codes, 1);
    else
      nl_open_codes(sysdir, &context.codes, 1);
    // In these flags -1 means on and 0 off. The direct-posting check starts off; po_nl_code_check
    // and po_nl_rows_total_check turn it on.
    context.codes.posting_lookup = -1;
    context.codes.no_creation = -1;
    context.codes.direct_posting_check = 0;
    context.codes.popup = -1;
  }
  if (context.job_costing) open_job_costing(sysdir);
  // The directory can be closed only now, as open_job_costing still reads its keys through it.
  if (sysdir >= 0) dbi_close(sysdir, 0);
  context.coding_handle = FileHandle(ponlcode_file, po_coding::coding_instance);
  codes_open = true;
}

double po_nl_base_value(double value, int decimals) {
  if (UsingDA0659()) return currency_convert(value, &context.conversion, decimals);
  // A rate of 0 counts as 1, which avoids dividing by zero. A value of 120 at a rate of 1.5 gives
  // 80.
  const double rate = context.rate != 0 ? context.rate : 1;
  return vemoround(value / rate, decimals, 0);
}

void po_nl_codes_close() {
  if (!codes_open) return;
  if (context.nominal) nl_close_codes(&context.codes);
  if (context.jcmast_handle >= 0) dbi_close(context.jcmast_handle, 0);
  if (context.jcexps_handle >= 0) dbi_close(context.jcexps_handle, 0);
  context.jcmast_handle = context.jcexps_handle = -1;
  codes_open = false;
}

// The conversion record is copied into the context, so a later change of the current record has no
// effect on coded values until this is called again.
void po_nl_codes_set_rate(double rate) {
  if (UsingDA0659())
    context.conversion = current_conversion;
  else
    context.rate = rate;
}

int po_nl_code_fill(char* code, const char* analysis, const char* segment_text, const char* project) {
  if (!context.nominal) return 0;
  // The texts matter only to a code with a "?"; a complete code goes straight to validation.
  if (contains_wildcard(code)) {
    // Segment 1 takes segment_text first, so a "POANAL" key that also names segment 1 can fill
    // only the "?" still left.
    fill_code_segment(1, code, segment_text);
    const char* names[] = {"POANAL1", "POANAL2", "POANAL3"};
    for (std::size_t i = 0; i < 3; ++i) {
      const int segment = SysKeyInt(names[i], "10");
      // The three texts lie 11 bytes apart: with "POANAL2" set to 3, segment 3 is filled from
      // analysis + 11. A key of 0 leaves its transaction code unused.
      if (segment > 0 && analysis) fill_code_segment(segment, code, analysis + i * analysis_width);
    }
  }
  char master[1192];
  return nl_validate_code(code, master, &context.codes, project);
}

int po_nl_code_check(char* code, const char* analysis, const char* segment_text, int skip_check,
                     const char* project) {
  if (context.nominal) {
    const std::int32_t popup = context.codes.popup;
    // The fill validates too, but its answer is dropped here. With pop-ups off, a refusal is not
    // reported before the validation below, which runs with the caller's setting restored.
    context.codes.popup = 0;
    po_nl_code_fill(code, analysis, segment_text, project);
    context.codes.popup = popup;
  }
  // Switched on after the fill and before the early return, so it stays on for later validations
  // even when this check is skipped.
  context.codes.direct_posting_check = -1;
  if (skip_check || !context.nominal) return -1;
  char master[1192];
  if (nl_validate_code(code, master, &context.codes, project) == 0) return -1;
  if (context.codes.popup == 0) fpopmsg("account_missing", code, 0);
  return 0;
}

void po_nl_default_code(char* code, const char* category, const char* analysis, const char* segment_text) {
  // A code already entered is left untouched, not even filled or validated.
  if (code[0] != '\0') return;
  const std::string name = std::string("PONLACC") + (category ? category : "");
  std::snprintf(code, 17, "%s", SysKeyValue(name.c_str(), "10"));
  if (code[0] == '\0') std::snprintf(code, 17, "%s", SysKeyValue("PONLACC", "10"));
  if (code[0] == '\0') return;
  const std::int32_t popup = context.codes.popup;
  context.codes.popup = 0;
  // The answer is ignored: a default that fails validation stays in code, without a pop-up, for
  // later checks to judge.
  po_nl_code_fill(code, analysis, segment_text, "");
  context.codes.popup = popup;
}
