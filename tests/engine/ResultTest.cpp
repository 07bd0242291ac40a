#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Result.h"

namespace {

using engine::Error;
using engine::Result;

Result<std::unique_ptr<int>> number(bool fails, int value) {
  if (fails) return Error{"no number: " + std::to_string(value)};
  return std::make_unique<int>(value);
}

Result<void> check(bool fails) {
  if (fails) return Error{"check failed"};
  return {};
}

// Adds two numbers; `reached` counts the steps that ran, so that a test sees where it stopped.
Result<int> sum(bool firstFails, bool secondFails, int& reached) {
  ENGINE_TRY_ASSIGN(std::unique_ptr<int> first, number(firstFails, 2));
  ++reached;
  ENGINE_TRY_ASSIGN(const std::unique_ptr<int> second, number(secondFails, 3));
  ++reached;
  return *first + *second;
}

Result<std::string> checked(bool fails, int& reached) {
  ENGINE_TRY(check(fails));
  ++reached;
  return std::string("checked");
}

TEST(EngineTry, AValueFlowsOnToTheNextStatement) {
  int reached = 0;
  auto total = sum(false, false, reached);
  ASSERT_TRUE(total.ok()) << total.error().message;
  EXPECT_EQ(*total, 5);
  EXPECT_EQ(reached, 2);

  reached = 0;
  auto text = checked(false, reached);
  ASSERT_TRUE(text.ok()) << text.error().message;
  EXPECT_EQ(*text, "checked");
  EXPECT_EQ(reached, 1);
}

TEST(EngineTry, AnErrorPassesUpUnchangedAndStopsTheCaller) {
  struct Case {
    bool firstFails;
    bool secondFails;
    std::string message;
    int reached;
  };
  for (const Case& c : {Case{true, false, "no number: 2", 0}, Case{false, true, "no number: 3", 1},
                        Case{true, true, "no number: 2", 0}}) {
    int reached = 0;
    auto total = sum(c.firstFails, c.secondFails, reached);
    ASSERT_FALSE(total.ok());
    EXPECT_EQ(total.error().message, c.message);
    EXPECT_EQ(reached, c.reached) << c.message;
  }

  int reached = 0;
  auto text = checked(true, reached);
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().message, "check failed");
  EXPECT_EQ(reached, 0);
}

}  // namespace
