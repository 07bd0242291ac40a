#include "online/CapturaVoz.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "health/FormatoRegional.h"
#include "platform/engine/ControlCharacters.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"

CapturaVoz::CapturaVoz(const CapturaVoz& other)
    : ComponentOf(other),
      _serviceUrl(other._serviceUrl),
      ResultsField(other.ResultsField),
      ifield(other.ifield),
      _iamApikey(other._iamApikey),
      Circulo(other.Circulo),
      PainelVozGoogle(other.PainelVozGoogle),
      audio(other.audio),
      audioClick(other.audioClick),
      btAudioVoz(other.btAudioVoz),
      _recognizeModel(other._recognizeModel) {}

void CapturaVoz::awake() {
  if (auto* servico = engine().service<speech::SpeechService>()) servico->logTo(engine().log());
  startRoutine(CreateService());
}

engine::Routine CapturaVoz::CreateService() {
  if (_iamApikey.empty()) {
    engine().log().error("Plesae provide IAM ApiKey for the service.");
    co_return;
  }
  auto* servico = engine().service<speech::SpeechService>();
  if (!servico) {
    engine().log().error("CapturaVoz: no speech service");
    co_return;
  }
  authenticator_ = servico->createTokenAuthenticator(_iamApikey);
  while (!authenticator_->canAuthenticate())
    co_await engine::NextFrame{};
  _service = servico->createClient(*authenticator_);
  if (!_serviceUrl.empty()) _service->setServiceUrl(_serviceUrl);
  _service->setStreamMultipart(true);
  Active(true);
}

bool CapturaVoz::Active() const {
  return _service && _service->isListening();
}

void CapturaVoz::Active(bool value) {
  if (!_service) return;
  if (value && !_service->isListening()) {
    speech::RecognitionOptions options;
    options.model = _recognizeModel.empty() ? kModeloPadrao : _recognizeModel;
    options.maxAlternatives = 0;
    options.detectSilence = true;
    options.wordConfidence = true;
    options.timestamps = true;
    options.silenceThreshold = 0.01f;
    options.interimResults = true;
    options.onError = [this](const std::string& error) { OnError(error); };
    options.inactivityTimeout = -1;
    options.profanityFilter = false;
    options.smartFormatting = true;
    options.speakerLabels = false;
    options.wordAlternativesThreshold.reset();
    options.endOfPhraseSilenceTime.reset();
    _service->setOptions(std::move(options));
    _service->startListening(
        [this](const speech::SpeechRecognitionEvent& event) { OnRecognize(event); },
        [this](const speech::SpeakerLabelsEvent& event) { OnRecognizeSpeaker(event); });
  } else if (!value && _service->isListening()) {
    _service->stopListening();
  }
}

speech::Microphone* CapturaVoz::microfone() const {
  auto* microphone = engine().service<speech::Microphone>();
  if (!microphone) engine().log().error("CapturaVoz: no microphone service");
  return microphone;
}

void CapturaVoz::MostraPainelGoogle() {
  if (btAudioVoz) btAudioVoz->interactable = false;
  if (ResultsField) ResultsField->setText("Aguarde...");
  if (PainelVozGoogle) PainelVozGoogle->setActive(true);
}

void CapturaVoz::StartRecording() {
  if (_recordingRoutine != 0) return;
  // A session that a service error ended: this press opens a new one.
  if (_service && !_service->isListening()) Active(true);
  interinsRegistrados_ = 0;
  _recordingRoutine = ++ultimaRotina_;
  startRoutine(RecordingHandle(_recordingRoutine));
}

void CapturaVoz::ClosePainelGoogle() {
  // A closed panel must not go on streaming the user's voice, and the next press of the voice
  // button needs a new recording to enable the button again.
  if (_recordingRoutine != 0) StopRecording_Alt2();
  if (ResultsField) ResultsField->setText("");
  if (PainelVozGoogle) PainelVozGoogle->setActive(false);
}

void CapturaVoz::EnviaTexto() {
  if (!ifield) return;
  const std::string texto = engine::withoutControlCharacters(engine::trimmed(ifield->text()));
  if (texto.empty()) return;
  if (_recordingRoutine != 0) StopRecording_Alt2();
  if (ResultsField) ResultsField->setText(texto);
  if (PainelVozGoogle) PainelVozGoogle->setActive(false);
}

void CapturaVoz::StopRecording_Alt2() {
  engine().log().info("StopRecording_Alt2");
  encerraGravacao();
}

void CapturaVoz::encerraGravacao() {
  if (_recordingRoutine == 0) return;
  if (auto* microphone = engine().service<speech::Microphone>()) microphone->end(_microphoneID);
  _recordingRoutine = 0;
  // Whether the recording ended or failed, the user may try again.
  if (btAudioVoz) btAudioVoz->interactable = true;
}

engine::Routine CapturaVoz::RecordingHandle(int rotina) {
  auto* microphone = microfone();
  if (!microphone) {
    StopRecording_Alt2();
    co_return;
  }
  std::string lista;
  for (const auto& device : microphone->devices())
    lista += (lista.empty() ? "" : ", ") + device;
  engine().log().info("devices: " + lista);
  _recording = microphone->start(_microphoneID, true, _recordingBufferSize, _recordingHZ);
  co_await engine::NextFrame{};
  if (_recordingRoutine != rotina) co_return;
  if (!_recording) {
    StopRecording_Alt2();
    // Left at "Aguarde...", the panel would wait for a voice that never comes.
    if (ResultsField) ResultsField->setText(kSemMicrofone);
    co_return;
  }
  if (audio) {
    audio->clip = audioClick;
    audio->play();
  }
  if (btAudioVoz) btAudioVoz->interactable = true;
  if (ResultsField) ResultsField->setText("Fale agora...");

  bool primeiraMetade = true;
  const std::size_t amostras = _recording->frames();
  const std::size_t metade = amostras / 2;
  while (_recordingRoutine == rotina && _recording) {
    std::size_t posicao = microphone->position(_microphoneID);
    if (posicao > amostras || !microphone->isRecording(_microphoneID)) {
      engine().log().error("Microphone disconnected.");
      StopRecording_Alt2();
      co_return;
    }
    bool completa = primeiraMetade ? posicao >= metade : posicao < metade;
    if (completa) {
      enviaBloco(primeiraMetade ? 0 : metade, metade);
      primeiraMetade = !primeiraMetade;
      continue;
    }
    std::size_t faltam = primeiraMetade ? metade - posicao : amostras - posicao;
    co_await engine::Seconds{static_cast<double>(faltam) / _recordingHZ};
  }
}

void CapturaVoz::enviaBloco(std::size_t inicio, std::size_t tamanho) {
  const int canais = std::max(_recording->channels, 1);
  auto bloco = std::make_shared<engine::AudioClip>();
  bloco->name = "Recording";
  bloco->sampleRate = _recordingHZ;
  bloco->channels = canais;
  auto first = _recording->samples.begin() + static_cast<std::ptrdiff_t>(inicio * canais);
  bloco->samples.assign(first, first + static_cast<std::ptrdiff_t>(tamanho * canais));
  float pico = 0;
  if (!bloco->samples.empty()) {
    auto [menor, maior] = std::minmax_element(bloco->samples.begin(), bloco->samples.end());
    pico = std::max(std::fabs(*menor), *maior);
  }
  // Without a client (no key) there is nobody to hand the block to.
  if (_service) _service->onListen({bloco, pico});
}

void CapturaVoz::OnRecognize(const speech::SpeechRecognitionEvent& event) {
  // Results of audio sent before the recording ended (after a final, a close or a lost
  // microphone) would overwrite the search text.
  if (_recordingRoutine == 0) return;
  const FormatoRegional formato(engine().locale());
  auto numero = [&formato](double valor) { return formato.curto(valor); };
  for (const auto& result : event.results) {
    if (_recordingRoutine == 0) return;
    const bool registra = result.final || registraInterim();
    for (const auto& alternativa : result.alternatives) {
      if (registra) {
        engine().log().info(alternativa.transcript + " (" + (result.final ? "Final" : "Interim") +
                            ", " + formato.duasDecimais(alternativa.confidence) + ")\n");
      }
      if (Circulo) {
        const engine::Vector3& s = Circulo->localScale();
        Circulo->setLocalScale({s.x + 0.2f, s.y + 0.2f, s.z + 0.2f});
      }
      // The service's text may carry terminal and direction controls: none reach the screen.
      const std::string mostrado = engine::withoutControlCharacters(alternativa.transcript);
      if (ResultsField) ResultsField->setText(mostrado);
      if (!result.final) continue;
      StopRecording_Alt2();
      engine().log().info("res.final");
      if (ResultsField) ResultsField->setText(mostrado);
      if (ifield) ifield->setText(mostrado);
      if (PainelVozGoogle) PainelVozGoogle->setActive(false);
    }
    if (!registra) continue;
    for (const auto& [palavra, encontrados] : result.keywordsResult) {
      for (const auto& k : encontrados) {
        engine().log().info(
            "keyword: " + k.normalizedText + ", confidence: " + numero(k.confidence) +
            ", start time: " + numero(k.startTime) + ", end time: " + numero(k.endTime));
      }
    }
    for (const auto& w : result.wordAlternatives) {
      engine().log().info("Word alternatives found. Start time: " + numero(w.startTime) +
                          " | EndTime: " + numero(w.endTime));
      for (const auto& a : w.alternatives)
        engine().log().info("\t word: " + a.word + " | confidence: " + numero(a.confidence));
    }
  }
}

bool CapturaVoz::registraInterim() {
  if (interinsRegistrados_ > kInterinsNoLog) return false;
  if (++interinsRegistrados_ <= kInterinsNoLog) return true;
  engine().log().info("speech: further interim transcripts of this recording are not logged");
  return false;
}

void CapturaVoz::OnRecognizeSpeaker(const speech::SpeakerLabelsEvent& event) {
  const FormatoRegional formato(engine().locale());
  auto numero = [&formato](double valor) { return formato.curto(valor); };
  for (const auto& l : event.labels) {
    engine().log().info("speaker result: " + std::to_string(l.speaker) +
                        " | confidence: " + numero(l.confidence) + " | from: " + numero(l.from) +
                        " | to: " + numero(l.to));
  }
}

void CapturaVoz::OnError(const std::string& error) {
  Active(false);
  // Nobody listens any more: the microphone is released and the voice button stays usable,
  // also when the error came while the microphone was still starting.
  encerraGravacao();
  if (btAudioVoz) btAudioVoz->interactable = true;
  // A hidden panel leaves the label to the search text it holds.
  if (ResultsField && PainelVozGoogle && PainelVozGoogle->activeSelf())
    ResultsField->setText(kFalhaDoServico);
  engine().log().error("Error! " + error);
}

void CapturaVoz::dump(engine::Json& out) const {
  out = {{"Active", Active()},
         {"_recordingRoutine", _recordingRoutine},
         {"_recordingBufferSize", _recordingBufferSize},
         {"_recordingHZ", _recordingHZ},
         {"_recognizeModel", _recognizeModel}};
}
