// The command table: look-up by name and the handlers it reaches.
#include <gtest/gtest.h>

#include "src/cyclor/commands.h"
#include "src/cyclor/generate_orders.h"
#include "src/cyclor/price_update.h"

TEST(CommandTable, FindsEachCommandByName) {
  EXPECT_EQ(find_command(command_table, "op:opogen"), &generate_orders);
  EXPECT_EQ(find_command(command_table, "op:recreprice"), &cyclor_price_update);
  for (const char* name : {"", "op:", "op:opogen ", "OP:OPOGEN", "opogen", "op:order_load"})
    EXPECT_EQ(find_command(command_table, name), nullptr) << name;
  EXPECT_EQ(find_command(command_table, nullptr), nullptr);
}

TEST(CommandTable, HoldsTwoCommandsThenAnEmptyEntry) {
  EXPECT_STREQ(command_table[0].name, "op:opogen");
  EXPECT_STREQ(command_table[1].name, "op:recreprice");
  EXPECT_EQ(command_table[2].name, nullptr);
  EXPECT_EQ(command_table[2].handler, nullptr);
}

// "op:opogen" runs on a company: its end-to-end tests are in generate_orders_test.
TEST(CommandHandlersDeathTest, EndTheRunWithExitCodeZero) {
  EXPECT_EXIT(find_command(command_table, "op:recreprice")(""), ::testing::ExitedWithCode(0),
              "");
}
