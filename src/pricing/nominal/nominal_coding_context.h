// The run-wide nominal coding context, opened once with its code tables,
// and its accessors.
#pragma once

struct nl_coding;

// The run-wide nominal coding context: action 1 (re)loads it from sysdir.m
// with its code tables open, 2 releases it (null), any other action loads it
// when not loaded. The accessors load it on first use.
nl_coding* NLCodingContext(int action);
// The context's fourth check switch, read and swapped (the old value).
int NLContextFlag();
int SwapNLContextFlag(int value);
// The context's message text; set with up to 99 characters.
const char* NLContextText();
void SetNLContextText(const char* text);
// Sets the four switches to 0, -1, -1 (0 when "NLAUTO" is "YES") and 0.
nl_coding* ResetNLContext();
// The full lengths of a cost-centre and of an account code.
int NLCostCentreCodeLength();
int NLAccountCodeLength();
