// Times of day typed as text ("hh:mm:ss" or "hhmmss") turned into seconds.
#pragma once

// Hours from the first two characters; when the third is not a digit,
// minutes from the fourth and fifth and seconds from the seventh and eighth,
// otherwise minutes from the third and fourth and seconds from the fifth and
// sixth. Missing or non-digit characters count as 0.
long time_text_seconds(const char* text);
