// Password scrambling through the system's crypt library.
#include "platform/core/run/passwords.h"

#include <crypt.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char password_salt_alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int password_salt_length = 16;
constexpr int password_rounds = 20000;

// The salt text folded into the sixteen characters crypt takes: two
// FNV-1a hashes of the whole text, six bits a character.
std::string password_crypt_salt(const char* salt) {
  std::uint64_t first = 14695981039346656037ull, second = 1099511628211ull * 31;
  for (const char* p = salt ? salt : ""; *p; ++p) {
    first = (first ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    second = (second ^ static_cast<unsigned char>(*p)) * 1099511628211ull + 0x9e3779b97f4a7c15ull;
  }
  std::string text;
  for (int i = 0; i < password_salt_length; ++i) {
    // Each hash gives eight characters from its low 48 bits, lowest six first.
    std::uint64_t& source = i < 8 ? first : second;
    text += password_salt_alphabet[source & 63];
    source >>= 6;
  }
  return text;
}

}  // namespace

const char* Get_krypton() {
  const char* value = std::getenv("CYCLOR_KRYPTON");
  return value ? value : "";
}

// out is emptied before any work, so a failure leaves an empty text.
int pwcryp(const char* plain, const char* salt, char* out, std::size_t width) {
  if (!out) return -1;
  out[0] = '\0';
  char setting[64];
  std::snprintf(setting, sizeof setting, "$6$rounds=%d$%s$", password_rounds, password_crypt_salt(salt).c_str());
  crypt_data data{};
  const char* hashed = crypt_rn(plain ? plain : "", setting, &data, sizeof data);
  // The crypt library can report failure as a text starting with "*" instead of null.
  if (!hashed || hashed[0] == '*') return -1;
  // The digest follows the last "$"; its own alphabet has no "$".
  const char* digest = std::strrchr(hashed, '$');
  // A width beyond the digest's length is refused, not padded.
  if (!digest || std::strlen(digest + 1) < width) return -1;
  std::memcpy(out, digest + 1, width);
  out[width] = '\0';
  std::memset(&data, 0, sizeof data);  // the typed text leaves no copy behind
  return 0;
}

// Null equals the empty text. The loop runs to the longer length and gathers differences without
// leaving early; past its end the shorter text reads as zero bytes.
bool texts_equal_constant_time(const char* a, const char* b) {
  const std::size_t la = a ? std::strlen(a) : 0, lb = b ? std::strlen(b) : 0;
  const std::size_t n = la > lb ? la : lb;
  unsigned char difference = la == lb ? 0 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = i < la ? a[i] : 0, cb = i < lb ? b[i] : 0;
    difference |= ca ^ cb;
  }
  return difference == 0;
}
