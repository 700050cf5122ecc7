// The plain number series on a sysdir.m handle of its own, committed at once
// whatever transaction the caller is in.
#pragma once

// Advances the counter key over width characters in a discrete transaction,
// reading the locked row again at once until it is free. 1 with the new
// number in the output (width characters and a NUL); 0 when the counter is
// missing, too long for the width, holds no letter or digit or could not be
// rewritten, the counter then unchanged.
int NextSeqKeyOwn(const char* counter_key, char* output, int width);
