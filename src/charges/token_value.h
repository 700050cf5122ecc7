// The charge engine's typed value: a type letter and an eight-byte payload,
// what tokens, columns, functions and expressions yield.
#pragma once

#include <cstddef>
#include <cstdint>

// Type letters; a type byte of 0 is a value never set.
namespace tvtype {
constexpr char number = 'N';     // a double
constexpr char text = 'S';       // a pointer to an owned NUL-ended text
constexpr char boolean = 'B';    // a 32-bit integer, 0 false
constexpr char date = 'D';       // a 32-bit day number (datchk)
constexpr char error = 'E';      // a 32-bit error code
constexpr char undefined = 'U';  // no payload
}  // namespace tvtype

#pragma pack(push, 1)
struct TokenValue {
  char type;
  unsigned char payload[8];
};
#pragma pack(pop)
static_assert(sizeof(TokenValue) == 9);
static_assert(offsetof(TokenValue, payload) == 1);

// The payload read as what its type holds.
double tv_number(const TokenValue& value);
std::int32_t tv_integer(const TokenValue& value);  // B, D and E
char* tv_text(const TokenValue& value);

// The value set to a type and payload (the rest of the payload zero).
void tv_set_number(TokenValue& value, double number);
void tv_set_integer(TokenValue& value, char type, std::int32_t integer);
void tv_set_text(TokenValue& value, char* text);

// Charge values, conversions and the sums of built-in functions are rounded
// to 6 decimals.
inline constexpr int cg_value_decimals = 6;
double cg_round_value(double value);

// Copies source into destination: an "S" source's text is duplicated and a
// text the destination held is freed. -1, or 0 when either is absent.
int CGCopyTokenValue(TokenValue* destination, const TokenValue* source);

// Makes the value undefined ("U", payload zero).
void CGSetUndefined(TokenValue* value);
// Frees the text of an "S" value and makes it undefined; other types stay.
void CGFreeTokenValue(TokenValue* value);
// Writes the value with its type and the caption to the trace.
void DisplayTokenValue(const TokenValue* value, const char* caption);
