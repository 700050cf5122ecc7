// The company's feature list and the legend mode.
#include "platform/core/run/features.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/run/files.h"
#include "platform/globals/globals.h"

namespace {

// Tells whether a feature item is installed and whether the legend and notes modes are on. The
// items are read from a text file at the first question and kept for the process; features_reload
// only clears the loaded mark, so the next question reads the file again. The modes are looked up
// in the environment at each call.
struct FeatureList {
  bool loaded = false;
  std::set<int> items;
};

FeatureList& features() {
  static FeatureList list;
  return list;
}

// "DA0263", "da0263" or "263" → 263; anything else → -1.
int item_number(std::string word) {
  if (word.size() > 2 && (word[0] == 'D' || word[0] == 'd') && (word[1] == 'A' || word[1] == 'a'))
    word.erase(0, 2);
  // At most six digits are taken, which keeps the number within the range of stoi.
  if (word.empty() || word.size() > 6) return -1;
  for (char c : word)
    if (c < '0' || c > '9') return -1;
  return std::stoi(word);
}

void load() {
  FeatureList& list = features();
  list.items.clear();
  // Set before the file is opened: a missing file counts as an empty list and is not tried again
  // until a reload.
  list.loaded = true;
  std::string path = std::string(Get_mdpath()) + "/features";
  std::ifstream in(map_file_path(path.c_str()));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    // Only the first word of a line counts, so a remark may follow the item.
    if (!(words >> word) || word[0] == '#') continue;
    int n = item_number(word);
    if (n >= 0) list.items.insert(n);
  }
}

}  // namespace

int IsProjectInstalled(int item) {
  if (!features().loaded) load();
  return features().items.count(item) ? 1 : 0;
}

void features_reload() { features().loaded = false; }

namespace {

int mode_on(const char* variable) {
  const char* mode = std::getenv(variable);
  return mode && mode[0] == '1' && mode[1] == '\0' ? 1 : 0;
}

}  // namespace

int legend() { return mode_on("CYCLOR_LEGEND"); }

int NotesInUse() { return mode_on("CYCLOR_NOTES"); }
