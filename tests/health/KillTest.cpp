#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "health/ArquivoMedidas.h"
#include "tests/support/TempFolder.h"

namespace {

// Saves one entry more per round, for ever, and reports each save that completed on the pipe.
[[noreturn]] void saveForEver(const std::filesystem::path& file, int report) {
  auto document = ArquivoMedidas::ler(file);
  if (!document) _exit(3);
  for (;;) {
    const int next = document->data ? static_cast<int>(document->data->size()) : 0;
    ArquivoMedidas::acrescenta(*document, {0, "05/03/2026 14:07", std::to_string(next)});
    if (!ArquivoMedidas::grava(file, *document)) _exit(4);
    if (write(report, &next, sizeof next) != sizeof next) _exit(5);
  }
}

// 40 rounds by default; SAUDE_KILL_ROUNDS asks for more (or fewer).
int rounds() {
  const char* asked = std::getenv("SAUDE_KILL_ROUNDS");
  if (!asked) return 40;
  int count = 0;
  const std::string_view text(asked);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc{} || end != text.data() + text.size() || count < 1) {
    ADD_FAILURE() << "SAUDE_KILL_ROUNDS is not a positive whole number: " << text;
    return 0;
  }
  return count;
}

// A process killed at any moment of its saves leaves a file that reads, holding every entry
// whose save had completed; the leftovers of a killed save go with the next save.
TEST(KilledSaves, LoseNoCompletedSaveAndLeaveAReadableFile) {
  const TempFolder folder("saude-kill-");
  const auto file = folder / "datapeso.json";
  std::mt19937 random(20260305);
  std::uniform_int_distribution<int> pause(0, 20000);
  int completed = -1;
  for (int round = 0; round < rounds(); ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      saveForEver(file, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    usleep(static_cast<useconds_t>(pause(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the saver ended by itself";
    int index = 0;
    while (read(pipeEnds[0], &index, sizeof index) == sizeof index)
      completed = std::max(completed, index);
    close(pipeEnds[0]);
    auto document = ArquivoMedidas::ler(file);
    ASSERT_TRUE(document) << "round " << round << ": " << document.error().message;
    const int kept = document->data ? static_cast<int>(document->data->size()) : 0;
    ASSERT_GE(kept, completed + 1) << "round " << round;
    for (int i = 0; i < kept; ++i)
      ASSERT_EQ((*document->data)[static_cast<std::size_t>(i)].medida, std::to_string(i));
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      leftovers += entry.path().filename() != "datapeso.json";
    // At most the one save that was under way when the kill came.
    ASSERT_LE(leftovers, 1) << "round " << round;
  }
}

}  // namespace
