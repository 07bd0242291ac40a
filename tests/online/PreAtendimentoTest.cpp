#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "health/GerenciadorAguaCafe.h"
#include "online/CapturaVoz.h"
#include "online/GerenciadorPreAtendimento.h"
#include "online/PreAtendimento.h"
#include "online/ProtocoloPreAtendimento.h"
#include "platform/engine/RectTransform.h"
#include "tests/online/OnlineTestKit.h"

namespace {

// What the scripted app server answers per path; unknown paths get 404.
struct Answer {
  int status = 200;
  std::string body;
  std::string type = "application/json";
  // Answered only once the test releases the held answers, so the order is the test's.
  bool held = false;
};

class ScriptedAppServer {
 public:
  ScriptedAppServer()
      : server_([this](const httplib::Request& req, httplib::Response& res) {
          Answer answer;
          {
            std::lock_guard lock(mutex_);
            auto it = answers_.find(req.path);
            answer = it == answers_.end() ? Answer{404, "<html>not found</html>", "text/html"}
                                          : it->second;
          }
          if (answer.held) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return open_; });
          }
          res.status = answer.status;
          res.set_content(answer.body, answer.type);
        }) {}
  ~ScriptedAppServer() { release(); }

  void release() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    released_.notify_all();
  }
  void set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  void audio(const std::string& name, std::size_t frames = 400, bool held = false) {
    set("/app_tlv/audio/" + name, {200, wavBytes(frames), "audio/wav", held});
  }
  void step(const std::string& path, const std::string& id, const std::string& json) {
    set("/app_tlv/api/preatendimentodt/" + path + "/" + id, {200, json});
  }
  std::vector<std::string> targets() const { return server_.targets(); }
  std::string base() const { return server_.base(); }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = false;
  std::map<std::string, Answer> answers_;
  TestServer server_;
};

// The conversation screen of topic id, opened against the scripted server.
class Conversa : public testing::Test {
 protected:
  void abre(const std::string& topico, const std::string& cena = "AI_PreAtendimento") {
    run = std::make_unique<ConsoleHarness>(optionsFor(server.base()));
    GerenciadorAguaCafe::idPreatendimento = topico;
    ASSERT_TRUE(run->engine().loadSceneNow(cena).ok());
    pre = run->engine()
              .find("Canvas/GerenciadorPreAtendimento")
              ->getComponent<GerenciadorPreAtendimento>();
    ASSERT_NE(pre, nullptr);
  }
  void settle() { ASSERT_EQ(run->script("settle\n"), 0) << run->err(); }
  std::string clipTocado() const {
    return pre->audio->clip && pre->audio->isPlaying() ? pre->audio->clip->name : "";
  }
  bool pediu(const std::string& target) const {
    auto all = server.targets();
    return std::find(all.begin(), all.end(), target) != all.end();
  }

  ScriptedAppServer server;
  std::unique_ptr<ConsoleHarness> run;
  GerenciadorPreAtendimento* pre = nullptr;
};

TEST_F(Conversa, RequestsTheProtocolsUrls) {
  server.audio("7_.wav");
  server.audio("7_1.wav");
  server.audio("7_10.wav");
  server.step("1", "7", R"({"texto":"t","audio":"7_1.wav","fim":0})");
  server.step("10", "7", R"({"fim":0})");
  abre("7");
  settle();
  EXPECT_EQ(clipTocado(), "7_null");
  pre->BtSim();
  pre->BtNao();
  pre->BuscaPreAtendimentoDt();
  settle();
  // Transfers run side by side: the server may see them in any order.
  auto targets = server.targets();
  EXPECT_EQ(
      std::multiset<std::string>(targets.begin(), targets.end()),
      (std::multiset<std::string>{"/app_tlv/audio/7_.wav", "/app_tlv/api/preatendimentodt/1/7",
                                  "/app_tlv/audio/7_1.wav", "/app_tlv/audio/7_10.wav",
                                  "/app_tlv/api/preatendimentodt/10/7"}));
  EXPECT_TRUE(run->logged("I GetAudio: " + server.base() + "/app_tlv/audio/7_10.wav"));
  EXPECT_TRUE(run->logged("I " + server.base() + "/app_tlv/api/preatendimentodt/10/7"));
}

TEST_F(Conversa, AnswersExtendThePathOneCharacterEach) {
  abre("3");
  std::vector<std::string> caminhos;
  pre->BtSim();
  caminhos.push_back(GerenciadorAguaCafe::idPreatendimentoDt);
  pre->BtNao();
  caminhos.push_back(GerenciadorAguaCafe::idPreatendimentoDt);
  pre->BtSim();
  caminhos.push_back(GerenciadorAguaCafe::idPreatendimentoDt);
  settle();
  EXPECT_EQ(caminhos, (std::vector<std::string>{"1", "10", "101"}));
  for (const char* clip : {"3_1.wav", "3_10.wav", "3_101.wav"})
    EXPECT_TRUE(pediu(std::string("/app_tlv/audio/") + clip)) << clip;
  EXPECT_TRUE(pediu("/app_tlv/api/preatendimentodt/1/3"));
  EXPECT_FALSE(pediu("/app_tlv/api/preatendimentodt/10/3"));
  EXPECT_TRUE(pediu("/app_tlv/api/preatendimentodt/101/3"));
}

TEST_F(Conversa, OnlyFimOneEndsAndRestartClearsIt) {
  struct Case {
    std::string record;
    bool final;
  };
  const std::vector<Case> cases = {{R"({"fim":1,"texto":"fim","audio":"a"})", true},
                                   {R"({"fim":0})", false},
                                   {R"({"fim":2})", false},
                                   {R"({"texto":"sem fim"})", false}};
  for (const auto& c : cases) {
    server.step("1", "5", c.record);
    abre("5");
    pre->BtSim();
    settle();
    EXPECT_EQ(pre->fimPA, c.final) << c.record;
    EXPECT_EQ(run->logged("I FIM"), c.final) << c.record;
  }
  ASSERT_TRUE(pre->fimPA == false);
  server.step("1", "5", R"({"fim":1})");
  abre("5");
  pre->BtSim();
  settle();
  ASSERT_TRUE(pre->fimPA);
  pre->BtSim();
  pre->BtNao();
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimentoDt, "1");
  pre->StartAlt();
  EXPECT_TRUE(pre->fimPA);
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimentoDt, "null");
  pre->BtNao();
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimentoDt, "null");
  pre->Recomecar();
  EXPECT_FALSE(pre->fimPA);
  pre->BtNao();
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimentoDt, "0");
}

TEST_F(Conversa, LogsTheStepRecordInOrder) {
  server.step("1", "4", R"({"texto":"Procure ajuda","audio":"4_1.wav","fim":1,"extra":true})");
  abre("4");
  pre->BtSim();
  settle();
  const auto& lines = run->logLines();
  auto at = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  auto aqui = at(R"(I AQUI: {"texto":"Procure ajuda","audio":"4_1.wav","fim":1,"extra":true})");
  ASSERT_LT(aqui, static_cast<long>(lines.size()));
  EXPECT_EQ(at("I myObjec: 4_1.wav"), aqui + 1);
  EXPECT_EQ(at("I myObjec: Procure ajuda"), aqui + 2);
  EXPECT_EQ(at("I FIM"), aqui + 3);
}

TEST_F(Conversa, TheClipThatFinishesLastIsHeard) {
  server.audio("8_1.wav", 400, true);
  server.audio("8_10.wav");
  abre("8");
  pre->BtSim();
  pre->BtNao();
  ASSERT_TRUE(runUntil(run->engine(), [&] { return clipTocado() == "8_10"; }));
  server.release();
  settle();
  EXPECT_EQ(clipTocado(), "8_1");
}

TEST_F(Conversa, BadAnswersChangeNothing) {
  struct Case {
    std::string what;
    Answer answer;
  };
  const std::vector<Case> cases = {
      {"404 html", {404, "<html>no</html>", "text/html"}},
      {"truncated wav", {200, wavBytes(400).substr(0, 40), "audio/wav"}},
      {"not wav", {200, "ID3 not a wav at all", "audio/wav"}},
  };
  for (const auto& c : cases) {
    server.audio("9_.wav");
    abre("9");
    settle();
    ASSERT_EQ(clipTocado(), "9_null") << c.what;
    server.set("/app_tlv/audio/9_0.wav", c.answer);
    server.step("1", "9", "<html>no</html>");
    pre->BtNao();
    settle();
    EXPECT_EQ(pre->audio->clip->name, "9_null") << c.what;
    EXPECT_EQ(GerenciadorAguaCafe::idPreatendimentoDt, "0") << c.what;
    EXPECT_FALSE(pre->fimPA) << c.what;
  }
}

TEST_F(Conversa, AStatusOutside2xxIsAFailureWhateverTheBody) {
  server.audio("6_.wav");
  abre("6");
  settle();
  ASSERT_EQ(clipTocado(), "6_null");
  server.set("/app_tlv/audio/6_1.wav", {500, wavBytes(400), "audio/wav"});
  server.set("/app_tlv/api/preatendimentodt/1/6", {404, R"({"fim":1})"});
  pre->BtSim();
  settle();
  EXPECT_EQ(pre->audio->clip->name, "6_null");
  EXPECT_FALSE(pre->fimPA);
  EXPECT_TRUE(run->logged("E GetPreAtendimentoDt: HTTP 404 Not Found"));
  EXPECT_TRUE(run->logged("E GetAudio: " + server.base() +
                          "/app_tlv/audio/6_1.wav: HTTP 500 Internal Server Error"));
}

TEST_F(Conversa, LogLinesQuoteAtMostAShortPartOfTheBody) {
  const std::string longo(200000, 'a');
  server.audio("5_.wav");
  server.step("1", "5", R"({"texto":")" + longo + R"(","audio":")" + longo + R"(","fim":0})");
  abre("5");
  pre->BtSim();
  settle();
  ASSERT_TRUE(run->logged("I myObjec: " + std::string(300, 'a') + "..."));
  for (const auto& line : run->logLines())
    EXPECT_LT(line.size(), 400u) << line.substr(0, 80);
}

TEST_F(Conversa, ClicksGoToTheVoiceWithoutAnEffectsSource) {
  abre("2");
  pre->audioSourceEffect = nullptr;
  pre->BtNao();
  EXPECT_EQ(clipTocado(), "Sons/Click");
  EXPECT_TRUE(run->logged("I audioTinyButtonClick"));
}

TEST_F(Conversa, ReopeningStartsFromTheFirstQuestion) {
  server.audio("2_.wav");
  run = std::make_unique<ConsoleHarness>(optionsFor(server.base()));
  GerenciadorAguaCafe::idPreatendimento = "2";
  GerenciadorAguaCafe::idPreatendimentoDt = "0101";
  ASSERT_EQ(run->script("frames 1\n"), 0);
  run->engine().loadScene("AI_PreAtendimento");
  ASSERT_EQ(run->script("frames 1\nsettle\n"), 0);
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimentoDt, "null");
  EXPECT_EQ(server.targets(), (std::vector<std::string>{"/app_tlv/audio/2_.wav"}));
}

TEST_F(Conversa, NoTopicNoRequest) {
  abre("_");
  settle();
  EXPECT_TRUE(server.targets().empty());
}

TEST_F(Conversa, AClosedScreenDropsItsTransfers) {
  server.audio("6_.wav", 400, true);
  abre("6");
  ASSERT_EQ(run->app().http().inFlight(), 1u);
  run->engine().loadScene("principal_2");
  run->engine().frame(1.0 / 60);
  run->engine().frame(1.0 / 60);
  EXPECT_EQ(run->app().http().inFlight(), 0u);
}

TEST(ProtocoloPreAtendimento, BuildsTheUrls) {
  EXPECT_EQ(ProtocoloPreAtendimento::urlAudio("http://h:1", "7", "null"),
            "http://h:1/app_tlv/audio/7_.wav");
  EXPECT_EQ(ProtocoloPreAtendimento::urlAudio("http://h:1", "7", "_"),
            "http://h:1/app_tlv/audio/7__.wav");
  EXPECT_EQ(ProtocoloPreAtendimento::urlAudio("http://h:1", "7", "10"),
            "http://h:1/app_tlv/audio/7_10.wav");
  EXPECT_EQ(ProtocoloPreAtendimento::urlPasso("http://h:1", "10", "7"),
            "http://h:1/app_tlv/api/preatendimentodt/10/7");
  EXPECT_EQ(ProtocoloPreAtendimento::urlBusca("http://h:1", "  dor de cabeça/?#\t"),
            "http://h:1/app_tlv/api/preatendimento/dor%20de%20cabe%C3%A7a%2F%3F%23");
}

TEST(PreAtendimentoRecords, ParseByTheirFieldNames) {
  auto one = parsePreAtendimento(R"({"preAtendimentos":[{"id":7,"titulo":"Febre","x":1}]})");
  ASSERT_TRUE(one.ok());
  ASSERT_EQ(one->preAtendimentos.size(), 1u);
  EXPECT_EQ(one->preAtendimentos[0].id, 7);
  EXPECT_EQ(one->preAtendimentos[0].titulo, "Febre");
  auto none = parsePreAtendimento(R"({"preAtendimentos":[]})");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->preAtendimentos.empty());
  for (const char* bad : {R"({"preAtendimentos":{"id":1}})", R"({"preAtendimentos":[1]})",
                          R"({"preAtendimentos":[{"id":"7"}]})",
                          R"({"preAtendimentos":[{"id":4294967296}]})", "{", "[]"}) {
    EXPECT_FALSE(parsePreAtendimento(bad).ok()) << bad;
  }
  auto step = parsePreAtendimentoDt(R"({"texto":"t"})");
  ASSERT_TRUE(step.ok());
  EXPECT_EQ(step->fim, 0);
  EXPECT_EQ(step->texto, "t");
  EXPECT_FALSE(parsePreAtendimentoDt(R"({"fim":"1"})").ok());
}

// Every error of the JSON reader comes back as the error result, never as an exception.
TEST(PreAtendimentoRecords, NumbersOutOfRangeAreAnErrorResult) {
  for (const char* bad : {R"({"fim":1e400})", R"({"x":-1e999,"fim":1})", R"({"texto":1E400})"}) {
    engine::Result<PreAtendimentoDt> step = engine::Error{"not parsed"};
    EXPECT_NO_THROW(step = parsePreAtendimentoDt(bad)) << bad;
    EXPECT_FALSE(step.ok()) << bad;
  }
  engine::Result<PreAtendimento> topics = engine::Error{"not parsed"};
  EXPECT_NO_THROW(topics = parsePreAtendimento(R"({"preAtendimentos":[{"id":1e400}]})"));
  EXPECT_FALSE(topics.ok());
}

// The voice search screen: the panel's closing, the search, the list.
class Busca : public Conversa {
 protected:
  void abreBusca() {
    abre("_", "AI_BuscaPorVoz");
    painel = run->engine().find("Canvas/PainelVozGoogle");
    resultado =
        run->engine().find("Canvas/PainelVozGoogle/ResultsField")->getComponent<engine::Label>();
  }
  // The panel is seen open, the transcript lands, the panel is seen closed.
  void falaEFecha(const std::string& texto) {
    painel->setActive(true);
    run->engine().frame(1.0 / 60);
    resultado->setText(texto);
    painel->setActive(false);
    run->engine().frame(1.0 / 60);
  }
  std::vector<engine::SceneObject*> entradas() const {
    std::vector<engine::SceneObject*> found;
    for (const auto& child : pre->ObjParent->children()) {
      if (child->name().find("Clone") != std::string::npos && !child->pendingDestroy())
        found.push_back(child.get());
    }
    return found;
  }
  engine::SceneObject* painel = nullptr;
  engine::Label* resultado = nullptr;
};

TEST_F(Busca, SearchesOnlyForThreeCharactersOrMore) {
  server.set("/app_tlv/api/preatendimento/dor", {200, R"([{"id":2,"titulo":"Dor"}])"});
  abreBusca();
  falaEFecha("  do ");
  settle();
  EXPECT_TRUE(server.targets().empty());
  EXPECT_TRUE(pre->Obj_OK->activeSelf());
  EXPECT_FALSE(pre->aguardaPainelGoogleFechar);
  falaEFecha(" dor ");
  EXPECT_FALSE(pre->Obj_OK->activeSelf());
  EXPECT_TRUE(pre->ObjList->activeSelf());
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimento, "_");
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimentoDt, "_");
  settle();
  EXPECT_EQ(server.targets(), (std::vector<std::string>{"/app_tlv/api/preatendimento/dor"}));
  ASSERT_EQ(entradas().size(), 1u);
}

TEST_F(Busca, BuildsTheListAndReplacesTheOldOne) {
  server.set(
      "/app_tlv/api/preatendimento/tres",
      {200, R"([{"id":1,"titulo":"Febre"},{"id":2,"titulo":"Dor"},{"id":30,"titulo":"Tosse"}])"});
  server.set("/app_tlv/api/preatendimento/nada", {200, "[]"});
  abreBusca();
  falaEFecha("tres");
  settle();
  auto lista = entradas();
  ASSERT_EQ(lista.size(), 3u);
  auto* rect = pre->ObjParent->getComponent<engine::RectTransform>();
  EXPECT_EQ(rect->size().x, 299.5f);
  EXPECT_EQ(rect->size().y, static_cast<float>(150) + 459.87f);
  EXPECT_EQ(pre->ObjRootPosic->localPosition().y, -1000.0f);
  EXPECT_EQ(lista[2]->getComponentInChildren<engine::Label>()->text(), "Tosse");
  EXPECT_EQ(lista[2]->find("Bt/Text")->getComponent<engine::Label>()->text(), "30");
  EXPECT_EQ(lista[2]->localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_TRUE(lista[2]->activeSelf());
  falaEFecha("nada");
  settle();
  EXPECT_TRUE(entradas().empty());
  EXPECT_EQ(rect->size().y, 459.87f);
  // The template stays, hidden: no blank row, and no button that asks for an empty topic.
  ASSERT_NE(pre->ObjParent->find("ObjListaBt"), nullptr);
  EXPECT_FALSE(pre->ObjParent->find("ObjListaBt")->activeSelf());
  EXPECT_NE(run->script("press ManagerLinks.btPreAtendimento(0)\n"), 0);
}

TEST_F(Busca, TheTopicsAreButtonsInsideTheirCardThatReadTheTitlesAndOpenTheTopic) {
  server.set("/app_tlv/api/preatendimento/cabeca",
             {200, R"([{"id":2,"titulo":"Dor de cabeça"},{"id":5,"titulo":"Tontura"}])"});
  abreBusca();
  falaEFecha("cabeca");
  settle();
  // The copies start in the frame after the one that made them.
  run->engine().frame(1.0 / 60);
  auto lista = entradas();
  ASSERT_EQ(lista.size(), 2u);
  auto& layout = run->engine().layout();
  layout.update();
  auto rectOf = [](const engine::SceneObject& object) {
    return object.getComponent<engine::RectTransform>()->screenRect();
  };
  const engine::Rect cartao = rectOf(*pre->ObjList);
  const char* titulos[] = {"Dor de cabeça", "Tontura"};
  for (std::size_t i = 0; i < lista.size(); ++i) {
    const engine::SceneObject& botao = *lista[i]->find("Bt");
    const engine::Rect r = rectOf(botao);
    EXPECT_TRUE(layout.placed(&botao)) << titulos[i];
    EXPECT_GT(r.height, 0) << titulos[i];
    EXPECT_TRUE(cartao.contains({r.x, r.y}) && cartao.contains({r.right() - 1, r.bottom() - 1}))
        << titulos[i] << " at y " << r.y << ", card from " << cartao.y << " to " << cartao.bottom();
    EXPECT_EQ(botao.find("Rotulo")->getComponent<engine::Label>()->text(), titulos[i]);
    // The id stays on the button's first label, where the hub reads it, drawn at no size.
    EXPECT_EQ(rectOf(*botao.find("Text")).width, 0) << titulos[i];
    EXPECT_EQ(rectOf(*lista[i]->find("Titulo")).width, 0) << titulos[i];
  }
  // A tap on the first row opens its topic.
  const engine::Vector2 centro = rectOf(*lista[0]->find("Bt")).centre();
  const std::string ponto = std::to_string(centro.x) + " " + std::to_string(centro.y);
  ASSERT_EQ(run->script("pointer down " + ponto + "\npointer up " + ponto + "\nframes 2\n"), 0)
      << run->err();
  EXPECT_EQ(run->engine().activeSceneName(), "AI_PreAtendimento");
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimento, "2");
}

TEST_F(Busca, AFailedSearchLeavesTheList) {
  const std::vector<Answer> bad = {{200, "not json"},
                                   {200, R"({"id":1})"},
                                   {200, R"([{"id":"x"}])"},
                                   {500, "<html>erro</html>", "text/html"},
                                   {200, std::string(10 * 1024 * 1024, 'x')}};
  server.set("/app_tlv/api/preatendimento/uma", {200, R"([{"id":1,"titulo":"Febre"}])"});
  abreBusca();
  falaEFecha("uma");
  for (const auto& answer : bad) {
    server.set("/app_tlv/api/preatendimento/ruim", answer);
    falaEFecha("uma");
    settle();
    falaEFecha("ruim");
    settle();
    EXPECT_TRUE(entradas().empty()) << answer.body.substr(0, 40);
    EXPECT_EQ(pre->ObjParent->getComponent<engine::RectTransform>()->size().y, 50 + 459.87f);
  }
}

TEST_F(Busca, AtMostAHundredTopicsAreListedAndTheRestLoggedOnce) {
  std::string lista = "[";
  for (int i = 0; i < 150; ++i)
    lista += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"titulo":"T"})";
  server.set("/app_tlv/api/preatendimento/muitos", {200, lista + "]"});
  server.set("/app_tlv/api/preatendimento/erro", {404, R"([{"id":1,"titulo":"Febre"}])"});
  abreBusca();
  falaEFecha("muitos");
  settle();
  EXPECT_EQ(entradas().size(), 100u);
  int avisos = 0;
  for (const auto& line : run->logLines())
    avisos += line == "W GetPreAtendimento: 150 topics, only the first 100 listed";
  EXPECT_EQ(avisos, 1);
  falaEFecha("erro");
  settle();
  EXPECT_TRUE(entradas().empty());
  EXPECT_TRUE(run->logged("E GetPreAtendimento: HTTP 404 Not Found"));
}

TEST_F(Busca, SendsTheTextAsOneEncodedSegment) {
  abreBusca();
  falaEFecha(" dor de cabeça / tosse? #febre ");
  settle();
  EXPECT_EQ(server.targets(),
            (std::vector<std::string>{
                "/app_tlv/api/preatendimento/dor%20de%20cabe%C3%A7a%20%2F%20tosse%3F%20%23febre"}));
}

TEST_F(Busca, ABrokenConnectionIsLoggedAndChangesNothing) {
  RawServer broken("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n[{\"id\":1,");
  abreBusca();
  run->engine().settings().set("appServerBaseUrl", broken.base());
  falaEFecha("febre");
  settle();
  EXPECT_TRUE(entradas().empty());
  EXPECT_EQ(pre->ObjParent->getComponent<engine::RectTransform>()->size().y, 0.0f);
  bool logged = false;
  for (const auto& line : run->logLines())
    logged |= line.rfind("E ", 0) == 0 && line.find("transfer closed") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(Busca, ASilentServerLeavesTheScreenUsable) {
  RawServer silent("");
  server.set("/app_tlv/api/preatendimento/dor", {200, R"([{"id":2,"titulo":"Dor"}])"});
  abreBusca();
  run->engine().settings().set("appServerBaseUrl", silent.base());
  falaEFecha("espera");
  run->engine().settings().set("appServerBaseUrl", server.base());
  falaEFecha("dor");
  ASSERT_TRUE(runUntil(run->engine(), [&] { return entradas().size() == 1; }));
  EXPECT_EQ(run->app().http().inFlight(), 1u);
  ASSERT_EQ(run->script("press btAudioVoz\n"), 0);
}

// Without a microphone the typed text is searched as the final transcript would be.
TEST(VozDigitada, TheTypedTextIsSearchedWhenNoMicrophoneWasFound) {
  TestServer server([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"([{"id":2,"titulo":"Dor de cabeça"}])", "application/json");
  });
  setenv("SAUDE_SPEECH_APIKEY", "chave-de-teste", 1);
  ConsoleHarness run(optionsFor(server.base(), "AI_BuscaPorVoz"));
  unsetenv("SAUDE_SPEECH_APIKEY");
  ASSERT_EQ(run.script("mic off\npress btAudioVoz\nframes 2\n"), 0) << run.err();
  EXPECT_EQ(run.object("Canvas/PainelVozGoogle/ResultsField")["components"]["Label"]["text"],
            CapturaVoz::kSemMicrofone);
  // Nothing typed: nothing is sent and the panel stays.
  ASSERT_EQ(run.script("press btBuscar\nframes 2\n"), 0) << run.err();
  EXPECT_EQ(run.object("Canvas/PainelVozGoogle")["shown"], true);
  ASSERT_EQ(run.script("type Canvas/PainelVozGoogle/ifield dor de cabeça\n"
                       "press btBuscar\nsettle\nframes 1\n"),
            0)
      << run.err();
  EXPECT_EQ(run.object("Canvas/PainelVozGoogle")["shown"], false);
  EXPECT_EQ(server.targets(),
            std::vector<std::string>{"/app_tlv/api/preatendimento/dor%20de%20cabe%C3%A7a"});
  EXPECT_EQ(
      run.object(
          "Canvas/ObjList/ObjRootPosic/ObjParent/ObjListaBt(Clone)/Bt/Rotulo")["components"]
                                                                              ["Label"]["text"],
      "Dor de cabeça");
}

}  // namespace
