/*
 * Drives the voice search screen from console script lines and direct calls, with a scripted
 * microphone and speech service in place of real ones, and compares the label, input field, panel,
 * button, log and routine id with what is expected. Most tests start with abre, which builds the
 * run and looks up the component and its panel; the fallback test builds a bare engine instead.
 * Control then goes from a press, through a frame that lets the recording begin, to transcripts or
 * errors sent by the service. The run owns what the tests look at, so it has to exist before
 * script, resultado or the pointers are used.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "online/CapturaVoz.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "platform/speech/ScriptedSpeechClient.h"
#include "platform/speech/ScriptedSpeechService.h"
#include "tests/online/OnlineRuns.h"

namespace {

// The voice search screen with the speech key set (or not) in the environment.
class Voz : public testing::Test {
 protected:
  // Builds a new run on the voice search scene. A speech client already exists when this returns
  // with a key, so the key is taken up during construction; that is why the environment is changed
  // before the harness is made and not after.
  void abre(bool comChave = true) {
    if (comChave) {
      // The last argument makes setenv replace a value that is already in the environment, so the
      // test key wins over an inherited one.
      setenv("SAUDE_SPEECH_APIKEY", "chave-de-teste", 1);
    } else {
      // A key inherited from the shell that runs the tests would otherwise spoil the case without
      // a key.
      unsetenv("SAUDE_SPEECH_APIKEY");
    }
    run = std::make_unique<ConsoleHarness>(optionsFor("http://127.0.0.1:9", "AI_BuscaPorVoz"));
    // Cleared straight after construction so that the key does not leak into runs built later in
    // the same process.
    unsetenv("SAUDE_SPEECH_APIKEY");
    voz = run->engine().find("Canvas/CapturaVoz")->getComponent<CapturaVoz>();
    painel = run->engine().find("Canvas/PainelVozGoogle");
  }
  int script(const std::string& lines) { return run->script(lines); }
  std::string resultado() const { return voz->ResultsField->text(); }

  // Owns the engine that the two pointers below look into. They are null until abre is called, and
  // are valid only as long as this run is.
  std::unique_ptr<ConsoleHarness> run;
  CapturaVoz* voz = nullptr;
  engine::SceneObject* painel = nullptr;
};

TEST_F(Voz, ThreeInterimsAndAFinalGrowTheCircleAndCloseThePanel) {
  abre();
  // The frame after the press is needed: the label moves from the waiting text to "Fale agora..."
  // once the recording has begun.
  ASSERT_EQ(script("press btAudioVoz\nframes 1\n"), 0) << run->err();
  EXPECT_EQ(resultado(), "Fale agora...");
  EXPECT_TRUE(voz->btAudioVoz->interactable);
  ASSERT_EQ(script("transcript interim dor\ntranscript interim dor de\n"
                   "transcript interim dor de cab\n"),
            0);
  EXPECT_EQ(resultado(), "dor de cab");
  EXPECT_TRUE(painel->activeSelf());
  ASSERT_EQ(script("transcript final dor de cabeça\n"), 0);
  // 1.8 is the scale after four results, the three interims and the final. The tolerance absorbs
  // float rounding.
  EXPECT_NEAR(voz->Circulo->localScale().x, 1.8f, 1e-5);
  EXPECT_NEAR(voz->Circulo->localScale().y, 1.8f, 1e-5);
  EXPECT_NEAR(voz->Circulo->localScale().z, 1.8f, 1e-5);
  EXPECT_EQ(resultado(), "dor de cabeça");
  EXPECT_EQ(voz->ifield->text(), "dor de cabeça");
  EXPECT_FALSE(painel->activeSelf());
  EXPECT_EQ(voz->recordingRoutine(), 0);
  // In a raw string \n is a backslash and an n, so the log is expected to show the line break
  // written out. The confidence uses a decimal comma.
  EXPECT_TRUE(run->logged(R"(I dor de cab (Interim, 0,50)\n)"));
  EXPECT_TRUE(run->logged("I res.final"));
  EXPECT_TRUE(
      run->logged("I speech: listening, model " + run->engine().settings().get("speechModel")));
  // The final ends the recording routine, but the component stays active on the service; the two
  // states are separate.
  EXPECT_TRUE(voz->Active());
  // The key must not show up in what the run writes out, neither in a log line nor in the dump of
  // its state.
  for (const auto& line : run->logLines())
    EXPECT_EQ(line.find("chave-de-teste"), std::string::npos) << line;
  EXPECT_EQ(run->dump().dump().find("chave-de-teste"), std::string::npos);
}

// A service's transcript with terminal and direction controls: the screen shows the words, the
// log line shows every control written out.
TEST_F(Voz, ControlsInATranscriptReachNeitherTheScreenNorTheLogAsTheyAre) {
  abre();
  ASSERT_EQ(script("press btAudioVoz\nframes 1\n"), 0) << run->err();
  auto& servico = run->backend<speech::ScriptedSpeechService>();
  // The space after \x07 matters: a hex escape takes every hex digit that follows, so "\x07alta"
  // would swallow the first a. The last three bytes are U+202E in UTF-8, the right-to-left
  // override.
  const std::string hostil = "febre\x1B[2J\r\x07 alta\xE2\x80\xAE";
  ASSERT_EQ(servico.deliver(false, hostil), 1);
  // Escape, carriage return, bell and U+202E are dropped, while the printable rest of the terminal
  // sequence stays: "febre" + "[2J" + " alta".
  EXPECT_EQ(resultado(), "febre[2J alta");
  ASSERT_EQ(servico.deliver(true, hostil), 1);
  EXPECT_EQ(resultado(), "febre[2J alta");
  EXPECT_EQ(voz->ifield->text(), "febre[2J alta");
  EXPECT_TRUE(run->logged(R"(I febre\x1B[2J\r\x07 alta\u202E (Final, 0,92)\n)"));
}

TEST_F(Voz, StartingShowsWaitAndDisablesTheButton) {
  abre();
  // Called directly and without a frame, so the state is seen before any recording routine has had
  // a chance to change it.
  voz->MostraPainelGoogle();
  EXPECT_FALSE(voz->btAudioVoz->interactable);
  EXPECT_EQ(resultado(), "Aguarde...");
  EXPECT_TRUE(painel->activeSelf());
  voz->StartRecording();
  int rotina = voz->recordingRoutine();
  EXPECT_NE(rotina, 0);
  // A second start while a routine runs must keep the same id, otherwise two recordings would
  // stream side by side. An id of 0 means that none is running.
  voz->StartRecording();
  EXPECT_EQ(voz->recordingRoutine(), rotina);
}

TEST_F(Voz, StreamsHalfBuffersWithTheirPeak) {
  abre();
  auto tone = std::make_shared<engine::AudioClip>();
  tone->sampleRate = 22050;
  tone->channels = 1;
  tone->samples.assign(22050, 0.25f);
  // A spike at sample 100, about 5 ms into the one-second clip, falls in the first half. If the
  // halves were not measured apart, its 0.75 would show up as the last peak below instead of 0.25.
  tone->samples[100] = -0.75f;
  ASSERT_EQ(script("press btAudioVoz\n"), 0);
  run->backend<speech::ScriptedMicrophone>().feed(tone);
  // Two blocks a second are expected, each of half a second or 11025 samples. The extra 0.05 s
  // lets the second half fill before the count is taken.
  ASSERT_EQ(script("wait 1.05\n"), 0);
  EXPECT_EQ(run->backend<speech::ScriptedSpeechService>().blocksReceived(), 2);
  EXPECT_FLOAT_EQ(run->backend<speech::ScriptedSpeechService>().lastPeak(), 0.25f);
  ASSERT_EQ(script("wait 1\n"), 0);
  EXPECT_EQ(run->backend<speech::ScriptedSpeechService>().blocksReceived(), 4);
}

TEST_F(Voz, PassesTheRecognitionOptions) {
  abre();
  // No button has been pressed yet: the client is created and already listening once the screen is
  // open.
  const auto* client = run->backend<speech::ScriptedSpeechService>().latestClient();
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->isListening());
  EXPECT_TRUE(client->streamMultipart());
  EXPECT_EQ(client->serviceUrl(), run->engine().settings().get("speechServiceUrl"));
  const auto& o = client->options();
  EXPECT_EQ(o.model, run->engine().settings().get("speechModel"));
  EXPECT_EQ(o.maxAlternatives, 0);
  EXPECT_TRUE(o.detectSilence && o.wordConfidence && o.timestamps && o.interimResults);
  EXPECT_FLOAT_EQ(o.silenceThreshold, 0.01f);
  EXPECT_EQ(o.inactivityTimeout, -1);
  EXPECT_FALSE(o.profanityFilter);
  EXPECT_TRUE(o.smartFormatting);
  EXPECT_FALSE(o.speakerLabels);
  // These two options must be left unset, which is not the same as being set to zero.
  EXPECT_FALSE(o.wordAlternativesThreshold.has_value());
  EXPECT_FALSE(o.endOfPhraseSilenceTime.has_value());
  EXPECT_TRUE(o.onError);
}

TEST_F(Voz, AnEmptyModelFallsBackAndAnErrorStopsListening) {
  // Declared before the engine that is given a reference to it, so it is destroyed after that
  // engine.
  speech::ScriptedSpeechService servico;
  engine::Engine e;
  e.provide<speech::SpeechService>(servico);
  e.createObject("SemChave").addComponent<CapturaVoz>();
  EXPECT_EQ(servico.latestClient(), nullptr);
  auto& objeto = e.createObject("SemModelo");
  CapturaVoz semModelo;
  // The key is put on a prototype before addComponent, because the client is expected as soon as
  // that call returns. Setting it on the added component would come too late.
  semModelo._iamApikey = "k";
  auto& comChave = objeto.addComponent<CapturaVoz>(semModelo);
  ASSERT_NE(servico.latestClient(), nullptr);
  EXPECT_EQ(servico.latestClient()->options().model, CapturaVoz::kModeloPadrao);
  EXPECT_EQ(servico.fail("quota"), 1);
  EXPECT_FALSE(comChave.Active());
}

TEST_F(Voz, AMissingKeyGivesNoClient) {
  abre(false);
  // The text has to match the logged message letter by letter, odd spelling included.
  EXPECT_TRUE(run->logged("E Plesae provide IAM ApiKey for the service."));
  EXPECT_EQ(run->backend<speech::ScriptedSpeechService>().latestClient(), nullptr);
  ASSERT_EQ(script("press btAudioVoz\nwait 1\n"), 0);
  EXPECT_EQ(run->backend<speech::ScriptedSpeechService>().blocksReceived(), 0);
  // With no client to receive it, the transcript command itself must fail, hence a result other
  // than 0.
  EXPECT_NE(script("transcript final dor\n"), 0);
}

TEST_F(Voz, WithoutAMicrophoneTheRecordingStopsAtOnceAndTheButtonCanBePressedAgain) {
  abre();
  ASSERT_EQ(script("mic off\npress btAudioVoz\nframes 2\n"), 0);
  EXPECT_TRUE(run->logged("I StopRecording_Alt2"));
  EXPECT_EQ(voz->recordingRoutine(), 0);
  EXPECT_TRUE(painel->activeSelf());
  EXPECT_TRUE(voz->btAudioVoz->interactable);
  // The panel stays open to show why nothing is recorded, and the button stays enabled so that a
  // press after "mic on" works in the same run.
  EXPECT_EQ(resultado(), CapturaVoz::kSemMicrofone);
  ASSERT_EQ(script("mic on\npress btAudioVoz\nframes 2\n"), 0) << run->err();
  EXPECT_NE(voz->recordingRoutine(), 0);
  EXPECT_EQ(resultado(), "Fale agora...");
}

TEST_F(Voz, PressingTheButtonAgainWhileListeningLeavesItUsableOnceTheRecordingEnds) {
  abre();
  ASSERT_EQ(script("press btAudioVoz\nframes 2\npress btAudioVoz\n"), 0) << run->err();
  // The second press disables the button while the first recording still runs; the end of that
  // recording has to enable it again.
  EXPECT_FALSE(voz->btAudioVoz->interactable);
  ASSERT_EQ(script("transcript final dor nas costas\n"), 0) << run->err();
  EXPECT_EQ(voz->recordingRoutine(), 0);
  EXPECT_TRUE(voz->btAudioVoz->interactable);
  ASSERT_EQ(script("press btAudioVoz\nframes 2\n"), 0) << run->err();
  EXPECT_NE(voz->recordingRoutine(), 0);
}

TEST_F(Voz, ALostMicrophoneStopsTheRecording) {
  abre();
  // The microphone goes away 0.3 s into the recording; the next 0.5 s give the routine time to
  // notice and stop.
  ASSERT_EQ(script("press btAudioVoz\nwait 0.3\nmic lost\nwait 0.5\n"), 0);
  EXPECT_TRUE(run->logged("E Microphone disconnected."));
  EXPECT_EQ(voz->recordingRoutine(), 0);
  EXPECT_TRUE(voz->btAudioVoz->interactable);
  ASSERT_EQ(script("press btFechar\n"), 0);
  EXPECT_FALSE(painel->activeSelf());
}

TEST_F(Voz, ClosingCancelsTheRecordingAndNeverSearches) {
  abre();
  ASSERT_EQ(script("press btAudioVoz\nframes 2\ntranscript interim dor de cabeça\n"
                   "press btFechar\nframes 2\n"),
            0);
  EXPECT_EQ(resultado(), "");
  EXPECT_EQ(voz->recordingRoutine(), 0);
  // The interim text was already on the label when the panel closed, so a request in flight here
  // would mean that closing had started a search.
  EXPECT_EQ(run->app().http().inFlight(), 0u);
  ASSERT_EQ(script("press btAudioVoz\nframes 2\n"), 0);
  EXPECT_NE(voz->recordingRoutine(), 0);
  EXPECT_TRUE(voz->btAudioVoz->interactable);
}

}  // namespace

namespace {

TEST_F(Voz, AfterAServiceErrorThePanelSaysSoAndTheNextPressListensAgain) {
  abre();
  auto& servico = run->backend<speech::ScriptedSpeechService>();
  ASSERT_EQ(script("press btAudioVoz\nframes 2\ntranscript interim dor de\n"), 0) << run->err();
  EXPECT_EQ(servico.fail("quota"), 1);
  EXPECT_TRUE(run->logged("E Error! quota"));
  // Unlike a final, an error also makes the component inactive, so the next press has to start
  // listening again and not just recording.
  EXPECT_FALSE(voz->Active());
  EXPECT_EQ(voz->recordingRoutine(), 0);
  EXPECT_TRUE(voz->btAudioVoz->interactable);
  EXPECT_TRUE(painel->activeSelf());
  EXPECT_EQ(resultado(), CapturaVoz::kFalhaDoServico);
  ASSERT_EQ(script("press btAudioVoz\nframes 2\n"), 0) << run->err();
  EXPECT_TRUE(voz->Active());
  EXPECT_EQ(resultado(), "Fale agora...");
  ASSERT_EQ(script("transcript final dor de cabeça\n"), 0) << run->err();
  EXPECT_EQ(voz->ifield->text(), "dor de cabeça");
  EXPECT_FALSE(painel->activeSelf());
}

// After the final the label is the search text: neither an error nor a late result touches it.
TEST_F(Voz, AfterTheFinalNeitherALateResultNorAnErrorChangesTheSearchText) {
  abre();
  auto& servico = run->backend<speech::ScriptedSpeechService>();
  ASSERT_EQ(script("press btAudioVoz\nframes 2\ntranscript final tosse\n"), 0) << run->err();
  const float escala = voz->Circulo->localScale().x;
  // The result of 1 shows that the late result is still delivered; it is the screen that has to
  // ignore it.
  EXPECT_EQ(servico.deliver(false, "tosse seca"), 1);
  EXPECT_EQ(servico.deliver(true, "tosse seca e febre"), 1);
  EXPECT_EQ(resultado(), "tosse");
  EXPECT_EQ(voz->ifield->text(), "tosse");
  EXPECT_FLOAT_EQ(voz->Circulo->localScale().x, escala);
  EXPECT_FALSE(run->logged("I tosse seca (Interim, 0,50)\\n"));
  EXPECT_EQ(servico.fail("caiu"), 1);
  EXPECT_EQ(resultado(), "tosse");
  EXPECT_FALSE(painel->activeSelf());
  ASSERT_EQ(script("press btAudioVoz\nframes 2\n"), 0) << run->err();
  EXPECT_TRUE(voz->Active());
}

TEST_F(Voz, ARecordingLogsABoundedNumberOfInterimTranscriptsAndEveryFinal) {
  abre();
  auto& servico = run->backend<speech::ScriptedSpeechService>();
  ASSERT_EQ(script("press btAudioVoz\nframes 2\n"), 0) << run->err();
  // Counted after the recording has started, so that the lines logged while starting do not use up
  // the allowance below.
  const std::size_t antes = run->logLines().size();
  for (int i = 0; i < 1000; ++i)
    servico.deliver(false, "dor " + std::to_string(i));
  EXPECT_EQ(resultado(), "dor 999");
  servico.deliver(true, "dor nas costas");
  EXPECT_TRUE(run->logged("I dor 0 (Interim, 0,50)\\n"));
  EXPECT_FALSE(run->logged("I dor 999 (Interim, 0,50)\\n"));
  EXPECT_TRUE(run->logged("I dor nas costas (Final, 0,92)\\n"));
  // The label follows all 1000 interims, but the log takes only the first ones. The 5 spare lines
  // leave room for the final and other messages.
  EXPECT_LE(run->logLines().size() - antes, CapturaVoz::kInterinsNoLog + 5u);
  // The next recording logs its first interims again.
  ASSERT_EQ(script("press btAudioVoz\nframes 2\ntranscript interim dor de novo\n"), 0);
  EXPECT_TRUE(run->logged("I dor de novo (Interim, 0,50)\\n"));
}

}  // namespace
