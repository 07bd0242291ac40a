/*
 * Turns a text into speech one sentence at a time. speak() queues the sentences, and makeNext()
 * starts a child process that writes the front one to a WAV file. Once a frame, poll() lets
 * collect() reap a finished child, decode its file and start the next, then plays a waiting clip
 * when the current one's time is over. At most one child runs at a time, and a non-empty text_
 * marks a reading in progress. A failure anywhere ends the whole reading through stop().
 */
#include "platform/audio/EspeakTextToSpeech.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <system_error>

extern char** environ;

namespace audio {

namespace {

std::filesystem::path makeFolder() {
  // mkdtemp replaces the X's in place, so it needs a writable string; an empty path tells
  // makeNext() that there is no folder.
  std::string name = (std::filesystem::temp_directory_path() / "saude-leitura-XXXXXX").string();
  if (!mkdtemp(name.data())) return {};
  return name;
}

// The synthesiser writes one sentence to `file`; an argument vector, never a shell, so a text
// cannot become a command, and "--" so that it cannot become an option.
pid_t startSynthesis(const std::filesystem::path& file, const std::string& sentence) {
  std::string program = EspeakTextToSpeech::kProgram;
  std::string voice = "pt-br";
  std::string rate = "155";
  std::string out = file.string();
  std::string text = sentence;
  std::string v = "-v", s = "-s", w = "-w", end = "--";
  char* argv[] = {program.data(), v.data(),   voice.data(), s.data(),    rate.data(),
                  w.data(),       out.data(), end.data(),   text.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's output is discarded, and descriptors from 3 up are closed so that it inherits none
  // of the app's files or sockets.
  bool ready = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0 &&
               posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  pid_t pid = 0;
  // A failed spawn leaves pid unspecified, so it is set back to 0, which means no child here.
  if (ready && posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return ready ? pid : 0;
}

bool endOfSentence(char c) {
  return c == '.' || c == '!' || c == '?';
}

}  // namespace

EspeakTextToSpeech::EspeakTextToSpeech(engine::Engine& engine, engine::AudioOutput& output)
    : engine_(engine), output_(output), folder_(makeFolder()) {
  poll_ = engine.addFramePoller([this] { poll(); });
}

EspeakTextToSpeech::~EspeakTextToSpeech() {
  stop();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> EspeakTextToSpeech::sentences(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  // Trims the piece gathered so far and drops it if blank, so empty lines give no sentence.
  auto flush = [&] {
    auto first = current.find_first_not_of(" \t\n");
    if (first != std::string::npos)
      out.push_back(current.substr(first, current.find_last_not_of(" \t\n") - first + 1));
    current.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    current += text[i];
    // A mark ends a sentence only before a space, a newline or the end: "3.5" stays whole, and
    // "Oi! Tudo bem?" gives two sentences.
    const bool follows = i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n';
    if (text[i] == '\n' || (endOfSentence(text[i]) && follows)) flush();
  }
  flush();
  return out;
}

void EspeakTextToSpeech::speak(std::string_view text) {
  stop();
  for (auto& sentence : sentences(text))
    toMake_.push_back(std::move(sentence));
  if (toMake_.empty()) return;
  // Set before makeNext(), because a failed start clears it again through stop().
  text_ = text;
  makeNext();
}

void EspeakTextToSpeech::stop() {
  if (child_ != 0) {
    kill(child_, SIGTERM);
    int status = 0;
    // Waits for the child to exit, which also reaps it so that no zombie is left.
    waitpid(child_, &status, 0);
    child_ = 0;
  }
  if (playing_ != 0) output_.stop(playing_);
  playing_ = 0;
  toMake_.clear();
  made_.clear();
  text_.clear();
}

void EspeakTextToSpeech::makeNext() {
  if (child_ != 0 || toMake_.empty()) return;
  if (folder_.empty()) return fail("no temporary folder for the speech");
  // The count goes on across texts, so a new file never takes the name of an earlier one.
  childFile_ = folder_ / ("frase-" + std::to_string(++madeCount_) + ".wav");
  child_ = startSynthesis(childFile_, toMake_.front());
  if (child_ == 0) return fail(std::string("cannot start ") + kProgram);
  toMake_.pop_front();
}

void EspeakTextToSpeech::poll() {
  if (text_.empty()) return;
  collect();
  const bool ended = playing_ == 0 || engine_.clock().now() >= playingUntil_;
  if (ended && !made_.empty()) playNext();
  if (ended && made_.empty() && toMake_.empty() && child_ == 0) {
    playing_ = 0;
    text_.clear();
  }
}

void EspeakTextToSpeech::collect() {
  if (child_ == 0) return;
  int status = 0;
  if (waitpid(child_, &status, WNOHANG) == 0) return;
  // Cleared before any fail(), since stop() would otherwise signal and wait for a process already
  // reaped.
  child_ = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return fail(std::string(kProgram) + " failed");
  auto clip = engine::decodeAudioFile(childFile_, "leitura");
  std::error_code ignored;
  std::filesystem::remove(childFile_, ignored);
  if (!clip) return fail(clip.error().message);
  made_.push_back(*clip);
  // Goes on without waiting for playback, so several clips may gather in made_.
  makeNext();
}

void EspeakTextToSpeech::playNext() {
  engine::AudioClipPtr clip = made_.front();
  made_.pop_front();
  playing_ = output_.play({clip, false, 1});
  // The end is reckoned on the engine clock: a 2.5 s clip started at 10 ends at 12.5.
  playingUntil_ = engine_.clock().now() + clip->length();
}

void EspeakTextToSpeech::fail(const std::string& why) {
  engine_.log().error("read aloud: " + why);
  stop();
}

}  // namespace audio
