// For screen tests: the screens of a capture file, one text per wait (its
// 24 lines and any "highlighted:" line), and what one screen shows.
#pragma once

#include <string>
#include <vector>

namespace fixture {

// The text of each wait of the capture, in order, without its heading.
inline std::vector<std::string> capture_waits(const std::string& capture) {
  std::vector<std::string> waits;
  // Headings stand on lines of their own ("--- wait N: ... ---"); a
  // screen's own text may hold dashes too.
  const std::string mark = "--- wait ", heading = "\n--- ";
  std::size_t at = capture.rfind(mark, 0) == 0 ? 0 : capture.find("\n" + mark);
  if (at != std::string::npos && at > 0) ++at;
  while (at != std::string::npos) {
    const std::size_t body = capture.find('\n', at);
    if (body == std::string::npos) break;
    const std::size_t next = capture.find(heading, body);
    waits.push_back(capture.substr(body + 1, next == std::string::npos ? std::string::npos : next - body));
    at = next == std::string::npos ? next : capture.find("\n" + mark, next);
    if (at != std::string::npos) ++at;
  }
  return waits;
}

// True when the text shows the part.
inline bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace fixture
