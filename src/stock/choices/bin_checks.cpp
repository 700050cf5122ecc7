// Bin codes, zones and status texts, and the print of one bin.
#include "src/stock/choices/bin_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/bin_code.h"
#include "src/common/general_text.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/stock_settings.h"

// Validates the codes of a bin and turns its row into text for screens and print. The two checks
// answer -1 or 0 and tell the operator about a refusal themselves, the bin code check only when
// asked to. The bin code check reads its format and placeholder letters from the stock settings
// and may change the caller's code. PrintBinDetails takes its status text from BinStatusText, so
// print and screens agree.
int BinCodeValid(char* bin, int popup) {
  // The settings are copied with their size as the limit, so they need no end character of their
  // own.
  char format[sizeof stock_settings.bin_format + 1];
  std::snprintf(format, sizeof format, "%.*s", static_cast<int>(sizeof stock_settings.bin_format),
                stock_settings.bin_format);
  char placeholders[sizeof stock_settings.bin_chars + 1];
  std::snprintf(placeholders, sizeof placeholders, "%.*s", static_cast<int>(sizeof stock_settings.bin_chars),
                stock_settings.bin_chars);
  char code[bin_code_length + 1];
  // The check works on a copy, which goes back to the caller only when valid; a refused code stays
  // as it was typed.
  std::snprintf(code, sizeof code, "%.10s", bin);
  const int result = bin_code_check(format, placeholders, code, 0);
  if (result == 0) {
    std::snprintf(bin, 11, "%.10s", code);
    return -1;
  }
  if (popup) {
    if (result == 1)
      fpopmsg("bin_digit_bad", 0);
    else if (result == 2)
      fpopmsg("bin_format_bad", format, 0);
    else
      fpopmsg("binok_return_bad", 0);
  }
  return 0;
}

int BinZoneValid(const char* zone) {
  // A blank zone is accepted before any narrative is read.
  if (blank_text(zone, 6)) return -1;
  cenacode_rec row{};
  const std::string code = fit_text(zone, 6);
  if (narrative_code_read("074", code.c_str(), &row)) return -1;
  // A failed read has its own message, so the bad zone pop-up is kept for a code that was not
  // found.
  if (!narrative_read_failure_told("074", code.c_str())) fpopmsg("bad_binzone", 0);
  return 0;
}

void BinStatusText(char* destination, const stkbin_rec* row) {
  const char* key = row->status[0] == 'A' ? "active" : row->status[0] == 'E' ? "empty" : row->status[0] == 'F' ? "full"
                                                                                                                 : "";
  // Short texts are padded and long ones cut to 9 characters, so the destination needs 10 bytes; a
  // text of 4 letters gets 5 blanks.
  std::snprintf(destination, 10, "%-*.*s", 9, 9, *key ? fmsg(key, 0) : "");
}

void PrintBinDetails(const char* block, const stkbin_rec* row) {
  char status[10], volume[32];
  BinStatusText(status, row);
  // The volume is set to the left in 20 characters: 1.5 prints as "1.500" and 15 blanks.
  std::snprintf(volume, sizeof volume, "%-20.3f", row->volume);
  // Each value is a name, an occurrence number and a text, and a final 0 ends the list; the three
  // analysis codes share one name as occurrences 1 to 3.
  printarr(block, "warehouse", 0, fit_text(row->warehouse, 2).c_str(), "bin_number", 0,
           fit_text(row->bin, 10).c_str(), "priority", 0, fit_text(row->priority, 4).c_str(), "description", 0,
           fit_text(row->description, 20).c_str(), "alpha_code", 0, fit_text(row->alpha_code, 10).c_str(),
           "analysis", 1, fit_text(row->analysis_a, 10).c_str(), "analysis", 2, fit_text(row->analysis_b, 10).c_str(),
           "analysis", 3, fit_text(row->analysis_c, 10).c_str(), "volume", 0, volume, "volume_unit", 0,
           fit_text(row->volume_unit, 4).c_str(), "status", 0, status, 0);
}
