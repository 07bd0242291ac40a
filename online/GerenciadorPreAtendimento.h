#pragma once

#include <string_view>

#include "online/PreAtendimento.h"
#include "online/ProtocoloPreAtendimento.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

// The voice-guided pre-attendance. On the voice search screen it waits for the voice panel to
// close and lists the topics the server finds for the spoken text; on the conversation screen
// it plays the chosen topic's spoken questions and walks the answer path with yes and no.
class GerenciadorPreAtendimento : public engine::ComponentOf<GerenciadorPreAtendimento> {
 public:
  static constexpr std::string_view kTypeName = "GerenciadorPreAtendimento";

  engine::Label* codigo = nullptr;
  engine::AudioSource* audio = nullptr;
  engine::AudioSource* audioSourceEffect = nullptr;
  engine::AudioClipPtr audioClick;
  engine::AudioClipPtr audioTinyButtonClick;
  engine::SceneObject* Obj_OK = nullptr;
  engine::SceneObject* ObjList = nullptr;
  engine::SceneObject* ObjListaBt = nullptr;
  engine::SceneObject* ObjParent = nullptr;
  engine::SceneObject* ObjRootPosic = nullptr;
  engine::SceneObject* ObjRootGoogleSearch = nullptr;
  bool aguardaPainelGoogleFechar = false;
  bool fimPA = false;

  void awake() override;
  void update() override;
  void dump(engine::Json& out) const override;

  void BuscaPreAtendimento();
  void ApagaObjAnterior();
  void BtSim();
  void BtNao();
  void Pergunta();
  void Recomecar();
  void StartAlt();
  void BuscaPreAtendimentoDt();
  void BuscaAudio();
  void ClickTinyButtonSound();

 private:
  void montaLista(const PreAtendimento& topicos);
  void tocaPasso(engine::AudioClipPtr clip);
  void responde(char resposta);

  // Made on each use: it names its owner, which a copy of this component must not share.
  ProtocoloPreAtendimento protocolo() { return ProtocoloPreAtendimento(*this); }
};
