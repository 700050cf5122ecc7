// Form input in the test process: lists of fields, arrays, bound fields,
// menus, selection lists and confirmations, driven by keystroke scripts.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "screen_fixture.h"

namespace {

// Runs keystroke scripts through the form, menu and pop-up calls inside the test process and
// compares buffers, returned keys and captured screens with the expected ones. A ScriptedScreen
// starts each test: it writes the script and any form text to a folder and resets the legend and
// the key sets, so forms are opened and keys set after it. One script line feeds one wait, and a
// script therefore needs as many entries as its test has waits. The capture holds the screen as it
// stood at a wait, before the keys of that wait were taken.
const char* const form_text =
    "form entry\n"
    "  field code 3 10 6\n"
    "  field amount 4 10 8\n"
    "  field note 5 10 10 init \"none\"\n"
    "  field shown 6 10 4\n"
    "  field qty_: 8 2 6\n"
    "  array qty 9 2 6 3\n"
    "  option 14 5 \"Add\"\n"
    "  option 15 5 \"Change\"\n"
    "  option 16 5 \"Delete\"\n"
    "end\n";

// Kept outside refuse_zero because the check routine is passed as a plain function pointer, which
// can carry no counter of its own.
int check_calls;
// Returns 0 to refuse the entry and nonzero to take it. The comparison is of text, so "0" is
// refused while "0.0" or an empty buffer would pass.
int refuse_zero(void* data) {
  ++check_calls;
  return std::strcmp(static_cast<char*>(data), "0") != 0;
}

}  // namespace

TEST(FormInput, GetfieldFillsBuffersAndReportsTheEndingKey) {
  ScriptedScreen screen("getfield", "ab<UP>\n12.5<DOWN>\nxyz<F9>\n", form_text);
  ASSERT_GE(openform("entry"), 0);
  // Pairs of key and flag closed by 0, here letting F1 and F9 end the input.
  setkeys(1, 1, 9, 1, 0);
  char code[7] = "old", amount[9] = "", shown[5] = "keep";
  // The fields go in as triples of name, buffer and picture, closed by 0. The minus in "-S4" makes
  // shown display-only, so the cursor passes over it: Up from code lands on amount, and Down from
  // amount goes round to code again. U6 turns the typed xyz into capitals.
  getfield("entry", 1, 1, "code", code, "U6", "shown", shown, "-S4", "amount", amount, "N8.2", 0);
  EXPECT_STREQ(code, "XYZ");  // up from the first field goes round to the last, then typed over
  EXPECT_STREQ(amount, "12.5");
  EXPECT_STREQ(shown, "keep");
  EXPECT_EQ(*Getfnkey(), 9);
  EXPECT_EQ(*Getgotkey(), 9);
  // Field numbers count from 1 in the order of the call, display-only fields included: code is 1,
  // shown 2 and amount 3. An unknown name gives 0.
  EXPECT_EQ(*Getfieldnum(), 1);
  EXPECT_EQ(getfieldno("amount", 0), 3);
  EXPECT_EQ(getfieldno("missing", 0), 0);
}

TEST(FormInput, KeysThatDoNotEndInputAreIgnored) {
  // Ignoring F5 must also keep the text and the cursor as they were: the B of the second entry
  // then lands behind the A, and the buffer reads AB.
  ScriptedScreen screen("setkeys", "A<F5>\nB<F9>\n", form_text);
  openform("entry");
  setkeys(9, 1, 0);
  char code[7] = "";
  getfield("entry", 1, 1, "code", code, "S6", 0);
  EXPECT_STREQ(code, "AB");
  EXPECT_EQ(*Getfnkey(), 9);
}

TEST(FormInput, ResumesAtTheCurrentFieldWhenNotTheFirstCall) {
  ScriptedScreen screen("resume", "<F2>\n7<F9>\n", form_text);
  openform("entry");
  setkeys(0);
  char code[7] = "", amount[9] = "";
  *Getfieldnum() = 0;
  // Starts at field 2, as the flag after it is 1. F2 ends the call there and leaves 2 as the
  // current field number.
  getfield("entry", 2, 1, "code", code, "S6", "amount", amount, "N8.0", 0);
  EXPECT_EQ(*Getfnkey(), 2);
  // With the flag at 0 the starting number 1 gives way to the current field, so the 7 goes into
  // amount and code stays empty.
  getfield("entry", 1, 0, "code", code, "S6", "amount", amount, "N8.0", 0);
  EXPECT_STREQ(amount, "7");
  EXPECT_STREQ(code, "");
}

TEST(FormInput, ArraysLabelsAndInitialValues) {
  ScriptedScreen screen("arrays", "5\n6<F9>\n", form_text);
  openform("entry");
  setkeys(0);
  // Element 0 addresses the heading field, which the form calls qty_: on row 8, while elements 1
  // and 3 fill rows 9 and 11. Element 2 stays blank for the entry below.
  putarray("entry", "qty", 0, "Qty", "qty", 1, "1", "qty", 3, "3", 0);
  char second[7] = "", third[7] = "3";
  // Enter after the 5 moves on from element 2 to element 3, where the 6 replaces the old 3 instead
  // of being added to it.
  getarray("entry", 1, 1, "qty", 2, second, "N6.0", "qty", 3, third, "N6.0", 0);
  EXPECT_STREQ(second, "5");
  EXPECT_STREQ(third, "6");
  char init[12];
  EXPECT_EQ(getinitval("entry", "note", init, sizeof init), 1);
  EXPECT_STREQ(init, "none");
  EXPECT_EQ(getinitval("entry", "nothing", init, sizeof init), 0);
  // The text looked for is the screen of the second wait: the 5 is in, but row 11 still shows 3
  // because the 6 was typed after that screen was captured. Column 2 gives the one leading blank.
  std::string capture = screen.capture();
  EXPECT_NE(capture.find("\n Qty\n 1\n 5\n 3\n"), std::string::npos) << capture;
}

TEST(FormInput, BoundFieldsWithACheckRoutine) {
  ScriptedScreen screen("bound", "0\n4<F9>\n", form_text);
  openform("entry");
  setkeys(0);
  char code[7] = "C1", amount[9] = "";
  AccessScreen(bindkind::display, nullptr, nullptr, 1, "code", 0, code, "S6", 0, 0);
  // The third argument reaches refuse_zero as its data. Being the field's own buffer, it holds the
  // entry under test when the routine runs.
  AccessScreen(bindkind::checked, refuse_zero, amount, 2, "amount", 0, amount, "N8.0", 0, 0);
  newput(2);
  // Reset after newput, so that the count covers the entries alone.
  check_calls = 0;
  // The field code is display-only, so both entries go to amount. The 0 is refused and the cursor
  // stays; the 4 ended by F9 is checked as well and taken, which makes two calls.
  newget(2, 1, 1);
  EXPECT_STREQ(amount, "4");
  EXPECT_EQ(check_calls, 2);
  // The second argument 1 looks the name up among the bound fields, where amount was given number
  // 2.
  EXPECT_EQ(getfieldno("amount", 1), 2);
  EXPECT_NE(screen.capture().find("         C1\n"), std::string::npos);
}

TEST(Menus, MenuPcselbrwAndConfdel) {
  // Nine entries for nine waits: two Downs and Enter for the menu, Down with F9 and then F1 for
  // the two pcselbrw calls, and F9, F1, F1 for the three confdel calls. One entry more or less
  // would shift the keys of the calls after it.
  ScriptedScreen screen("menus", "<DOWN>\n<DOWN>\n<ENTER>\n<DOWN>\n<F9>\n<F1>\n<F9>\n<F1>\n<F1>\n", form_text);
  openform("entry");
  EXPECT_EQ(menu(3, 1, 0), 3);
  // The names end at nullptr. One Down and F9 give 3 for these two names, and F1 gives 0, which a
  // caller can test as nothing chosen.
  EXPECT_EQ(pcselbrw("First", "Second", nullptr), 3);
  EXPECT_EQ(pcselbrw("First", "Second", nullptr), 0);
  EXPECT_EQ(confdel(0, 0, "Delete order 12?"), 1);
  EXPECT_EQ(confdel(0, 0, "Delete order 13?"), 0);
  EXPECT_NE(screen.capture().find("| Delete order 12?"), std::string::npos);
  // A caller without a question of its own: the general one, never a blank box.
  EXPECT_EQ(confdel(0, 0, nullptr), 0);
  EXPECT_NE(screen.capture().find("| Delete this record?"), std::string::npos);
}

TEST(Menus, ConfirmWaitsForItsKeyOrF1) {
  // The second argument of confirm is the confirming function key, and F9 serves when it is left
  // out: the same F9 that the first call passes over confirms in the third.
  ScriptedScreen screen("confirm", "<F9>\n<F5>\n<F1>\n<F9>\n", form_text);
  EXPECT_EQ(confirm("no_such_message_key", 5), 1);  // F9 is not the confirming key: ignored; F5
  EXPECT_EQ(confirm("no_such_message_key"), 0);     // F1
  EXPECT_EQ(confirm("no_such_message_key"), 1);     // F9
  EXPECT_NE(screen.capture().find("F5 confirm, F1 abandon"), std::string::npos) << screen.capture();
}

TEST(PopUps, PoplistWaitsForAnAllowedKeyAndFpopmsgFillsTheMessage) {
  ScriptedScreen screen("pops", "<F3>\n<F9>\n<ENTER>\n<ENTER>\n", form_text);
  // This set governs poplist: F3 uses up the first wait without ending the list, and the F9 of the
  // second wait is returned.
  allowkey(1, 9, 0);
  WRecordSourceLocation("GETKEY", "pops", 7);
  EXPECT_EQ(poplist("Row locked", "F1 or F9", nullptr), 9);  // F3 is not allowed
  EXPECT_EQ(*Getgotkey(), 9);
  popup("Working", 0);
  // The third wait, with the Working box still up, so its capture shows that the box was drawn.
  // popdown has to come before fpopmsg, as the fourth screen is checked for the absence of the
  // box.
  getkey(1);
  popdown();
  // 31 is the number of the Enter key, so getlabel supplies the word that is put into the message:
  // "Press Enter to continue".
  fpopmsg("press_label", getlabel(31), 0);
  std::string capture = screen.capture();
  EXPECT_NE(capture.find("--- wait 1: GETKEY pops:7 ---"), std::string::npos);
  EXPECT_NE(capture.find("| Press Enter to continue |"), std::string::npos) << capture;
  EXPECT_NE(capture.find("| Working"), std::string::npos);
  EXPECT_EQ(capture.substr(capture.find("--- wait 4")).find("Working"), std::string::npos);
}

// A wait's heading names its source file without folders: the same on every
// build machine, whatever path the compiler was given.
TEST(Screen, WaitHeadingsNameTheSourceFileAlone) {
  ScriptedScreen screen("heading", "<ENTER>\n<ENTER>\n<ENTER>\n");
  const struct {
    const char* source;
    const char* heading;
  } cases[] = {{"/home/build/src/despatch/bulk/bulk_despatch.cpp", "--- wait 1: GETKEY bulk_despatch.cpp:12 ---"},
               {"src/orderlines/line_steps/opdet", "--- wait 2: GETKEY opdet:12 ---"},
               {"pops", "--- wait 3: GETKEY pops:12 ---"}};
  // The location is recorded afresh before each wait. What follows the last slash is kept whole,
  // extension included: bulk_despatch.cpp, but plain opdet.
  for (const auto& c : cases) {
    WRecordSourceLocation("GETKEY", c.source, 12);
    getkey(1);
  }
  const std::string capture = screen.capture();
  for (const auto& c : cases) EXPECT_NE(capture.find(c.heading), std::string::npos) << c.source << capture;
}

TEST(Screen, HeaderLegendAndBlanking) {
  ScriptedScreen screen("header", "<ENTER>\n<ENTER>\n", form_text);
  screen_set_title("cyclor Vemo");
  header("K7/1.14", "Demo Co", "Generate", "left");
  fkeys("F9 Accept", "F2 Look up", 0);
  getkey(1);
  blkscn();
  fkeys(0);
  getkey(1);
  std::string capture = screen.capture();
  std::string first = capture.substr(0, capture.find("--- wait 2"));
  // The company starts after 36 columns, (80 - 7) / 2 rounded down, and the tag ends in column 80.
  // The last two arguments of header stand at the two margins of the second line.
  EXPECT_NE(first.find("cyclor Vemo                         Demo Co                              K7/1.14\n"
                       "Generate                                                                    left\n"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("\nF9 Accept   F2 Look up\n"), std::string::npos);
  EXPECT_EQ(capture.substr(capture.find("--- wait 2")).find("Demo Co"), std::string::npos);
}

TEST(Screen, HeaderShowsTitleCompanyAndTagInFull) {
  // Lines are 80 wide and the tag takes 7. The 45 character title runs past column 32, after which
  // a centred 16 character company would begin, so the 12 spare columns are split 6 and 6. A 31
  // character company leaves 80 - 7 - 31 - 2 = 40 for the title, which is cut after "Service P".
  // Without a title the company is centred, after 32 blanks.
  struct Case {
    const char* title;
    const char* company;
    const char* line;
  } cases[] = {
      // The company cannot stand in the middle: it takes the middle of the room left.
      {"cyclor Vemo Arcton Version 3.0 Service Pack 8", "Demo Company Ltd",
       "cyclor Vemo Arcton Version 3.0 Service Pack 8      Demo Company Ltd      K7/1.14"},
      // No room for all three: the title gives way, the company and the tag stay whole.
      {"cyclor Vemo Arcton Version 3.0 Service Pack 8", "International Trading Group Ltd",
       "cyclor Vemo Arcton Version 3.0 Service P International Trading Group Ltd K7/1.14"},
      {"", "Demo Company Ltd", "                                Demo Company Ltd                         K7/1.14"},
  };
  ScriptedScreen screen("header_full", "<ENTER>\n<ENTER>\n<ENTER>\n", form_text);
  for (const Case& c : cases) {
    screen_set_title(c.title);
    header("K7/1.14", c.company, "", "");
    getkey(1);
  }
  const std::string capture = screen.capture();
  // The newline added to the expected line makes the match fail if anything stands to the right of
  // the tag.
  for (const Case& c : cases)
    EXPECT_NE(capture.find(std::string(c.line) + "\n"), std::string::npos) << c.line << "\n" << capture;
}

TEST(Screen, ClosingAFormShowsAgainTheFormsBeneath) {
  const char* forms =
      "form main\n"
      "  text 4 3 \"Recurring Invoicing - Generate Orders\"\n"
      "  text 6 3 \"Multiplier\"\n"
      "  field multiplier 6 24 6\n"
      "end\n"
      "form progress\n"
      "  text 4 3 \"Recurring Invoicing - Order Load\"\n"
      "  text 6 3 \"Orders loaded\"\n"
      "  field num_orders 6 24 8\n"
      "end\n"
      "form other\n"
      "  text 10 3 \"Another screen\"\n"
      "end\n";
  ScriptedScreen screen("close_form", "<ENTER>\n<ENTER>\n<ENTER>\n", forms);
  openform("main");
  putfield("main", "multiplier", "2", 0);
  openform("progress");
  putfield("progress", "num_orders", "       5", 0);
  // progress lay over the lines of main. Closing it has to bring back main's texts and also the 2
  // put into its field, without another putfield.
  closform("progress");
  getkey(1);
  // A form closed after the screen was blanked leaves the new screen alone.
  openform("progress");
  // Blanking takes main and progress off the screen, so closing them later must neither bring main
  // back nor disturb other.
  blkscn();
  openform("other");
  closform("progress");
  getkey(1);
  closform("main");  // no longer on the screen either
  getkey(1);
  const std::string capture = screen.capture();
  const std::string first = capture.substr(0, capture.find("--- wait 2"));
  EXPECT_NE(first.find("\n  Recurring Invoicing - Generate Orders\n\n  Multiplier           2\n"), std::string::npos)
      << first;
  EXPECT_EQ(first.find("Orders loaded"), std::string::npos) << first;
  const std::string later = capture.substr(capture.find("--- wait 2"));
  EXPECT_EQ(later.find("Recurring Invoicing"), std::string::npos) << later;
  int shown = 0;
  // Counts the line over the two remaining waits. Each search resumes one past the last hit, and 2
  // means that the form stood once on each screen.
  for (std::size_t at = later.find("\n  Another screen\n"); at != std::string::npos;
       at = later.find("\n  Another screen\n", at + 1))
    ++shown;
  EXPECT_EQ(shown, 2) << later;
}

TEST(FormInput, FormKeysEndInputAndShowTheirCaptions) {
  ScriptedScreen screen("usekey", "A<F5>\n<F9>\n", form_text);
  openform("entry");
  setkeys(9, 1, 0);
  // Adds F5 to the ending keys while this form is in use, although setkeys names F9 alone, and
  // puts the caption at the foot of the screen.
  usekey("entry", 5, "F5 Notes", 0);
  char code[7] = "";
  getfield("entry", 1, 1, "code", code, "S6", 0);
  EXPECT_EQ(*Getfnkey(), 5);
  EXPECT_STREQ(code, "A");
  EXPECT_NE(screen.capture().find("\nF5 Notes\n"), std::string::npos);
  usekey("entry", 0);
  closform("entry");
  getfield("entry", 1, 1, "code", code, "S6", 0);  // not open: waits for an ending key all the same
  EXPECT_EQ(*Getfnkey(), 9);
}

TEST(FormArrays, AttributesLimitsAndClearing) {
  ScriptedScreen screen("attributes", "<ENTER>\n<ENTER>\n<ENTER>\n", form_text);
  openform("entry");
  int low = 0, high = 0;
  EXPECT_EQ(arraylim("entry", "qty", &low, &high), 1);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 3);
  EXPECT_EQ(arraylim("entry", "code", &low, &high), 1);  // a plain field is one element
  EXPECT_EQ(high, 1);
  EXPECT_EQ(arraylim("entry", "none", &low, &high), 0);
  // An unknown name sets the upper limit to 0, so the value left by the call before it cannot be
  // taken for an answer.
  EXPECT_EQ(high, 0);
  putarray("entry", "qty", 1, "one", "qty", 3, "three", 0);
  // chattr returns the former attribute: 0 here, 1 at the second call. The highlight goes to what
  // is written between the two calls, so elements 1 and 3, written earlier, stay plain.
  EXPECT_EQ(chattr("entry", "qty", -1, 1), 0);
  putarray("entry", "qty", 2, "two", 0);  // written highlighted
  EXPECT_EQ(chattr("entry", "qty", -1, 0), 1);
  getkey(1);
  blkscn();  // a form drawn again keeps its highlighted element
  openform("entry");
  getkey(1);
  // Has to remove the texts and also the highlight, which outlived blkscn and the second openform.
  clearsub("entry", "qty");
  getkey(1);
  const std::string capture = screen.capture();
  const std::size_t second = capture.find("--- wait 2"), third = capture.find("--- wait 3");
  EXPECT_NE(capture.find("\n two\n"), std::string::npos) << capture;
  // Element 2 lies one row below the array's first row, 9, and is 6 wide from column 2, hence
  // 10:2-7.
  EXPECT_NE(capture.substr(0, second).find("highlighted: 10:2-7\n"), std::string::npos) << capture;
  EXPECT_NE(capture.substr(second, third - second).find("highlighted: 10:2-7\n"), std::string::npos) << capture;
  const std::string cleared = capture.substr(third);
  EXPECT_EQ(cleared.find("highlighted:"), std::string::npos) << cleared;
  EXPECT_EQ(cleared.find("three"), std::string::npos) << cleared;
}

TEST(FormInput, ChooseEndsOnTheKeysAllowkeyNamesAndWaitsOverNoRows) {
  ScriptedScreen screen("choose_keys", "<F5>\n<DOWN>\n<F6>\n<F3>\n<F1>\n<F5>\n<F3>\n", form_text);
  ASSERT_GE(openform("entry"), 0);
  // The set stays in force over the calls below until allowkey(0). F1 is not in it and still ends
  // choose, with 1.
  allowkey(9, 3, 6, 0);
  // Goes in as the starting row and comes out as the row on which the key was pressed: one Down
  // takes it from 1 to 2.
  int row = 1;
  EXPECT_EQ(choose("entry", "qty", 1, 3, &row), 6);  // F5 is not named: the bell, then Down, F6
  EXPECT_EQ(row, 2);
  EXPECT_EQ(*Getfnkey(), 6);
  EXPECT_EQ(choose("entry", "qty", 1, 3, &row), 3) << "the set is not used up";
  EXPECT_EQ(choose("entry", "qty", 1, 3, &row), 1);
  EXPECT_EQ(choose("entry", "qty", 1, 0, &row), 3) << "no rows: F5 rings the bell, F3 ends";
  allowkey(0);
  // Has to return without a wait, as the seven script entries are used up by now.
  EXPECT_EQ(choose("entry", "qty", 1, 0, &row), 0) << "no rows and no keys named: nothing to wait for";
}
