// Small run-wide utilities: code structure segments, date texts, run values.
#include "src/datafile/utilities.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/settings/syskeys.h"
#include "src/datafile/code_structure.h"

namespace {

// The segment lengths of a structure key, parsed once for the run.
struct Structure {
  const char* key;
  bool parsed = false;
  int lengths[kCodeSegments] = {};

  // An index out of range returns before the key is read. The first valid call parses all the
  // lengths at once, so a later change to the key is not seen: "4-2-3" keeps giving 3 for index 2.
  int segment(int index) {
    if (index < 0 || index >= kCodeSegments) return 0;
    if (!parsed) {
      code_structure_parse(SysKeyValue(key, "00"), lengths);
      parsed = true;
    }
    return lengths[index];
  }
};

Structure account{"NLACSTR"};
Structure cost_centre{"NLCCSTR"};
Structure nominal_code{"NLCODESTR"};

// A short text is read as if blank-padded, never past its end.
std::string utilities_padded(const char* text, std::size_t length) {
  // Null becomes all blanks and a longer text is kept whole. The padding lets the date routines
  // read at fixed offsets.
  std::string result = text ? text : "";
  if (result.size() < length) result.resize(length, ' ');
  return result;
}

int run_value1 = 0;
int run_value2 = 0;

}  // namespace

int NLAccountSegment(int index) { return account.segment(index); }
int NLCostCentreSegment(int index) { return cost_centre.segment(index); }
int NLCodeSegment(int index) { return nominal_code.segment(index); }

void AddPathSlash(char* path) {
  const std::size_t length = std::strlen(path);
  // An empty path stays empty, since a lone "/" would name the root directory.
  if (length > 0 && path[length - 1] != '/') std::strcpy(path + length, "/");
}

const char* YymmddToDate(const char* yymmdd) {
  static char date[9];
  const std::string text = utilities_padded(yymmdd, 6);
  // Each "%2.2s" takes exactly two characters: "250131" gives "31/01/25", and "25", padded to six,
  // gives "  /  /25".
  std::snprintf(date, sizeof date, "%2.2s/%2.2s/%2.2s", text.c_str() + 4, text.c_str() + 2,
                text.c_str());
  return date;
}

const char* DateToYymmdd(const char* ddmmyy) {
  static char date[7];
  const std::string text = utilities_padded(ddmmyy, 8);
  // Offsets 6, 3 and 0 step over the slashes, so "31/01/25" becomes "250131".
  std::snprintf(date, sizeof date, "%2.2s%2.2s%2.2s", text.c_str() + 6, text.c_str() + 3,
                text.c_str());
  return date;
}

void SetRunValue1(int value) { run_value1 = value; }
int RunValue1() { return run_value1; }
void SetRunValue2(int value) { run_value2 = value; }
int RunValue2() { return run_value2; }

int RunValue3Access(int action, int value) {
  // The only storage of the third value; SetRunValue3 and RunValue3 both come through here. A set
  // returns the new value.
  static int run_value3 = 0;
  if (action == 4) run_value3 = value;
  return run_value3;
}
void SetRunValue3(int value) { RunValue3Access(4, value); }
int RunValue3() { return RunValue3Access(0, 0); }
