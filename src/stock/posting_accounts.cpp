// The account keys of the stock posting letters and their check.
#include "src/stock/posting_accounts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Maps posting letters to the system keys that hold their nominal accounts, and checks those keys
// before anything is posted with them. The check reads the code structure, looks up each letter in
// use through the same table the postings use, and has each account value formatted against the
// segment lengths. The first bad value ends the run with a message naming the key. The remaining
// functions pass codes on to the shared segment routines with the settings for accounts.
struct LetterKey {
  const char* letters;
  const char* key;
};

constexpr LetterKey kLetterKeys[] = {
    {"A", "STNLOPIACC"}, {"BR", "STNLDEKACC"}, {"C", "STNLADJACC"}, {"D", "STNLSTIACC"},
    {"E", "STNLDSPACC"}, {"FQ12", "STNLWOIACC"}, {"GP", "STNLFINACC"}, {"H", "STNLOPRACC"},
    {"I", "STNLCRTACC"}, {"J", "STNLPRACC"}, {"K", "STNLTRNACC"}, {"L", "STNLBADACC"},
    {"M", "STNLOFFACC"}, {"N", "STNLPORACC"}, {"O", "STNLGRNACC"}, {"S", "STNLREWACC"},
    {"T", "STNLAPVACC"}, {"U", "STNLAAVACC"}, {"V", "STNLSPVACC"}, {"W", "STNLSAVACC"},
    {"X", "STNLNPVACC"}, {"Y", "STNLNAVACC"}, {"3", "SCNLADJACC"}, {"4", "SCNLOFFACC"},
    {" Z", ""},
};

// The key's value must be a complete code of the structure.
void CheckAccountKey(const char* key_name, const int lengths[kCodeSegments]) {
  char value[32] = {};
  std::snprintf(value, sizeof value, "%s", SysKeyValue(key_name, "01"));
  char code[40] = {};
  // FormatSegmentedCode rewrites its argument with hyphens, so it gets a copy and the message can
  // still show the value as it was read.
  std::memcpy(code, value, sizeof value);
  // A code with only its first segments filled returns 1 to 4 and is refused here as well.
  if (FormatSegmentedCode(code, lengths) != 0) aborterr(fmsg("bad_system_key", key_name, value, 0));
}

}  // namespace

const char* PostingAccountKey(char letter) {
  // strchr also finds the terminating NUL, so without this test a NUL letter would match the first
  // entry and return "STNLOPIACC".
  if (letter == '\0') return nullptr;
  for (const LetterKey& entry : kLetterKeys)
    if (std::strchr(entry.letters, letter)) return entry.key;
  return nullptr;
}

void CheckPostingAccountKeys() {
  if (!SysKeyYes("NL_INSTAL", "01")) return;
  int lengths[kCodeSegments] = {};
  *Geterrcode() = code_structure_parse(SysKeyValue("NLCODESTR", "01"), lengths);
  const std::string letters = trimmed_right(SysKeyValue("STNLMOVTYP", "01"));
  for (char letter : letters) {
    const char* key = PostingAccountKey(letter);
    if (!key) aborterr(fmsg("bad_system_key", "STNLMOVTYP", letters.c_str(), 0));
    // A blank between letters, or "Z", has the empty key and no account to check.
    if (*key) CheckAccountKey(key, lengths);
  }
  if (letters.empty()) return;
  CheckAccountKey("STNLBSACC", lengths);
  // "Q" serves only to look up "STNLWOIACC" in the table; it need not be among the letters in use.
  if (letters.find_first_of("TUVWXY") != std::string::npos) CheckAccountKey(PostingAccountKey('Q'), lengths);
}

int FormatSegmentedCode(char* code, const int lengths[kCodeSegments]) {
  return segmented_code_format(code, lengths, "!*?", 16, 20);
}

void InsertCodeSeparators(const int lengths[kCodeSegments], char* out, const char* bare) {
  code_hyphens_insert(lengths, out, bare);
}
