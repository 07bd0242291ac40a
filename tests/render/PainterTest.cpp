/*
 * Checks 2D drawing by painting into an off-screen surface and reading the pixels back, and checks
 * text shaping, rich-text parsing and font loading directly through their results. RenderFixture's
 * draw() clears the page, white unless told otherwise, runs a callback on the painter and returns
 * the picture. Tests that count draw calls or shapings ask the same painter, whose shaper keeps
 * its cache between calls, so shaping counts are compared with a value taken beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/RichText.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using render::Image;
using render::Painter;
using render::Rect;

constexpr unsigned char kWhite[3] = {255, 255, 255};

class PainterTest : public RenderFixture {};

TEST_F(PainterTest, RoundedRectangleFillsItsInsideAndLeavesItsCorners) {
  // The rectangle covers x 40 to 240 and y 40 to 140. The top left arc is centred on (70, 70) with
  // radius 30, and the pixel at (42, 42) lies about 39 away from there, so it keeps the page
  // colour.
  Image picture = draw([](Painter& p) { p.batch().fill({40, 40, 200, 100}, {0, 0, 1, 1}, 30); });
  const auto* centre = picture.at(140, 90);
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(centre[2], 255);
  // Just inside the bounding box's corner, outside the rounded corner.
  const auto* corner = picture.at(42, 42);
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[2], 255);
  // The straight edge's middle is covered to the border.
  EXPECT_EQ(picture.at(41, 90)[0], 0);
  EXPECT_EQ(picture.at(239, 90)[0], 0);
  // The right edge is at x = 240: pixel 239 is the last one inside and 241 is clearly outside.
  EXPECT_EQ(picture.at(241, 90)[0], 255);
}

TEST_F(PainterTest, ClippedQuadsStayInsideTheClip) {
  Image picture = draw([](Painter& p) {
    p.batch().setClip(Rect{0, 0, 100, 240});
    p.batch().fill({50, 50, 100, 50}, {1, 0, 0, 1});
    p.batch().setClip(std::nullopt);
  });
  // The quad spans x 50 to 150 and the clip ends at 100. Red and white both have a full red
  // channel, so green is the one that tells them apart.
  EXPECT_EQ(picture.at(99, 60)[1], 0);
  EXPECT_EQ(picture.at(101, 60)[1], 255);
}

TEST_F(PainterTest, QuadsOfOneTextureShareOneDrawCall) {
  draw([](Painter& p) {
    for (int i = 0; i < 50; ++i)
      p.batch().fill({float(i * 5), 10, 4, 4}, {0, 0, 0, 1}, 1);
  });
  // The count is read after draw() has finished, so it has to outlast the end of the batch.
  EXPECT_EQ(painter_->batch().drawCalls(), 1);
}

// A card with its shadow, two buttons with theirs, and what lies over them: covered parts are
// left out of the one batch, yet the picture is the one that drawing each quad on its own gives.
TEST_F(PainterTest, CoveredPartsAreNotShadedAndThePictureStaysTheSame) {
  using Quad = render::QuadBatch::Quad;
  const engine::Color card{0.98f, 0.99f, 1, 1};
  const engine::Color button{0.80f, 0.90f, 0.88f, 1};
  const engine::Color shade{0, 0, 0, 0.15f};
  // The order is back to front, and both pictures depend on it. The quarter and half pixel offsets
  // put edges partway through pixels, where leaving out too much would show as a changed blend.
  const std::vector<Quad> quads = {
      {.rect = {20, 24, 280, 190}, .color = shade, .radius = 16, .softness = 12},
      {.rect = {20, 20, 280, 190}, .color = card, .radius = 16},
      {.rect = {36, 39, 248, 60}, .color = shade, .radius = 10, .softness = 8},
      {.rect = {36.25f, 36.25f, 248, 60}, .color = button, .radius = 10},
      {.rect = {36, 119, 248, 60}, .color = shade, .radius = 10, .softness = 8},
      {.rect = {36.25f, 116.25f, 248, 60}, .color = button, .radius = 10},
      // Nothing is hidden under a see-through, soft-edged, turned or textured quad.
      {.rect = {0, 100, 320, 40}, .color = {0.1f, 0.2f, 0.9f, 0.5f}},
      {.rect = {60, 40, 60, 50}, .color = {0.9f, 0.1f, 0.1f, 1}, .softness = 6},
      {.rect = {200, 50, 50, 30}, .color = {0.1f, 0.6f, 0.1f, 1}, .rotation = 30},
      {.rect = {150, 150, 40, 40}, .color = {}, .texture = painter_->batch().whiteTexture()},
      // Crisp and opaque with square corners: it hides all under it, its edge included.
      {.rect = {120.5f, 60.25f, 40, 100}, .color = {0.3f, 0.3f, 0.3f, 1}},
  };
  // Overlaps count each time here: the sum is 188820, the area that would be shaded if nothing
  // were left out.
  double wholeArea = 0;
  for (const Quad& quad : quads)
    wholeArea += quad.rect.width * quad.rect.height;

  surface_->bind();
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Each quad gets its own begin and end, so no later quad can hide part of it within a batch. The
  // surface is cleared once, before the loop, since every quad has to blend over the ones already
  // drawn.
  for (const Quad& quad : quads) {
    painter_->begin(surface_->width(), surface_->height());
    painter_->batch().add(quad);
    painter_->end();
  }
  const Image oneByOne = surface_->read();

  double shaded = 0;
  const Image together = draw([&](Painter& p) {
    for (const Quad& quad : quads)
      p.batch().add(quad);
    shaded = p.batch().shadedArea();
  });
  ASSERT_EQ(together.width(), oneByOne.width());
  int differing = 0;
  for (int y = 0; y < together.height(); ++y) {
    for (int x = 0; x < together.width(); ++x) {
      // All four channels must match exactly. A tolerance would hide seams along the borders of
      // the parts left out.
      if (!std::equal(together.at(x, y), together.at(x, y) + 4, oneByOne.at(x, y))) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  // The card under its buttons and most of every shadow are left out.
  const double buttonsOnCard = 2 * 248.0 * 60;
  // The two buttons cover 2 * 248 * 60 = 29760, so the shaded area must stay below 188820 - 29760
  // = 159060.
  EXPECT_LT(shaded, wholeArea - buttonsOnCard);
}

TEST_F(PainterTest, PortugueseTextDrawsEveryGlyphInsideItsBox) {
  const render::ShapedText* shaped = nullptr;
  Image picture = draw([&](Painter& p) {
    // The address of the returned text is kept and read after draw() returns, so the shaped text
    // must outlive the callback.
    shaped = &p.text({10, 10, 300, 40}, "Ação, coração e pés: tudo já!", {.fontSize = 20},
                     render::VerticalAlign::Top);
  });
  EXPECT_EQ(shaped->missingGlyphs, 0);
  EXPECT_EQ(shaped->lines, 1);
  EXPECT_GT(inkIn(picture, 10, 10, 310, 50, kWhite), 200);
  // One line of size 20 starting at y = 10 must leave everything from y = 55 down untouched.
  EXPECT_EQ(inkIn(picture, 0, 55, 320, 240, kWhite), 0);
}

TEST_F(PainterTest, DecomposedAccentsShapeLikeComposedOnes) {
  auto& shaper = painter_->shaper();
  const auto& composed = shaper.shape("ação", {.fontSize = 30});
  // Here c is followed by a combining cedilla and a by a combining tilde. The literal is split
  // because a hex escape takes in every hex digit after it, and the letter a is one. Both shaped
  // results are held by reference, so shaping the second must not invalidate the first.
  const auto& decomposed = shaper.shape(
      "ac\xcc\xa7"
      "a\xcc\x83o",
      {.fontSize = 30});
  EXPECT_EQ(decomposed.missingGlyphs, 0);
  EXPECT_NEAR(composed.width, decomposed.width, 2.0f);
}

TEST_F(PainterTest, LongTextWrapsInsideItsWidth) {
  const std::string text =
      "Beba água ao longo do dia, mesmo sem sede, e prefira alimentos frescos e variados.";
  const auto& shaped = painter_->shaper().shape(text, {.fontSize = 16, .wrapWidth = 120});
  // The two checks need each other: the line count shows that wrapping took place, the width that
  // no line sticks out.
  EXPECT_GT(shaped.lines, 3);
  EXPECT_LE(shaped.width, 120.0f);
  // A single word longer than the box breaks between its characters.
  const auto& word =
      painter_->shaper().shape(std::string(40, 'm'), {.fontSize = 16, .wrapWidth = 100});
  EXPECT_GT(word.lines, 1);
  EXPECT_LE(word.width, 100.0f);
}

TEST_F(PainterTest, ShapedTextIsCached) {
  auto& shaper = painter_->shaper();
  const auto before = shaper.shapedCount();
  for (int i = 0; i < 3; ++i)
    shaper.shape("Calculadora de IMC", {.fontSize = 18, .wrapWidth = 200});
  // Three equal requests add one shaping. Changing only the size from 18 to 19 below makes it a
  // different entry.
  EXPECT_EQ(shaper.shapedCount(), before + 1);
  shaper.shape("Calculadora de IMC", {.fontSize = 19, .wrapWidth = 200});
  EXPECT_EQ(shaper.shapedCount(), before + 2);
}

// A screen's labels drawn frame after frame beside a clock whose text changes every frame: the
// labels are shaped once, however many clock texts come and go, and the style's every number
// tells texts apart.
TEST_F(PainterTest, AScreensTextsStayShapedBesideATextThatChangesEveryFrame) {
  auto& shaper = painter_->shaper();
  const auto before = shaper.shapedCount();
  // Three times as many clock texts as the cache's size, so old entries have to be dropped along
  // the way. The labels are asked for in every frame and must never be among those dropped.
  const int frames = static_cast<int>(3 * render::TextShaper::kCacheSize);
  for (int frame = 0; frame < frames; ++frame) {
    for (int label = 0; label < 40; ++label)
      shaper.shape("Linha " + std::to_string(label), {.fontSize = 14, .wrapWidth = 300});
    shaper.shape(std::to_string(frame) + " s", {.fontSize = 14});
  }
  // 40 labels shaped once, plus one new clock text for each frame. A label dropped and shaped
  // again would raise the sum.
  EXPECT_EQ(shaper.shapedCount(), before + 40 + static_cast<std::uint64_t>(frames));
  const render::TextStyle styles[] = {{.fontSize = 14, .scale = 2},
                                      {.fontSize = 14, .color = {1, 0, 0, 1}},
                                      {.fontSize = 14, .rich = true},
                                      {.fontSize = 14, .bold = true},
                                      {.fontSize = 14, .align = render::TextAlign::Right}};
  const auto shaped = shaper.shapedCount();
  for (const auto& style : styles)
    shaper.shape("Linha 0", style);
  // The text is already in the cache from the loop, yet each of the five styles adds a shaping:
  // equal text alone is no match.
  EXPECT_EQ(shaper.shapedCount(), shaped + std::size(styles));
}

TEST_F(PainterTest, RichTextColourAndSizeChangeTheGlyphs) {
  const auto& plain = painter_->shaper().shape("Peso", {.fontSize = 16, .rich = true});
  const auto& big =
      painter_->shaper().shape("<size=32>Peso</size>", {.fontSize = 16, .rich = true});
  // Both texts are shaped as rich, so the size tag is the only difference. Going from 16 to 32
  // should double the width, give or take a fifth of the plain width.
  EXPECT_NEAR(big.width, plain.width * 2, plain.width * 0.2f);
  Image picture = draw([](Painter& p) {
    p.text({10, 10, 300, 60}, "<color=#FF0000>Alerta</color>", {.fontSize = 30, .rich = true},
           render::VerticalAlign::Top);
  });
  int red = 0;
  for (int y = 10; y < 70; ++y) {
    for (int x = 10; x < 310; ++x) {
      const auto* px = picture.at(x, y);
      // The limits accept edge pixels that are mostly red and reject both the white page and black
      // text.
      if (px[0] > 200 && px[1] < 80 && px[2] < 80) ++red;
    }
  }
  EXPECT_GT(red, 50);
}

TEST(RichTextTest, SplitsRunsByMarkup) {
  struct Case {
    const char* text;
    bool rich;
    std::vector<std::string> texts;
  };
  // Known tags vanish and split the text into runs without leaving empty ones, and a stray closing
  // tag is dropped. Unknown tags, a size that is no number and a bare < stay as text, and with
  // rich off nothing is interpreted.
  const Case cases[] = {
      {"<b>Peso</b> 72 kg", true, {"Peso", " 72 kg"}},
      {"<b>Peso</b>", false, {"<b>Peso</b>"}},
      {"a < b e <x>c", true, {"a < b e <x>c"}},
      {"<color=#00FF00><i>verde</i></color>!", true, {"verde", "!"}},
      {"<size=abc>x", true, {"<size=abc>x"}},
      {"</b>solto", true, {"solto"}},
  };
  for (const Case& c : cases) {
    auto runs = engine::parseRichText(c.text, c.rich);
    std::vector<std::string> texts;
    for (const auto& run : runs)
      texts.push_back(run.text);
    EXPECT_EQ(texts, c.texts) << c.text;
  }
  auto runs = engine::parseRichText("<color=#00FF00><i>verde</i></color>", true);
  // Nested tags add up on a single run: it carries both the colour and the italics.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].italic);
  // This has to be an ASSERT because the next lines dereference the optional colour.
  ASSERT_TRUE(runs[0].color);
  EXPECT_FLOAT_EQ(runs[0].color->g, 1.0f);
  EXPECT_FLOAT_EQ(runs[0].color->r, 0.0f);
  EXPECT_TRUE(engine::parseRichText("<b><i>x</i></b>", true)[0].bold);
}

TEST_F(PainterTest, PicturesSurviveAPngRoundTrip) {
  // Only the left half is red, so after loading, x = 10 must be red and x = 200 white. That also
  // catches a picture written with its rows or channels mixed up.
  Image picture = draw([](Painter& p) { p.batch().fill({0, 0, 160, 240}, {1, 0, 0, 1}); });
  TempFolder temp("saude-render-");
  auto file = temp.path() / "roundtrip.png";
  ASSERT_TRUE(picture.writePng(file));
  auto back = Image::load(file);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width(), 320);
  EXPECT_EQ(back->at(10, 10)[0], 255);
  EXPECT_EQ(back->at(10, 10)[1], 0);
  EXPECT_EQ(back->at(200, 10)[1], 255);
  EXPECT_FALSE(Image::decode("not a picture"));
}

// A copy of the bundled fonts whose regular face is damaged: FreeType opens most of these and
// then draws no glyph, so that every text would vanish.
TEST(FontSetTest, ABrokenOrTruncatedFontIsRefusedNamingTheFile) {
  const std::filesystem::path bundled = SAUDE_SOURCE_DIR "/assets/fonts";
  std::ifstream in(bundled / "NotoSans-Regular.ttf", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A font file that can't be opened reads as an empty string; stopping here keeps the cuts below
  // from working on nothing.
  ASSERT_GT(whole.size(), 100000u);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string zeroedGlyphs = whole;
  // The file keeps its full length and its tables stay where they were, so a check of the size
  // alone would not notice this damage.
  std::fill(zeroedGlyphs.begin() + 34000, zeroedGlyphs.begin() + 390000, '\0');
  for (const Case& c : {
           Case{"cut inside the glyph outlines", whole.substr(0, 34000)},
           Case{"cut to half", whole.substr(0, whole.size() / 2)},
           Case{"cut in the last table", whole.substr(0, whole.size() - 1000)},
           Case{"glyph outlines zeroed", zeroedGlyphs},
       }) {
    const TempFolder folder("saude-broken-font-");
    // All the bundled fonts are copied and only the regular face is then overwritten, so a refusal
    // can have no other cause.
    for (const auto& entry : std::filesystem::directory_iterator(bundled))
      std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    // The stream is a temporary that closes at the end of this statement, so the damaged bytes are
    // on disk before the font set opens them.
    std::ofstream(folder / "NotoSans-Regular.ttf", std::ios::binary | std::ios::trunc) << c.bytes;
    auto fonts = render::FontSet::open(folder.path(), "NotoSans");
    ASSERT_FALSE(fonts) << c.what;
    EXPECT_EQ(fonts.error().message,
              "font broken or truncated: " + (folder / "NotoSans-Regular.ttf").string())
        << c.what;
  }
  // The counterpart to the refusals: the check must not turn down undamaged fonts.
  EXPECT_TRUE(render::FontSet::open(bundled, "NotoSans")) << "the bundled fonts are whole";
}

TEST(FontSetTest, AMissingFontFolderSaysWhichFile) {
  auto fonts = render::FontSet::open("/nonexistent", "NotoSans");
  ASSERT_FALSE(fonts);
  // The message must name the face's file, built from the folder, the family name and the style,
  // and not just the folder.
  EXPECT_NE(fonts.error().message.find("/nonexistent/NotoSans-Regular.ttf"), std::string::npos);
}

}  // namespace
