// The shipping details of an order: the checks of the ship note, shippers
// and postcode with the field to re-enter, the shippers' names and
// addresses, and the shipment totals form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/resources.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "src/stock/shipping/ship_details.h"
#include "tools/run_company.h"
#include "tools/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// CARRIER1 is known only as a supplier and DEPOT only as a general address, so a result shows
// which table answered. LEGALPAPER is not set here; suppliers_with puts it in front.
constexpr const char* kSuppliers = R"(
system PL_INSTAL "YES"
system PLFILESDD "pl/"
system POSTCODWRN "WARN"
table plsupp.m
row
  supplier "CARRIER1"
  name "Fast Freight"
  postcode "01000-000"
table ceaddr.m
row
  code "DEPOT"
  name "Main depot"
)";

// The suppliers' company with legal paper in the mode given.
std::string suppliers_with(const char* legal_paper) {
  std::string text = "system LEGALPAPER \"";
  text.append(legal_paper).append("\"\n").append(kSuppliers);
  return text;
}

// The field numbers are examples that a caller's form might use. The spread between them lets a
// test tell from reenter_field which check refused.
ship_details details_with(const char* note, const char* previous) {
  ship_details details{};
  std::strcpy(details.ship_note, note);
  std::strcpy(details.previous_ship_note, previous);
  details.shipnote_field = 5;
  details.shipper1_field = 6;
  details.shipdept_field = 12;
  details.postcode_field = 13;
  return details;
}

TEST(ShipDetails, ShipNoteAndShippersPointAtTheFieldToReEnter) {
  // Three of the cases are refused, and each refusal shows a message that takes one ENTER. A new
  // refused case needs another line here.
  fixture::RunCompany company(suppliers_with("NO"), "ship_checks", {},
                              "<ENTER>\n<ENTER>\n<ENTER>\n");
  struct Case {
    const char* name;
    const char* note;
    const char* previous;
    int hold_allowed;
    const char* shipper2;
    int valid;
    int field;
  } const cases[] = {
      {"plain note", "Y", "N", 0, "", 1, 0},
      {"printed note kept", "P", "P", 0, "", 1, 0},
      {"printed note set by hand", "P", "N", 0, "", 0, 5},
      {"held note allowed", "H", "N", 1, "", 1, 0},
      {"held note refused", "H", "N", 0, "", 0, 5},
      {"supplier and general address", "N", "N", 0, "DEPOT", 1, 0},
      {"missing second shipper", "N", "N", 0, "NOBODY", 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is built anew for each case, so a field number left by a refused case can't pass
    // for the result of the next.
    ship_details details = details_with(c.note, c.previous);
    details.hold_allowed = c.hold_allowed;
    std::strcpy(details.shipper[0], "CARRIER1");
    std::strcpy(details.shipper[1], c.shipper2);
    EXPECT_EQ(ValidateShipDetails(&details), c.valid);
    // A valid section leaves 0. The second shipper is found by counting on from the first, so
    // NOBODY in second place gives 6 + 1 = 7, while a refused ship note gives 5.
    EXPECT_EQ(details.reenter_field, c.field);
  }
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("The ship note must be Y or N"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Shipper NOBODY does not exist"), std::string::npos) << screens;
}

// An empty postcode is only a warning under POSTCODWRN "WARN": F9 accepts it and the section is
// valid, F1 refuses it and points at field 13. Once 01000 is filled in, the third check asks
// nothing, which matters because both scripted answers are used up by then.
TEST(ShipDetails, EmptyPostcodeWarnsAndF1ReEntersIt) {
  fixture::RunCompany company(suppliers_with("NO"), "ship_postcode", {"DA0820"},
                              "<F9>\n<F1>\n");
  ship_details details = details_with("Y", "Y");
  details.postcode_check = 1;
  EXPECT_EQ(ValidateShipDetails(&details), 1);
  EXPECT_EQ(ValidateShipDetails(&details), 0);
  EXPECT_EQ(details.reenter_field, 13);
  std::strcpy(details.postcode, "01000");
  EXPECT_EQ(ValidateShipDetails(&details), 1);
  EXPECT_NE(company.capture().find("The postcode is empty"), std::string::npos);
}

TEST(ShipDetails, ShipperNamesComeFromSuppliersOrGeneralAddresses) {
  fixture::RunCompany company(suppliers_with("NO"), "ship_names");
  shipper_lines lines{};
  EXPECT_EQ(ShipperNameAddress("CARRIER1  ", &lines), 1);
  EXPECT_EQ(trimmed_right(lines[0]), "Fast Freight");
  EXPECT_EQ(trimmed_right(lines[5]), "01000-000");
  EXPECT_EQ(ShipperNameAddress("DEPOT", &lines), 2);
  EXPECT_EQ(trimmed_right(lines[0]), "Main depot");
  // Nine characters are never a supplier code.
  EXPECT_EQ(ShipperNameAddress("CARRIER1X", &lines), 0);
  EXPECT_EQ(ShipperNameAddress("NOBODY", nullptr), 0);
}

// DEPOT, which gives 2 with LEGALPAPER "NO", gives 0 under "INVOICE", while the supplier is still
// found.
TEST(ShipDetails, GeneralAddressesAreNoShippersUnderLegalPaper) {
  fixture::RunCompany company(suppliers_with("INVOICE"), "ship_names_lp");
  EXPECT_EQ(ShipperNameAddress("CARRIER1", nullptr), 1);
  EXPECT_EQ(ShipperNameAddress("DEPOT", nullptr), 0);
}

TEST(ShipDetails, ShipperChosenAmongSuppliersUnderLegalPaper) {
  fixture::RunCompany company(suppliers_with("INVOICE"), "ship_select",
                              {}, "<ENTER>\n<F9>\n");
  char code[11] = "";
  shipper_lines lines{};
  // A choice made is answered with -1, and both the code and the name and address lines are
  // filled.
  EXPECT_EQ(ShipperSelect(code, &lines), -1);
  EXPECT_STREQ(code, "CARRIER1");
  EXPECT_EQ(trimmed_right(lines[0]), "Fast Freight");
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Suppliers by alphabetical key"), std::string::npos) << screens;
  // Under legal paper the general addresses must not even be offered, so their title may appear
  // nowhere on the captured screens.
  EXPECT_EQ(screens.find("General addresses"), std::string::npos);
}

TEST(ShipDetails, WithoutThePurchaseLedgerTheShipperIsAGeneralAddressTitledShippers) {
  fixture::RunCompany company(
      "system LEGALPAPER \"NO\"\ntable ceaddr.m\nrow\n  code \"ALPHA\"\n  name \"First\"\nrow\n  code \"DEPOT\"\n"
      "  name \"Main depot\"\n",
      "ship_general", {}, "<F9>\n");
  char code[11] = "DEPOT";  // the window starts at the shipper held
  shipper_lines lines{};
  EXPECT_EQ(ShipperSelect(code, &lines), -1);
  // The code comes back padded with blanks, hence the trimming. DEPOT is the second row, so a
  // single F9 can only return it because the window opened at the code already held; from the top
  // it would have given ALPHA.
  EXPECT_EQ(trimmed_right(code), "DEPOT");
  EXPECT_EQ(trimmed_right(lines[0]), "Main depot");
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Shippers"), std::string::npos) << screens;
}

// The first entry tries -1 packages, clears the message with ENTER, then puts in 3 and 12.5 and
// accepts with F9. The second types 9 and leaves with F1. The last F9 answers the question about
// the recalculation.
TEST(ShipDetails, ShipmentTotalsRefuseNegativeFiguresAndF1KeepsThem) {
  fixture::RunCompany company(kSuppliers, "ship_tail", {},
                              "<CLEAR>-1<F9>\n<ENTER>\n<CLEAR>3<DOWN>\n<CLEAR>12.5<F9>\n<CLEAR>9<F1>\n<F9>\n");
  long packages = 2;
  double weight = 1.5;
  EXPECT_EQ(ShipTailEntry(&packages, &weight, 1), -1);
  EXPECT_EQ(packages, 3);
  EXPECT_DOUBLE_EQ(weight, 12.5);
  // Leaving with F1 gives 0 and drops the 9 already typed, so the caller's 3 packages stand.
  EXPECT_EQ(ShipTailEntry(&packages, &weight, 1), 0);
  EXPECT_EQ(packages, 3);
  EXPECT_TRUE(AskRecalcShipTail());
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("The total packages cannot be negative"), std::string::npos) << screens;
}

// The section's fields follow the caller's, the optional ones only when
// shown; the postcode needs DA0820 and the postcode rule.
TEST(ShipDetails, SectionFieldsAreNumberedAfterTheCallersFields) {
  fixture::RunCompany company(kSuppliers, "ship_fields", {"DA0820"});
  ship_details bare{};
  // The second argument is the last field number the caller has used, and the result is the last
  // one used by the section. After 4 the ten basic fields take 5 to 14. A field that isn't shown
  // gets 0, as the postcode does here although DA0820 is on, because postcode_check is not set.
  EXPECT_EQ(UseShipFields(&bare, 4), 4 + 10);
  EXPECT_EQ(bare.delmeth_field, 0);
  EXPECT_EQ(bare.payer_reference_field, 5);
  EXPECT_EQ(bare.shipnote_field, 8);
  EXPECT_EQ(bare.shipper1_field, 9);
  EXPECT_EQ(bare.shipdept_field, 14);
  EXPECT_EQ(bare.postcode_field, 0);
  ship_details full{};
  full.show_address = full.show_method = full.show_despatch = full.show_language = full.postcode_check = 1;
  // Six address lines take 1 to 6 and the method 7. The optional fields stand among the basic ones
  // and not behind them: the two despatch fields start at 17, where the tenth basic field would
  // otherwise be, the language is 19 and the postcode closes the section at 21.
  EXPECT_EQ(UseShipFields(&full, 0), 6 + 1 + 10 + 2 + 1 + 1);
  EXPECT_EQ(full.delmeth_field, 7);
  EXPECT_EQ(full.date_despatched_field, 17);
  EXPECT_EQ(full.clientlang_field, 19);
  EXPECT_EQ(full.postcode_field, 21);
}

// A caller's form with the shipping section, in a copy of the resources.
constexpr const char* kSectionForm = R"(form ship_section
  array  address_line 1 2 32 6
  field  delmeth 1 40 10
  field  delmeth_desc 1 52 25
  field  payer_reference 2 40 10
  field  payer_ref_desc 2 52 25
  field  payer_response 3 40 10
  field  payer_response_desc 3 52 25
  field  delreason 4 40 10
  field  delreason_desc 4 52 25
  field  shipnote 5 40 1 init "N"
  field  shipdept 6 40 2 init "01"
  field  shipper1 8 2 10
  field  shipper1_name 8 14 33
  field  shipper2 9 2 10
  field  shipper2_name 9 14 33
  field  shipper3 10 2 10
  field  shipper3_name 10 14 33
  array  shipper1_address 12 2 25 5
  array  shipper2_address 12 28 25 5
  array  shipper3_address 12 54 25 5
  field  shiptext 18 2 60 init "Handle with care"
  field  appear 19 2 60
end
)";

TEST(ShipDetails, SectionTakesItsDefaultsShowsShippersAndLooksThemUp) {
  // The form is added to a temporary copy, so the shared resources stay as they are.
  fixture::TempDir resources("ship_resources");
  fs::copy(resource_root(), resources.path(), fs::copy_options::recursive);
  std::ofstream(resources.path() + "/forms/op/ship_section.frm") << kSectionForm;
  // The variable must name the copy before the messages are reloaded and before the form is
  // opened, as both are to come from there.
  setenv("CYCLOR_RESOURCES", resources.path().c_str(), 1);
  messages_reload();
  const std::string keys =
      "<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><F2>\n"  // on shipper 2
      "<DOWN><DOWN><ENTER>\n"                                                   // general addresses
      "<F9>\n"                                                                  // the depot
      "<DOWN><DOWN><F2>\n<ENTER>\n"                                            // the text: no look-up
      "<F9>\n";
  {
    fixture::RunCompany company(suppliers_with("NO"), "ship_section", {},
                                keys);
    // The application "op" goes with the forms/op directory the test form was written to.
    ScopedApp app("op", "ship_section");
    ship_details details{};
    details.form = "ship_section";
    details.show_address = 1;
    ASSERT_GE(openform("ship_section"), 0);
    useform("ship_section");
    std::strcpy(details.shipper[0], "CARRIER1");
    std::strcpy(details.address[0], "1 Dock Road");
    // Only empty fields take the form's initial values: the text, the note "N" and the department
    // "01". They are read from the open form, so this has to come after openform and useform.
    ShipDefaults(&details);
    EXPECT_STREQ(details.ship_text, "Handle with care");
    EXPECT_STREQ(details.ship_note, "N");
    EXPECT_STREQ(details.shipping_department, "01");
    ShowShipFields(&details);
    // The address is shown and the other optional fields are not, so the section has 6 + 10 = 16
    // fields. Eleven steps down from field 1 reach field 12, the second shipper, and two more
    // reach the shipping text at 14.
    const int count = UseShipFields(&details, 0);
    // Look-up and accept are made to end the entry, so that enewget returns and the key pressed
    // can be examined.
    setkeys(fkey::lookup, 1, fkey::accept, 1, 0);
    enewget(0, count, 1, 1, -1);
    ASSERT_EQ(*Getfnkey(), fkey::lookup);
    // A shipper chosen gives -1 and its code is stored at the full ten characters. On a field
    // without a look-up the answer is 0 and a message is shown.
    EXPECT_EQ(ShipFieldBrowse(&details, *Getfieldnum(), 1), -1);
    EXPECT_STREQ(details.shipper[1], "DEPOT     ");
    // Entry resumes on the field the operator was in, which is what the steps down in the next key
    // line count from.
    enewget(0, count, *Getfieldnum(), 1, -1);
    ASSERT_EQ(*Getfnkey(), fkey::lookup);
    EXPECT_EQ(ShipFieldBrowse(&details, *Getfieldnum(), 1), 0);
    enewget(0, count, *Getfieldnum(), 1, -1);
    EXPECT_EQ(*Getfnkey(), fkey::accept);
    setkeys(0);
    closform("ship_section");
    const std::string screens = company.capture();
    EXPECT_NE(screens.find("Fast Freight"), std::string::npos) << screens;
    EXPECT_NE(screens.find("1 Dock Road"), std::string::npos);
    EXPECT_NE(screens.find("Main depot"), std::string::npos);
    EXPECT_NE(screens.find("No look-up on this field"), std::string::npos) << screens;
  }
  // The company has already ended with the inner block. The variable is removed and the messages
  // are read again, so later tests don't work from the temporary copy.
  unsetenv("CYCLOR_RESOURCES");
  messages_reload();
}

}  // namespace
