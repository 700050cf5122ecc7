// The Br... calls that set up the next browse, and column texts.
#include "platform/screen/browse_settings.h"

#include "platform/core/values/dates.h"

#include <cstdio>
#include <cstring>

// Collects the settings of the next browse in one static object and turns a column's value into
// text of fixed width. The setters write straight into that object, and nothing here resets it, so
// a setting stays until it is overwritten. Columns are created by number on first use, and
// column_text later renders one of them from its routine or its variable.
BrowseSettings& next_browse() {
  static BrowseSettings settings;
  return settings;
}

std::vector<std::string>& tagged_keys() {
  static std::vector<std::string> keys;
  return keys;
}

void BrTitle(const char* text) { next_browse().title = text ? text : ""; }

void brmsg(int line, const char* text) {
  if (line >= 1 && line <= 3) next_browse().captions[line - 1] = text ? text : "";
}

void BrFormat(int column, const char* heading, int type, int width, int decimals, void* value, int) {
  BrowseColumn& c = next_browse().columns[column];
  c.heading = heading ? heading : "";
  c.type = type;
  c.width = width;
  c.decimals = decimals;
  // Only the pointer is kept: the variable must outlive the browse, and its content is read anew
  // at each column_text call. A routine set by brfmtfld stays in place.
  c.value = value;
  c.day_number = false;
}

void brfmtfld(int column, BrowseFormat routine) { next_browse().columns[column].routine = routine; }

void BrFmtJdate(int column, const char* heading, int width, const int* day_number, int) {
  BrFormat(column, heading, 'D', width, 0, const_cast<int*>(day_number), 0);
  // Must follow BrFormat, which clears the flag.
  next_browse().columns[column].day_number = true;
}

void BrSelrec(BrowseFilter filter, int) { next_browse().filter = filter; }

void brrange(const char* low, const char* high) {
  next_browse().low = low ? low : "";
  next_browse().high = high ? high : "";
}

void brfunc(int key, BrowseKeyRoutine routine) {
  if (routine)
    next_browse().routines[key] = routine;
  else
    next_browse().routines.erase(key);
}

int brhold(char*) { return 0; }

void BrSelect(int, int maximum, int, int) { next_browse().tag_limit = maximum > 0 ? maximum : 0; }

const char* brselkey(int index) {
  const auto& keys = tagged_keys();
  return index >= 0 && index < static_cast<int>(keys.size()) ? keys[index].c_str() : nullptr;
}

void BrNodupl(int n) { next_browse().nodupl = n > 0 ? n : 0; }

void BrEmpres(int key) { next_browse().empty_key = key; }

void BrEmpres(BrowseEmptyRoutine routine) { next_browse().when_empty = routine; }

void WBrRepos(BrowseReposition routine) { next_browse().reposition = routine; }

namespace {
// dd/mm/yy of a day number; empty for none.
std::string day_text(int day) {
  char text[16] = {};
  return datconv(text, day);
}
}  // namespace

std::string column_text(const BrowseColumn& column, char* row) {
  std::string text;
  // A routine wins over the variable, so such a column may have a null value.
  if (column.routine) {
    char out[BROWSE_TEXT_SIZE] = {};
    column.routine(out, row);
    text = out;
  } else if (!column.value) {
    text = "";
  } else if (column.day_number) {
    int day = 0;
    // Copying the bytes avoids asking for an int's alignment behind the untyped pointer.
    std::memcpy(&day, column.value, sizeof day);
    text = day_text(day);
  } else if (column.type == 'N') {
    double number = 0;
    std::memcpy(&number, column.value, sizeof number);
    char out[64];
    // Width 8 with 2 decimals turns 3.14159 into four blanks and "3.14".
    std::snprintf(out, sizeof out, "%*.*f", column.width, column.decimals, number);
    text = out;
  } else if (column.type == 'Y') {
    text = std::string(1, *static_cast<const char*>(column.value));
  } else {
    const char* value = static_cast<const char*>(column.value);
    // The length is bounded by the width, so a value filling its whole field needs no closing
    // null.
    text = std::string(value, strnlen(value, static_cast<std::size_t>(column.width)));
  }
  // Pads short texts and cuts long ones, so that columns line up.
  text.resize(static_cast<std::size_t>(column.width), ' ');
  return text;
}
