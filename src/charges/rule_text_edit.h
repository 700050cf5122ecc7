// Work on rule texts: the growing engine text, the bracket check, and the
// replacement of a whole operand or condition inside a text.
#pragma once

// Appends length characters of the text (-1: all of it; never past its end)
// to a growing engine text of the given capacity. A capacity of 0 starts a
// new text of step + 1 bytes; the capacity grows by the step until it holds.
void CGAppendText(const char* text, int length, char** growing, int* capacity, int step);

// -1 when the text tokenises and holds as many opening as closing brackets.
int CGBracketsBalanced(const char* text);

// Mode 1: the word stands as an operand (brackets or operators, or nothing,
// on each side). Mode 2: the word stands as a whole condition (logical
// operators beyond any brackets, signs and blanks, or nothing). -1 or 0.
int CGIsWholeOperand(const char* before, const char* after, int mode);

// Replaces each occurrence of the word that stands whole by the mode (only
// the first with the flag set) in the engine text, which may be moved; its
// capacity follows.
void CGReplaceWholeOperand(char** text, int* capacity, const char* replacement, const char* word,
                           int mode, int first_only);
