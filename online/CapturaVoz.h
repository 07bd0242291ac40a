#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"
#include "platform/speech/Microphone.h"
#include "platform/speech/SpeechClient.h"

// The voice input of the voice search: streams the microphone to the speech service in
// half-buffer blocks, shows the running transcript, and on the final one writes it into the
// search field and closes its panel (the pre-attendance screen searches on that closing).
class CapturaVoz : public engine::ComponentOf<CapturaVoz> {
 public:
  static constexpr std::string_view kTypeName = "CapturaVoz";
  static constexpr const char* kModeloPadrao = "en-US_BroadbandModel";
  // Shown in the panel when the speech service fails while the user speaks.
  static constexpr const char* kFalhaDoServico =
      "O reconhecimento de voz falhou. Toque em \"Falar\" para tentar de novo.";
  // Shown in the panel when no microphone could be started: the typed text can still be sent.
  static constexpr const char* kSemMicrofone =
      "Nenhum microfone encontrado. Digite o que você está sentindo e toque em \"Buscar\".";
  // Interim transcripts logged per recording: a service may send them without end.
  static constexpr int kInterinsNoLog = 20;

  CapturaVoz() = default;
  CapturaVoz(const CapturaVoz& other);

  std::string _serviceUrl;
  engine::Label* ResultsField = nullptr;
  engine::InputField* ifield = nullptr;
  std::string _iamApikey;
  engine::SceneObject* Circulo = nullptr;
  engine::SceneObject* PainelVozGoogle = nullptr;
  engine::AudioSource* audio = nullptr;
  engine::AudioClipPtr audioClick;
  engine::Button* btAudioVoz = nullptr;
  std::string _recognizeModel;

  bool Active() const;
  void Active(bool value);

  void awake() override;
  void dump(engine::Json& out) const override;

  void MostraPainelGoogle();
  void StartRecording();
  void ClosePainelGoogle();
  void StopRecording_Alt2();
  // The text typed into ifield goes where a final transcript goes: the recording stops, the
  // label holds the text and the panel closes, so that the screen searches it. An empty text
  // does nothing.
  void EnviaTexto();
  void OnRecognize(const speech::SpeechRecognitionEvent& event);
  void OnRecognizeSpeaker(const speech::SpeakerLabelsEvent& event);
  void OnError(const std::string& error);

  int recordingRoutine() const { return _recordingRoutine; }

 private:
  engine::Routine CreateService();
  engine::Routine RecordingHandle(int routine);
  void encerraGravacao();
  void enviaBloco(std::size_t inicio, std::size_t tamanho);
  bool registraInterim();
  speech::Microphone* microfone() const;

  int _recordingRoutine = 0;
  std::string _microphoneID;
  std::shared_ptr<engine::AudioClip> _recording;
  int _recordingBufferSize = 1;
  int _recordingHZ = 22050;
  std::unique_ptr<speech::SpeechAuthenticator> authenticator_;
  std::unique_ptr<speech::SpeechClient> _service;
  int ultimaRotina_ = 0;
  int interinsRegistrados_ = 0;
};
