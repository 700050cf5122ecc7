// Decimals and number formats of contract figures: percentages, values,
// period counts and quantities of a usage type, each setting read once per
// run and each format rebuilt only when its decimals change.
#pragma once

// The decimals a system key gives (0 to 9), else the default after a pop-up
// naming the key ("system_key_missing" or "system_key_invalid" with
// "default_used").
int DecimalsSetting(const char* key, int default_decimals);

int PercentDecimals();  // "RBPERCDEC", default 2
int ValueDecimals();    // "STVALDEC", default 2
int CountDecimals();    // 0
// The decimals of a usage type's unit (cached for the last type asked): 0
// for a blank type, "STQTYDEC" for a type not on file.
int UsageTypeDecimals(const char* usage_type);
// UsageTypeDecimals for a usage type, else the value of "RBTIMEDEC".
int UsageOrTimeDecimals(const char* usage_type);
// -1 when order processing is installed with multiple units, else 0.
int MultipleUnits();

// Input formats "N20.<d>" and display formats "%-20.<d>f".
const char* PercentInputFormat();
const char* PercentFormat();
const char* ValueInputFormat();
const char* ValueFormat();
const char* CountInputFormat();
const char* CountFormat();
// Null gives "N20." and "%-20f".
const char* UsageInputFormat(const char* usage_type);
const char* UsageFormat(const char* usage_type);
const char* UsageOrTimeInputFormat(const char* usage_type);
const char* UsageOrTimeFormat(const char* usage_type);

// An empty text for a value of exactly 0 when the blank flag is set, else
// the value printed with the format.
const char* FormatBlankZero(const char* format, double value, int blank);
