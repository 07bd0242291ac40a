#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/SideBySide.h"
#include "core/SharedState.h"
#include "health/ArquivoMedidas.h"
#include "health/GerenciadorMedidas.h"
#include "health/ManagerParans.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/ScrollView.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ShaperTextMeasurer.h"
#include "scenes/SceneCatalogue.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

std::string documentOf(int n) {
  GameData doc;
  for (int i = 0; i < n; ++i)
    ArquivoMedidas::acrescenta(doc, {0, "05/03/2026 14:07", std::to_string(60 + i % 100)});
  doc.status = 200;
  return ArquivoMedidas::serializa(doc);
}

// The heart-rate diary of n entries as the window shows it: text measured in its typeface,
// frames drawn offscreen by the window's renderer.
struct DrawnDiary {
  explicit DrawnDiary(int n) {
    std::ofstream(folder.path().string() + ManagerParans::especie().arquivo, std::ios::binary)
        << documentOf(n);
    shared_state::reset();
    GerenciadorMedidas::tipoParamscene = ManagerParans::especie().posicao;
    const std::string assets = std::string(SAUDE_SOURCE_DIR) + "/assets";
    e.resources().setRoot(assets);
    e.log().addSink([](engine::LogLevel, std::string_view) {});
    e.setPersistentDataPath(folder.path());
    e.setScreenSize(kWidth, kHeight);
    auto opened = render::FontSet::open(assets + "/fonts", e.theme().fontFamily);
    auto offscreen = render::OffscreenSurface::create(kWidth, kHeight);
    if (!opened || !offscreen) return;
    fonts = std::move(*opened);
    shaper = std::make_unique<render::TextShaper>(*fonts);
    measurer = std::make_unique<render::ShaperTextMeasurer>(*shaper);
    e.provide<engine::TextMeasurer>(*measurer);
    surface = std::move(*offscreen);
    surface->bind();
    auto made = render::SceneRenderer::create(e);
    scenes::registerScenes(e);
    if (!made || !e.loadSceneNow("Batimentos").ok()) return;
    renderer = std::move(*made);
    e.frame(kFrame);
    draw();
    scroll = e.find("Canvas")->getComponent<engine::ScrollView>();
  }

  void draw() {
    renderer->draw(*surface);
    glFinish();
  }

  // A frame after the content moved by a wheel step, back and forth about `from`.
  void scrolledFrame(float from) {
    step_ = -step_;
    scroll->scrollTo(from + (step_ > 0 ? scroll->wheelStep : 0));
    e.frame(kFrame);
    draw();
  }

  // The middle of the list's history, or as far as the screen goes.
  float middle() const { return scroll->maxPosition() / 2; }

  // A press and a release on the button, the frame that follows the release drawn.
  void click(const char* path) {
    const auto* rect = e.find(path)->getComponent<engine::RectTransform>();
    const engine::Vector2 at = rect->screenRect().centre();
    e.input().queue({engine::Input::EventKind::PointerDown, at});
    e.frame(kFrame);
    e.input().queue({engine::Input::EventKind::PointerUp, at});
    e.frame(kFrame);
    draw();
  }

  const TempFolder folder{"saude-bench-list-"};
  engine::Engine e;
  std::unique_ptr<render::FontSet> fonts;
  std::unique_ptr<render::TextShaper> shaper;
  std::unique_ptr<render::ShaperTextMeasurer> measurer;
  std::unique_ptr<render::OffscreenSurface> surface;
  std::unique_ptr<render::SceneRenderer> renderer;
  engine::ScrollView* scroll = nullptr;
  float step_ = 1;
};

bool ready(benchmark::State& state, const DrawnDiary& diary) {
  if (diary.scroll) return true;
  state.SkipWithError("no GL, fonts or scene");
  return false;
}

// Scrolling a diary of N entries against scrolling the empty diary: one drawn frame each.
void BM_ScrollFrameAgainstEmptyDiary(benchmark::State& state) {
  DrawnDiary full(static_cast<int>(state.range(0)));
  DrawnDiary empty(0);
  if (!ready(state, full) || !ready(state, empty)) return;
  const float fullFrom = full.middle();
  const float emptyFrom = std::max(0.0f, empty.middle() - empty.scroll->wheelStep);
  bench::sideBySide(
      state, 1, [&] { full.scrolledFrame(fullFrom); }, [&] { empty.scrolledFrame(emptyFrom); });
}
BENCHMARK(BM_ScrollFrameAgainstEmptyDiary)->Arg(10000)->Arg(100000)->UseManualTime();

// A click on the value's "+" or "-" (the value label changes) to the next drawn frame, at N entries
// and with the empty diary, both scrolled to the top.
void BM_ClickToFrameAgainstEmptyDiary(benchmark::State& state) {
  DrawnDiary full(static_cast<int>(state.range(0)));
  DrawnDiary empty(0);
  if (!ready(state, full) || !ready(state, empty)) return;
  // "+" then "-", so that the value keeps changing.
  const char* buttons[] = {"Canvas/Valor/ajuste/btMais", "Canvas/Valor/ajuste/btMenos"};
  int turn = 0;
  bench::sideBySide(
      state, 1, [&] { full.click(buttons[turn]); },
      [&] {
        empty.click(buttons[turn]);
        turn ^= 1;
      });
}
BENCHMARK(BM_ClickToFrameAgainstEmptyDiary)->Arg(10000)->Arg(100000)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
