// Field extractors of the contract tables: the place of each key part per
// file number.
#include "src/contracts/keys/contract_fields.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/core/values/strings.h"
#include "src/datafile/access/row_locks.h"

namespace {

// The offset counts from 0, within the row or the key text that is passed.
struct Place {
  int file;
  int offset;
};

// Copies the part at the file's place into the buffer (width + 1 bytes), or
// reports the file as not defined for the routine and blanks the buffer.
const char* extract(char* buffer, int width, const char* routine, std::initializer_list<Place> places,
                    const char* row, int file) {
  for (const Place& place : places)
    if (place.file == file) {
      // Emptied first, so a null row gives an empty text, not blanks as an unknown file does.
      buffer[0] = '\0';
      // s_cpsubstr is given a position counted from 1, hence the + 1; offset 15 with width 10
      // takes characters 16 to 25.
      if (row) s_cpsubstr(buffer, row, place.offset + 1, width, width + 1);
      return buffer;
    }
  FileNotDefined(routine, file, buffer);
  // The blanks are written after the report, which is given the same buffer, so they replace
  // whatever it held.
  std::snprintf(buffer, static_cast<std::size_t>(width) + 1, "%*s", width, "");
  return buffer;
}

long extract_date(const char* routine, std::initializer_list<Place> places, const char* row, int file) {
  // Six digits and the terminator. The buffer is local because a number is returned; "000101"
  // gives 101, so leading zeros are lost, and an empty text gives 0.
  char digits[7];
  return std::atol(extract(digits, 6, routine, places, row, file));
}

}  // namespace

// Each expansion has its own static buffer, so results of different extractors can be used
// together, but a second call of the same one overwrites the first. The places are variadic
// because the preprocessor splits them at the commas inside their braces.
#define EXTRACTOR(name, width, ...)                                    \
  const char* name(const char* row, int file) {                        \
    static char part[(width) + 1];                                     \
    return extract(part, width, #name, {__VA_ARGS__}, row, file);      \
  }

// Offsets add up the widths of the parts in front. For 126 the plain forms follow ActualChargeKey,
// with the system at 15 + 8 + 10 + 10 = 43, while the "2" forms follow ActualChargeUsageKey, which
// has no charge, so the system is at 33. A change of width in keywidth must be carried into these
// numbers by hand.
EXTRACTOR(ExtractContract, 15, {105, 0}, {106, 0}, {107, 0}, {108, 0}, {109, 0}, {110, 0}, {111, 0}, {112, 0},
          {115, 0}, {116, 0}, {117, 0}, {119, 0}, {126, 0}, {161, 10}, {162, 10})
EXTRACTOR(Extract2Contract, 15, {126, 0})
EXTRACTOR(ExtractCoverageContract, 15, {108, 0}, {109, 0}, {110, 0}, {111, 0}, {112, 0}, {119, 0})
EXTRACTOR(ExtractCoverageGroup, 10, {107, 15}, {108, 15}, {109, 15}, {110, 15}, {111, 15}, {112, 15}, {119, 15},
          {115, 23}, {116, 23}, {117, 23}, {126, 23}, {161, 25}, {162, 25})
EXTRACTOR(Extract2CoverageGroup, 10, {126, 23})
EXTRACTOR(ExtractUser, 8, {106, 15}, {115, 15}, {116, 15}, {117, 15}, {126, 15}, {129, 0})
EXTRACTOR(Extract2User, 8, {126, 15})
EXTRACTOR(ExtractActivity, 20, {109, 25})
EXTRACTOR(ExtractCharge, 10, {110, 25}, {111, 25}, {112, 25}, {126, 33}, {161, 35}, {162, 35})
EXTRACTOR(ExtractPriceCat, 10, {111, 35}, {112, 35}, {119, 25}, {161, 45}, {162, 45}, {-1, 0})
EXTRACTOR(ExtractPriceCatAndDate, 16, {111, 35}, {112, 35})
EXTRACTOR(ExtractPriceBand, 3, {112, 51}, {162, 61})
EXTRACTOR(ExtractSystem, 10, {113, 0}, {114, 0}, {118, 0}, {148, 0}, {115, 33}, {117, 33}, {126, 43})
EXTRACTOR(Extract2System, 10, {126, 33})
EXTRACTOR(ExtractComponent, 10, {114, 10}, {118, 10}, {148, 10}, {115, 43}, {117, 43}, {126, 63})
EXTRACTOR(Extract2Component, 10, {126, 43})
EXTRACTOR(ExtractEquipComponent, 10, {126, 53})
EXTRACTOR(ExtractSerial, 20, {117, 0}, {147, 10}, {148, 10})
EXTRACTOR(ExtractUsageSequence, 6, {117, 63})
EXTRACTOR(Extract2UsageSequence, 6, {126, 63})
EXTRACTOR(ExtractWarnSequence, 6, {146, 10})
EXTRACTOR(ExtractChargeRunId, 10, {118, 0}, {146, 0})
EXTRACTOR(ExtractItemSequence, 5, {123, 20})
EXTRACTOR(ExtractMeterCardNumber, 10, {118, 10})
EXTRACTOR(ExtractActualNumber, 5, {126, 73})
EXTRACTOR(ExtractModel, 10, {122, 0}, {123, 0}, {147, 0}, {148, 0})
EXTRACTOR(ExtractUsageType, 10, {117, 53}, {126, 53}, {118, 26}, {122, 10}, {123, 10})
EXTRACTOR(Extract2UsageType, 10, {126, 53})
EXTRACTOR(ExtractComponentHistorySequence, 6, {148, 26})
EXTRACTOR(ExtractGLSetCode, 10, {142, 0})
EXTRACTOR(ExtractIncreaseRunId, 10, {161, 0}, {162, 0})

#undef EXTRACTOR

long ExtractPriceCatDate(const char* row, int file) {
  // The date lies right behind the category of 10: 35 + 10 = 45 for 111 and 112, 45 + 10 = 55 for
  // 161 and 162, and 10 for the bare text of file -1.
  return extract_date("ExtractPriceCatDate", {{111, 45}, {112, 45}, {161, 55}, {162, 55}, {-1, 10}}, row, file);
}

long ExtractEffectiveDate(const char* row, int file) {
  // For 118 and 148 the date follows a system and a component of 10 each, as MeterKey and
  // ComponentHistoryKey build it.
  return extract_date("ExtractEffectiveDate", {{118, 20}, {148, 20}, {161, 55}}, row, file);
}
