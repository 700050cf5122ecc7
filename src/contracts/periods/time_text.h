// Times of day typed as text ("hh:mm:ss" or "hhmmss") turned into seconds.
#pragma once

// Hours from the first two characters; when the third is not a digit,
// minutes from the fourth and fifth and, when a sixth character is there and
// is not a digit, seconds from the seventh and eighth; otherwise minutes from
// the third and fourth and seconds from the fifth and sixth. Missing or
// non-digit characters count as 0; nothing is kept between calls.
long TimeTextSeconds(const char* text);
