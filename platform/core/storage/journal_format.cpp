// Journal entries on disk.
//
// An entry is its body's length (with format marks in the high bits), the
// body's checksum, then - in entries written now - a checksum of those two
// words, then the body: op, path, seq, image before, image after. The
// header's own checksum lets a length that runs past the end of the file be
// told from a torn write: a process killed inside its write leaves a
// prefix of what it wrote, so a whole header is a true one.
#include "platform/core/storage/journal_format.h"

#include <cstring>

namespace storage::journal {
namespace {

constexpr std::uint32_t kWordChecksum = 0x80000000u;  // the body's checksum is word_checksum
constexpr std::uint32_t kCheckedHead = 0x40000000u;   // a checksum of the header follows it
constexpr std::uint32_t kMarks = kWordChecksum | kCheckedHead;

// Entries of earlier versions: FNV-1a over every byte.
std::uint32_t byte_checksum(const char* bytes, std::size_t n) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
  return h;
}

// FNV-1a over 8-byte words: eight times fewer steps over the two row images.
std::uint32_t word_checksum(const char* bytes, std::size_t n) {
  std::uint64_t h = 14695981039346656037ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * 1099511628211ull;
  }
  for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

template <class T>
void journal_format_put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool journal_format_get(const std::string& in, std::size_t& at, T& value) {
  if (at + sizeof value > in.size()) return false;
  std::memcpy(&value, in.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

void journal_format_put_text(std::string& out, const std::string& text) {
  journal_format_put(out, static_cast<std::uint32_t>(text.size()));
  out += text;
}

bool journal_format_get_text(const std::string& in, std::size_t& at, std::string& text) {
  std::uint32_t n = 0;
  if (!journal_format_get(in, at, n) || n > in.size() - at) return false;
  text = in.substr(at, n);
  at += n;
  return true;
}

// The entry a body holds; false when it is not one whole entry.
bool parse(const std::string& body, Entry& e) {
  std::size_t at = 0;
  std::uint8_t op = 0;
  if (!journal_format_get(body, at, op) || op < static_cast<std::uint8_t>(Op::inserted) || op > static_cast<std::uint8_t>(Op::erased))
    return false;
  e.op = static_cast<Op>(op);
  return journal_format_get_text(body, at, e.path) && journal_format_get(body, at, e.seq) && journal_format_get_text(body, at, e.before) &&
         journal_format_get_text(body, at, e.after) && at == body.size();
}

}  // namespace

void encode(const Entry& e, std::string& out) {
  const std::size_t head = out.size();
  journal_format_put(out, std::uint32_t{0});
  journal_format_put(out, std::uint32_t{0});
  journal_format_put(out, std::uint32_t{0});
  const std::size_t body = out.size();
  journal_format_put(out, static_cast<std::uint8_t>(e.op));
  journal_format_put_text(out, e.path);
  journal_format_put(out, e.seq);
  journal_format_put_text(out, e.before);
  journal_format_put_text(out, e.after);
  const std::uint32_t size = static_cast<std::uint32_t>(out.size() - body);
  const std::uint32_t marked = size | kMarks;
  const std::uint32_t sum = word_checksum(out.data() + body, size);
  std::memcpy(out.data() + head, &marked, sizeof marked);
  std::memcpy(out.data() + head + 4, &sum, sizeof sum);
  const std::uint32_t head_sum = word_checksum(out.data() + head, 8);
  std::memcpy(out.data() + head + 8, &head_sum, sizeof head_sum);
}

Decoded decode(const std::string& data) {
  Decoded out;
  const auto damaged = [&out](int number, std::size_t at, const char* what) {
    out.entries.clear();
    out.damage = "entry " + std::to_string(number) + " (at byte " + std::to_string(at) + ") " + what;
    return out;
  };
  std::size_t at = 0;
  for (int number = 1; at < data.size(); ++number) {
    const std::size_t start = at;
    std::uint32_t marked = 0, sum = 0, head_sum = 0;
    // A header cut short is the torn end of the file.
    if (!journal_format_get(data, at, marked) || !journal_format_get(data, at, sum)) break;
    if ((marked & kCheckedHead) != 0) {
      if (!journal_format_get(data, at, head_sum)) break;
      if (word_checksum(data.data() + start, 8) != head_sum) return damaged(number, start, "has a damaged header");
    }
    const std::uint32_t size = marked & ~kMarks;
    if (size > data.size() - at) break;  // its write was cut short
    const bool torn_possible = at + size == data.size();
    const std::uint32_t found =
        (marked & kWordChecksum) != 0 ? word_checksum(data.data() + at, size) : byte_checksum(data.data() + at, size);
    if (found != sum) {
      if (torn_possible) break;
      return damaged(number, start, "fails its checksum");
    }
    Entry e;
    if (!parse(data.substr(at, size), e)) return damaged(number, start, "is not a journal entry");
    at += size;
    out.entries.push_back(std::move(e));
  }
  return out;
}

}  // namespace storage::journal
