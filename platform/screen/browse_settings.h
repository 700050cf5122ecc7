// The settings of the next browse, gathered by the Br... calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/screen/browse.h"

struct BrowseColumn {
  std::string heading;
  int type = 'S';
  int width = 0;
  int decimals = 0;
  void* value = nullptr;
  BrowseFormat routine = nullptr;
  bool day_number = false;
};

struct BrowseSettings {
  std::string title;
  std::string captions[3];
  std::map<int, BrowseColumn> columns;
  BrowseFilter filter = nullptr;
  std::string low, high;
  std::map<int, BrowseKeyRoutine> routines;
  int tag_limit = 0;
  int nodupl = 0;
  int empty_key = 0;  // the key an empty range ends the browse with at once; 0 shows it
  BrowseEmptyRoutine when_empty = nullptr;
  BrowseReposition reposition = nullptr;
};

BrowseSettings& next_browse();               // being set up
std::vector<std::string>& tagged_keys();     // of the last browse
std::string column_text(const BrowseColumn& column, char* row);
