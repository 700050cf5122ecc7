// The quick exit, the ending and the date columns shared by the look-up
// windows of the contract screens.
#pragma once

// With the quick flag: the "f8_quick_and_arrows" caption and F8 ending the
// window.
void QuickExitOffer(int quick);
// After a window: got-key from the function key; true when the window ended
// with F9, or with F8 when quick exit was offered.
bool BrowseChosen(int quick);
// A date column's text (BROWSE_TEXT_SIZE bytes) of a day number; blank for 0.
void BrowseDateText(char* text, int day);
