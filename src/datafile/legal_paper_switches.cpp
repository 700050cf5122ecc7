// The legal-paper settings, read from the system key once per run.
#include "src/datafile/legal_paper_switches.h"

#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/datafile/syskeys.h"

namespace {

std::string legal_paper_key() {
  const char* value = GetSysKeyQuiet("LEGALPAPER");
  // A null value counts as empty, which gives mode 0. Trailing blanks go because the callers
  // compare whole texts.
  std::string text = value ? value : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

int LegalPaperMode() {
  static int mode = 3;
  // 3 is never a stored result, so it marks the setting as unread; later calls return the kept
  // mode without asking again.
  if (mode == 3) {
    const int status = *Geterrcode();
    const std::string value = legal_paper_key();
    mode = value == "INVOICE" ? 1 : value == "COMMERCIAL" ? 2 : 0;
    *Geterrcode() = status;
  }
  return mode;
}

int LegalPaperIndia() {
  // -1 marks the setting as unread.
  static int india = -1;
  if (india == -1) {
    const int status = *Geterrcode();
    india = legal_paper_key() == "INDIA" ? 1 : 0;
    *Geterrcode() = status;
  }
  return india;
}
