#include "platform/web/BrowserMicrophone.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <sstream>

#include "platform/engine/Engine.h"

namespace {

// What the browser's side of a recording holds, before its samples.
enum State { kWaiting = -1, kFailed = -2 };

// The JavaScript stays as written.
// clang-format off
EM_JS(int, saude_microphone_open, (), {
  Module.saudeMicrophones = Module.saudeMicrophones || {next: 1, open: {}, names: ""};
  const id = Module.saudeMicrophones.next++;
  const microphone = {state: 0, error: "", stream: null, context: null, blocks: [], waiting: 0,
                      received: 0, rate: 0};
  Module.saudeMicrophones.open[id] = microphone;
  const current = () => Module.saudeMicrophones.open[id] === microphone;
  const fail = (error) => {
    if (!current()) return;
    microphone.state = 2;
    microphone.error = error;
  };
  const media = typeof navigator !== "undefined" ? navigator.mediaDevices : undefined;
  if (!media || !media.getUserMedia || typeof AudioContext === "undefined") {
    fail("the browser gives no microphone here (navigator.mediaDevices.getUserMedia)");
    return id;
  }
  // The worklet hands each block of the first channel to the page as it is captured.
  const worklet = "registerProcessor('saude-microphone', class extends AudioWorkletProcessor {" +
      " process(inputs) { const input = inputs[0];" +
      " if (input && input.length > 0) this.port.postMessage(input[0].slice(0));" +
      " return true; } });";
  // The voice is for a recogniser: the browser's own treatment of calls is left off.
  media.getUserMedia({video: false, audio: {channelCount: 1, echoCancellation: false,
                                            noiseSuppression: false, autoGainControl: false}})
    .then((stream) => {
      if (!current()) {
        stream.getTracks().forEach((track) => track.stop());
        return;
      }
      microphone.stream = stream;
      stream.getAudioTracks().forEach((track) => {
        track.onended = () => fail("the microphone was disconnected");
      });
      media.enumerateDevices().then((devices) => {
        Module.saudeMicrophones.names = devices.filter((d) => d.kind === "audioinput")
            .map((d) => d.label).filter((label) => label.length > 0).join("\n");
      }).catch(() => {});
      const context = new AudioContext();
      microphone.context = context;
      microphone.rate = context.sampleRate;
      const url = URL.createObjectURL(new Blob([worklet], {type: "text/javascript"}));
      return context.audioWorklet.addModule(url).then(() => {
        URL.revokeObjectURL(url);
        if (!current()) return;
        const node = new AudioWorkletNode(context, "saude-microphone");
        // While the page draws no frames (a hidden tab) nobody takes the blocks: past two
        // seconds the oldest go, as the voice input's clip holds only the last second anyway.
        node.port.onmessage = (e) => {
          if (!current()) return;
          microphone.blocks.push(e.data);
          microphone.waiting += e.data.length;
          ++microphone.received;
          while (microphone.waiting > 2 * context.sampleRate && microphone.blocks.length > 1)
            microphone.waiting -= microphone.blocks.shift().length;
        };
        // Connected so that the graph runs it; it writes nothing, so nothing is heard.
        context.createMediaStreamSource(stream).connect(node);
        node.connect(context.destination);
        microphone.state = 1;
        return context.resume();
      });
    })
    .catch((e) => fail(e.name + ": " + e.message));
  return id;
});

// The samples waiting (and the context's rate in rate), or -1 while the browser is still
// opening the microphone, -2 when it could not.
EM_JS(int, saude_microphone_waiting, (int id, int* rate), {
  const microphone = Module.saudeMicrophones.open[id];
  if (microphone.state === 2) return -2;
  if (microphone.state === 0) return -1;
  HEAP32[rate >> 2] = microphone.rate;
  return microphone.waiting;
});

// Takes the waiting samples into out, which holds as many as saude_microphone_waiting said.
EM_JS(void, saude_microphone_take, (int id, float* out), {
  const microphone = Module.saudeMicrophones.open[id];
  let at = out >> 2;
  for (const block of microphone.blocks) {
    HEAPF32.set(block, at);
    at += block.length;
  }
  microphone.blocks = [];
  microphone.waiting = 0;
});

EM_JS(void, saude_microphone_error, (int id, char* out, int size), {
  stringToUTF8(Module.saudeMicrophones.open[id].error, out, size);
});

EM_JS(void, saude_microphone_names, (char* out, int size), {
  stringToUTF8(Module.saudeMicrophones ? Module.saudeMicrophones.names : "", out, size);
});

// Stops the recording's tracks and its audio context and forgets it.
EM_JS(void, saude_microphone_close, (int id), {
  const microphone = Module.saudeMicrophones.open[id];
  if (!microphone) return;
  delete Module.saudeMicrophones.open[id];
  if (microphone.stream) microphone.stream.getTracks().forEach((track) => {
    track.onended = null;
    track.stop();
  });
  if (microphone.context) microphone.context.close().catch(() => {});
});
// clang-format on

}  // namespace

namespace speech {

BrowserMicrophone::BrowserMicrophone(engine::Engine& engine) : engine_(engine) {
  poller_ = engine_.addFramePoller([this] { pump(); });
}

BrowserMicrophone::~BrowserMicrophone() {
  close();
}

std::vector<std::string> BrowserMicrophone::devices() const {
  std::array<char, 4096> names{};
  saude_microphone_names(names.data(), int(names.size()));
  std::vector<std::string> list;
  std::istringstream lines(names.data());
  for (std::string line; std::getline(lines, line);)
    list.push_back(line);
  return list;
}

std::shared_ptr<engine::AudioClip> BrowserMicrophone::start(const std::string&, bool loop,
                                                            int lengthSeconds, int frequency) {
  close();
  if (lengthSeconds <= 0 || frequency <= 0) return nullptr;
  auto clip = recording_.start(loop, lengthSeconds, frequency);
  resampler_.reset();
  microphone_ = saude_microphone_open();
  return clip;
}

void BrowserMicrophone::end(const std::string&) {
  close();
}

void BrowserMicrophone::close() {
  if (microphone_ != 0) saude_microphone_close(microphone_);
  microphone_ = 0;
}

bool BrowserMicrophone::isRecording(const std::string&) const {
  return microphone_ != 0;
}

std::size_t BrowserMicrophone::position(const std::string&) const {
  return recording_.position();
}

void BrowserMicrophone::pump() {
  if (microphone_ == 0 || !recording_.clip()) return;
  int rate = 0;
  const int waiting = saude_microphone_waiting(microphone_, &rate);
  if (waiting == kFailed) {
    std::array<char, 256> reason{};
    saude_microphone_error(microphone_, reason.data(), int(reason.size()));
    engine_.log().error(std::string("microphone: cannot open the default: ") + reason.data());
    close();
    return;
  }
  if (waiting <= 0) return;
  buffer_.resize(static_cast<std::size_t>(waiting));
  saude_microphone_take(microphone_, buffer_.data());
  if (!resampler_) resampler_ = std::make_unique<PcmResampler>(rate, recording_.clip()->sampleRate);
  write(resampler_->convert(buffer_.data(), buffer_.size()));
}

void BrowserMicrophone::write(const std::string& pcm) {
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    const auto low = static_cast<std::uint8_t>(pcm[i]);
    const auto high = static_cast<std::uint8_t>(pcm[i + 1]);
    const auto value = static_cast<std::int16_t>(std::uint16_t(low | (high << 8)));
    if (!recording_.write(float(value) / 32767.0f)) return;
  }
}

}  // namespace speech
