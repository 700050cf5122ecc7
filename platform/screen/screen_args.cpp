// Argument lists of the screen calls.
#include "platform/screen/screen_args.h"

namespace screen_detail {

std::vector<const char*> texts_of(const std::vector<Arg>& args) {
  std::vector<const char*> texts;
  for (const Arg& a : args) {
    if (!a.is_text || !a.text) break;
    texts.push_back(a.text);
  }
  return texts;
}

}  // namespace screen_detail
