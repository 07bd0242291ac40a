#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "characters/ToqueEm3D.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Texture.h"

// The cartoon character over a printed page. Its mouth is a picture: about every 0.05 s the
// face material gets the texture of the letter that the playing sound sounds like. It greets,
// invites to learn more, tells a story with a video and runs a question game with three 3D
// answer buttons whose pictures ("Respostas/<n><A|B|C>") change per question.
//
//   auto& fala = personagem.addComponent<FalaSpcetro>();
//   fala.anim = &animator;
//   fala.audioSource = &source;
//   fala.textura = rosto;  // plus the clips, the answer materials, the objects and the faces
class FalaSpcetro : public ToqueEm3D<FalaSpcetro> {
 public:
  static constexpr std::string_view kTypeName = "FalaSpcetro";
  static constexpr int kPerguntas = 8;
  // Mouth cycles from one blink to the next.
  static constexpr int kCiclosPisca = 30;
  static constexpr double kPeriodoBoca = 0.05;
  static constexpr double kAtrasoVideo = 101;
  static constexpr double kAtrasoCancelaFala = 3;
  static constexpr double kRepeticao = 3;
  static constexpr float kTransicao = 0.1f;

  engine::Animator* anim = nullptr;
  engine::AudioSource* audioSource = nullptr;
  engine::AudioClipPtr audio;
  engine::AudioClipPtr audioSaberMais;
  engine::AudioClipPtr audioHistoria;
  std::vector<engine::AudioClipPtr> audioPergutas;
  engine::AudioClipPtr audioErrado;
  engine::AudioClipPtr audioParabens;
  engine::MaterialPtr textura;
  engine::MaterialPtr texturaBtA;
  engine::MaterialPtr texturaBtB;
  engine::MaterialPtr texturaBtC;
  engine::SceneObject* btJogo = nullptr;
  engine::SceneObject* btHistoria = nullptr;
  engine::SceneObject* gruopBts = nullptr;
  engine::SceneObject* objVideo = nullptr;
  engine::SceneObject* flu = nullptr;

  int numeroPergunta = 0;
  const std::array<std::string, kPerguntas> respostas{"btBResp", "btCResp", "btBResp", "btAResp",
                                                      "btCResp", "btBResp", "btAResp", "btCResp"};
  bool startAudio = false;
  bool habilitaFala = false;
  bool timeroff = false;
  int countBlink = 0;
  bool pisca = false;

  engine::TexturePtr idle, idlePiscaMeio, idlePisca, falaA, falaAPisca, falaE, falaFV, falaFVPisca,
      falaLN, falaMBP, falaO, falaTS, falaTSPisca, falaUQ, falaWR;
  // Every face above and its picture's name under Personagem/Faces/, the field's own name.
  using Rosto = std::pair<engine::TexturePtr FalaSpcetro::*, std::string_view>;
  static std::span<const Rosto> rostos();

  void awake() override;
  void update() override;
  void dump(engine::Json& out) const override;

  void verificaCollider(const std::string& tag);
  void ativaFala(bool ativa);
  void habilitaVideo(bool togle);
  void desativaVideo();
  void canecalaFala();
  void setTexturaBt(int pergunta);
  engine::Routine FalaTexto();

  // A band's magnitude on the classifier's scale: × 2000, truncated towards zero; a product
  // that is not finite counts as 0.
  static int nivel(float magnitude);
  // The letter that the bands 10, 20 and 30 sound like: 'O', 'F', 'A', 'T' or a space.
  static char32_t letra(const engine::AudioSource::Spectrum& bands);
  // The face for a character, with closed eyes where the shape has that variant and piscando.
  const engine::TexturePtr& texturaDaLetra(char32_t letra, bool piscando) const;
  // How many questions the game has: one per question clip, at most the length of the key.
  int totalPerguntas() const;

 private:
  void toca(const engine::AudioClipPtr& clip);
  void mostra(engine::SceneObject* objeto, bool ativo);
  void responde(const std::string& nome);
};
