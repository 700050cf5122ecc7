// The current and the saved language of messages and documents.
#include "platform/core/output/language.h"

namespace {

// Holds the current language code and one saved copy for the process. A second savelang overwrites
// the first, so pairs do not nest; restlang without a save gives the empty code.
struct Languages {
  std::string current;
  std::string saved;
};

Languages& languages() {
  static Languages state;
  return state;
}

}  // namespace

void savelang() { languages().saved = languages().current; }

void chgelang(const char* language) {
  std::string code = language ? language : "";
  while (!code.empty() && code.back() == ' ') code.pop_back();
  languages().current = code;
}

void restlang() { languages().current = languages().saved; }

const std::string& current_language() { return languages().current; }
