#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "online/PreAtendimento.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/HttpClient.h"

// The three requests of the pre-attendance app server. Each starts a transfer as a routine of
// the owning screen component and returns at once; its result reaches the handler on a later
// frame, or never when the screen is destroyed first. Failures are logged and go no further.
// The shared topic and answer path are read when a request starts.
//
//   ProtocoloPreAtendimento protocolo(*this);
//   protocolo.GetAudio([this](engine::AudioClipPtr clip) { tocar(clip); });
class ProtocoloPreAtendimento {
 public:
  using TopicosRecebidos = std::function<void(const PreAtendimento&)>;
  using FimRecebido = std::function<void()>;
  using AudioRecebido = std::function<void(engine::AudioClipPtr)>;

  explicit ProtocoloPreAtendimento(engine::Component& owner) : owner_(owner) {}

  void GetPreAtendimento(std::string_view texto, TopicosRecebidos recebidos);
  void GetPreAtendimentoDt(FimRecebido fim);
  void GetAudio(AudioRecebido recebido);

  // The URLs, appended to the base address (no trailing slash).
  static std::string urlBusca(std::string_view base, std::string_view texto);
  static std::string urlPasso(std::string_view base, std::string_view caminho,
                              std::string_view topico);
  static std::string urlAudio(std::string_view base, std::string_view topico,
                              std::string_view caminho);

 private:
  engine::HttpClient* http() const;
  std::string base() const;

  engine::Component& owner_;
};
