#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "ServerStart.h"

// The options every reference server's program shares, with a program's own number options.
namespace {

const server_start::Program kProgram{
    .name = "saude-test-server",
    .usage = "usage: saude-test-server\n",
    .folderOption = "--content",
    .defaultFolder = "/conteudo",
    .defaultPort = 8099,
    .what = "serving",
    .scheme = "http",
    .numbers = {{"--header-timeout", 5, 1, 3600}, {"--most-waiting", 4096, 1, 1000000}},
};

std::variant<server_start::Options, int> begin(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "saude-test-server");
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  return server_start::begin(kProgram, static_cast<int>(argv.size()), argv.data());
}

TEST(ServerStart, NumberOptionsHaveTheirDefaultsAndTakeValuesInTheirRange) {
  auto plain = begin({});
  ASSERT_TRUE(std::holds_alternative<server_start::Options>(plain));
  EXPECT_EQ(std::get<server_start::Options>(plain).number("--header-timeout"), 5);
  EXPECT_EQ(std::get<server_start::Options>(plain).number("--most-waiting"), 4096);

  auto given = begin({"--most-waiting", "12", "--port", "0", "--header-timeout", "3600"});
  ASSERT_TRUE(std::holds_alternative<server_start::Options>(given));
  const auto& options = std::get<server_start::Options>(given);
  EXPECT_EQ(options.number("--header-timeout"), 3600);
  EXPECT_EQ(options.number("--most-waiting"), 12);
  EXPECT_EQ(options.port, 0);
}

TEST(ServerStart, ANumberOutOfItsRangeOrNotANumberIsAUsageError) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--header-timeout", "0"},
           {"--header-timeout", "3601"},
           {"--most-waiting", "-4"},
           {"--most-waiting", "12x"},
           {"--most-waiting", ""},
           {"--header-timeout"},
           {"--idle-timeout", "5"},
       }) {
    auto outcome = begin(arguments);
    ASSERT_TRUE(std::holds_alternative<int>(outcome)) << arguments[0];
    EXPECT_EQ(std::get<int>(outcome), 2) << arguments[0];
  }
}

}  // namespace
