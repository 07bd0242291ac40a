/*
 * Drives server_start::begin with made-up command lines and checks the variant it returns: parsed
 * options on success, or the integer 2 for the usage and file errors whose value is compared. Two
 * program descriptions decide which options are accepted, one with bounded numbers and one with a
 * key, a token secret and texts. A local helper turns string lists into the argc and argv form.
 * Secrets are read from temporary files or from std::cin, whose buffer is swapped for the length
 * of one call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "ServerStart.h"
#include "tests/support/TempFolder.h"

// The options every reference server's program shares, with a program's own number options.
namespace {

// Each entry in numbers is name, default, lowest and highest value, both ends included:
// --header-timeout is 5 when absent, takes 3600 and refuses 0 and 3601.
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

// A program with a key, a token secret and text options, as the speech and app servers have.
const server_start::Program kSecretProgram{
    .name = "saude-test-server",
    .usage = "usage: saude-test-server\n",
    .folderOption = "--content",
    .defaultFolder = "/conteudo",
    .defaultPort = 8099,
    .takesKey = true,
    .takesTokenSecret = true,
    .what = "serving",
    .scheme = "http",
    .texts = {"--web", "--relay-upstream"},
};

// The list is taken by value because argv needs writable characters, which point into these
// strings until the call returns.
std::variant<server_start::Options, int> begin(std::vector<std::string> arguments,
                                               const server_start::Program& program = kProgram) {
  // The program name fills argv[0]. It goes in before any pointer is taken, since inserting moves
  // the strings and would leave earlier pointers dangling.
  arguments.insert(arguments.begin(), "saude-test-server");
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  return server_start::begin(program, static_cast<int>(argv.size()), argv.data());
}

TEST(ServerStart, NumberOptionsHaveTheirDefaultsAndTakeValuesInTheirRange) {
  auto plain = begin({});
  ASSERT_TRUE(std::holds_alternative<server_start::Options>(plain));
  EXPECT_EQ(std::get<server_start::Options>(plain).number("--header-timeout"), 5);
  EXPECT_EQ(std::get<server_start::Options>(plain).number("--most-waiting"), 4096);

  // The options come in another order than they are declared, and 3600 sits exactly on the upper
  // bound.
  auto given = begin({"--most-waiting", "12", "--port", "0", "--header-timeout", "3600"});
  ASSERT_TRUE(std::holds_alternative<server_start::Options>(given));
  const auto& options = std::get<server_start::Options>(given);
  EXPECT_EQ(options.number("--header-timeout"), 3600);
  EXPECT_EQ(options.number("--most-waiting"), 12);
  EXPECT_EQ(options.port, 0);
}

TEST(ServerStart, ANumberOutOfItsRangeOrNotANumberIsAUsageError) {
  // In turn: below the range, above it, negative, trailing letters after digits, an empty value,
  // no value at all, and an option that kProgram doesn't declare.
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

TEST(ServerStart, TextOptionsAreEmptyUnlessGiven) {
  TempFolder folder("server-start-");
  std::ofstream(folder / "key") << "chave\n";
  auto given = begin({"--key-file", (folder / "key").string(), "--web", "/pagina"}, kSecretProgram);
  ASSERT_TRUE(std::holds_alternative<server_start::Options>(given));
  const auto& options = std::get<server_start::Options>(given);
  EXPECT_EQ(options.text("--web"), "/pagina");
  EXPECT_EQ(options.text("--relay-upstream"), "");
  // Leaving out the token secret is no error even for a program that takes one; it stays empty.
  EXPECT_EQ(options.tokenSecret, "");
  // Here --web is the last argument, so it has no value to take.
  auto unknown = begin({"--key-file", (folder / "key").string(), "--web"}, kSecretProgram);
  ASSERT_TRUE(std::holds_alternative<int>(unknown));
  EXPECT_EQ(std::get<int>(unknown), 2);
  // A program without the option takes no token secret.
  auto refused = begin({"--token-secret-file", (folder / "key").string()});
  ASSERT_TRUE(std::holds_alternative<int>(refused));
}

// The key and the token secret come from files, or both from one pipe, the key's line first.
TEST(ServerStart, TheKeyAndTheTokenSecretComeFromFilesOrOnePipe) {
  TempFolder folder("server-start-");
  std::ofstream(folder / "key") << "chave\n";
  // Only the first line counts as the secret; the second must not appear in the result.
  std::ofstream(folder / "secret") << "segredo-dos-tokens\noutra linha\n";
  std::ofstream(folder / "empty") << "";
  // A dash means standard input. With both on the pipe, "chave\nsegredo\n" gives the key "chave"
  // and the secret "segredo"; when the key has its own file, the pipe's first line is the secret.
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    std::string key;
    std::string secret;
  } cases[] = {
      {{"--key-file", (folder / "key").string(), "--token-secret-file",
        (folder / "secret").string()},
       "",
       "chave",
       "segredo-dos-tokens"},
      {{"--key-file", "-", "--token-secret-file", "-"}, "chave\nsegredo\n", "chave", "segredo"},
      {{"--key-file", (folder / "key").string(), "--token-secret-file", "-"},
       "segredo\n",
       "chave",
       "segredo"},
  };
  for (const auto& c : cases) {
    std::istringstream input(c.input);
    // std::cin borrows the buffer of a local stream, so the old one goes back right after the
    // call, before an assertion can leave the test and before input is destroyed.
    auto* kept = std::cin.rdbuf(input.rdbuf());
    auto outcome = begin(c.arguments, kSecretProgram);
    std::cin.rdbuf(kept);
    ASSERT_TRUE(std::holds_alternative<server_start::Options>(outcome)) << c.input;
    EXPECT_EQ(std::get<server_start::Options>(outcome).key, c.key);
    EXPECT_EQ(std::get<server_start::Options>(outcome).tokenSecret, c.secret);
  }
  // "empty" exists without any content, while "nada" is never created; both end in status 2
  // although the key file is good.
  for (const char* file : {"empty", "nada"}) {
    auto outcome = begin(
        {"--key-file", (folder / "key").string(), "--token-secret-file", (folder / file).string()},
        kSecretProgram);
    ASSERT_TRUE(std::holds_alternative<int>(outcome)) << file;
    EXPECT_EQ(std::get<int>(outcome), 2) << file;
  }
}

}  // namespace
