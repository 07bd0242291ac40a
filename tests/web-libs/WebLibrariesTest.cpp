// The wasm libraries of third_party/web, each doing in wasm what the app asks of it natively.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb-ft.h>
#include <hb.h>
#include <unicode/brkiter.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/putil.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <zlib.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The WebText tests read this path at run time, so a missing file stops them in SetUp, with the
// path printed.
constexpr const char* kFont = "/fonts/NotoSans-Regular.ttf";

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

TEST(WebZlib, CompressesAndRestoresAndKnowsTheCheckValue) {
  std::string text;
  for (int i = 0; i < 500; ++i)
    text += "pressão " + std::to_string(i % 7) + " ";
  // packedSize works both ways: it goes in as the room in the buffer and comes out as the length
  // written. compressBound gives the worst case, so compress2 cannot run short.
  uLongf packedSize = compressBound(text.size());
  std::vector<Bytef> packed(packedSize);
  ASSERT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                      text.size(), Z_BEST_COMPRESSION),
            Z_OK);
  // Each piece is 11 bytes (the ã takes two), so 500 of them make 5500, and they repeat every 77.
  // The packed text must stay under 550 bytes.
  EXPECT_LT(packedSize, text.size() / 10);
  std::string restored(text.size(), '\0');
  uLongf restoredSize = restored.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(restored.data()), &restoredSize, packed.data(),
                       packedSize),
            Z_OK);
  EXPECT_EQ(restored, text);
  const std::string check = "123456789";
  EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(check.data()), check.size()), 0xCBF43926u);
}

// A face of the app's font at 32 px, shaped by HarfBuzz through FreeType.
class WebText : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test's body but still runs TearDown, which is why the handles
  // start as null and are tested before their release.
  void SetUp() override {
    ASSERT_EQ(FT_Init_FreeType(&library_), 0);
    ASSERT_EQ(FT_New_Face(library_, kFont, 0, &face_), 0) << kFont;
    // The size has to be set before the HarfBuzz font is made, because that font takes its scale
    // from the face at creation.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face_, 0, 32), 0);
    font_ = hb_ft_font_create_referenced(face_);
  }
  void TearDown() override {
    // The font holds a reference of its own to the face, so both are released, and the library
    // goes last because closing it destroys the faces it still has.
    if (font_) hb_font_destroy(font_);
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  // The glyphs and their advances (26.6 pixels) of a text shaped as the renderer shapes it.
  std::vector<std::pair<unsigned, int>> shape(const std::string& text) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, -1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buffer, hb_language_from_string("pt", -1));
    hb_shape(font_, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<std::pair<unsigned, int>> glyphs;
    // After shaping, codepoint holds a glyph index of the font and no longer a character; 0 is the
    // missing glyph. Both arrays belong to the buffer, so their values are copied out before it is
    // destroyed.
    for (unsigned i = 0; i < count; ++i)
      glyphs.emplace_back(info[i].codepoint, position[i].x_advance);
    hb_buffer_destroy(buffer);
    return glyphs;
  }
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  hb_font_t* font_ = nullptr;
};

TEST_F(WebText, AComposedAndADecomposedAccentShapeToTheSameGlyphs) {
  const auto composed = shape("Saúde");
  ASSERT_EQ(composed.size(), 5u);
  for (const auto& [glyph, advance] : composed) {
    EXPECT_NE(glyph, 0u) << "a missing glyph";
    EXPECT_GT(advance, 0);
  }
  // The decomposed form is u followed by U+0301, six code points that must still give five glyphs.
  // The literal is split because a hex escape takes every hex digit after it: unsplit, \x81 would
  // swallow the "de".
  EXPECT_EQ(shape("Sau\xCC\x81"
                  "de"),
            composed);
}

TEST_F(WebText, KerningBringsAPairCloserThanItsLettersAlone) {
  const auto pair = shape("AV");
  ASSERT_EQ(pair.size(), 2u);
  // Kerning shortens the advance of the pair's first glyph, so the A before a V is compared with
  // an A shaped alone.
  EXPECT_LT(pair[0].second, shape("A")[0].second);
}

TEST_F(WebText, FreeTypeRastersAGlyph) {
  ASSERT_EQ(FT_Load_Char(face_, 'S', FT_LOAD_RENDER), 0);
  // The bitmap lives in the face's single glyph slot and is valid only until the next glyph is
  // loaded.
  const FT_Bitmap& bitmap = face_->glyph->bitmap;
  ASSERT_GT(bitmap.width, 10u);
  ASSERT_GT(bitmap.rows, 15u);
  int inked = 0;
  // Rows are pitch bytes apart, which may be more than width. A pixel counts as inked when it is
  // more than about half covered.
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    for (unsigned x = 0; x < bitmap.width; ++x)
      inked += bitmap.buffer[row * bitmap.pitch + x] > 128;
  }
  EXPECT_GT(inked, 40);
}

std::string decimal(const char* tag, double value, int decimals) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU calls that receive a failed status return without working, so one check at the end is
  // enough; the error's name then becomes the text and shows in the failed comparison.
  auto symbols =
      std::make_unique<icu::DecimalFormatSymbols>(icu::Locale::forLanguageTag(tag, status), status);
  // The pattern "0" has no grouping, so 1234.5 stays "1234.5" without a thousands sign. The format
  // takes ownership of the released symbols.
  icu::DecimalFormat format(icu::UnicodeString("0"), symbols.release(), status);
  format.setMinimumFractionDigits(decimals);
  format.setMaximumFractionDigits(decimals);
  // ICU rounds halves to even by default, which would make 0.25 at one decimal "0,2"; half up
  // makes it "0,3".
  format.setRoundingMode(icu::DecimalFormat::kRoundHalfUp);
  icu::UnicodeString out;
  format.format(value, out);
  return U_SUCCESS(status) ? utf8(out) : std::string("error ") + u_errorName(status);
}

TEST(WebIcu, NumbersHaveTheRegionsDecimalSign) {
  struct Case {
    const char* tag;
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {"pt-BR", 72.45, 1, "72,5"},    {"pt-BR", -0.5, 2, "-0,50"}, {"en-US", 72.45, 1, "72.5"},
      {"en-GB", 1234.5, 1, "1234.5"}, {"de-DE", 72.45, 1, "72,5"}, {"fr", 0.25, 1, "0,3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decimal(c.tag, c.value, c.decimals), c.text) << c.tag;
}

TEST(WebIcu, DatesHaveTheRegionsNamesAndPatterns) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale ptBR("pt", "BR");
  // The quotes keep "de" as plain text; without them d and e would be read as date fields.
  icu::SimpleDateFormat format(icu::UnicodeString("EEEE, d 'de' MMMM"), ptBR, status);
  // Time 0 is Thursday, 1 January 1970 in GMT. In a zone west of it the same instant is still
  // Wednesday, 31 December, so the zone is fixed.
  format.setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString out;
  format.format(0.0, out);
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  EXPECT_EQ(utf8(out), "quinta-feira, 1 de janeiro");
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(ptBR, status));
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  // The skeleton only names the fields wanted; their order and the slash come from the locale's
  // data.
  EXPECT_EQ(utf8(generator->getBestPattern(icu::UnicodeString("ddMM"), status)), "dd/MM");
}

TEST(WebIcu, HoldsOnlyTheLanguagesOfTheCutData) {
  int32_t count = 0;
  const icu::Locale* available = icu::Locale::getAvailableLocales(count);
  std::set<std::string> languages;
  for (int32_t i = 0; i < count; ++i)
    languages.insert(available[i].getLanguage());
  // Regional locales fold into their language in the set, and the equality fails on a language too
  // many as well as on one missing.
  EXPECT_EQ(languages, (std::set<std::string>{"de", "en", "fr", "pt"}));
}

TEST(WebIcu, UppercasesAndBreaksLinesInPortuguese) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8("dor de cabeça");
  // toUpper changes the string it is called on, so a copy is raised and text stays as it is for
  // the line breaks.
  EXPECT_EQ(utf8(icu::UnicodeString(text).toUpper(icu::Locale("pt", "BR"))), "DOR DE CABEÇA");
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> lines(
      icu::BreakIterator::createLineInstance(icu::Locale("pt", "BR"), status));
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  // The iterator refers to text without copying it, so text must stay alive and unchanged while it
  // is in use.
  lines->setText(text);
  std::vector<int32_t> breaks;
  for (int32_t at = lines->next(); at != icu::BreakIterator::DONE; at = lines->next()) {
    breaks.push_back(at);
  }
  // Offsets count UTF-16 units: "dor " ends at 4, "de " at 7 and "cabeça" at 13, its ç being one
  // unit. The start, 0, is not reported by next().
  EXPECT_EQ(breaks, (std::vector<int32_t>{4, 7, 13}));
}

// A textured picture and the same moved 12 px right and 7 px down.
struct MovedPicture {
  MovedPicture() {
    // The fixed seed gives each test the same picture.
    cv::RNG rng(1234);
    first.create(240, 320, CV_8UC1);
    rng.fill(first, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(first, first, cv::Size(5, 5), 1.5);
    for (int i = 0; i < 30; ++i) {
      // The corner stays below 300 and 220, so a 20 by 14 rectangle always fits in the 320 by 240
      // picture. Its colour is 0 or 255.
      cv::rectangle(first, cv::Rect(rng.uniform(0, 300), rng.uniform(0, 220), 20, 14),
                    cv::Scalar(rng.uniform(0, 2) * 255), cv::FILLED);
    }
    // A point (x, y) of the first picture lands at (x + 12, y + 7) in the second; the strips
    // uncovered at the left and the top are black.
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, 12, 0, 1, 7);
    cv::warpAffine(first, second, shift, first.size());
  }
  cv::Mat first, second;
};

TEST(WebOpenCv, ResizesToHalfKeepingTheMeanBrightness) {
  const MovedPicture picture;
  cv::Mat half;
  // With an empty size the factors decide it. INTER_AREA averages each 2 by 2 block, so only
  // rounding can move the mean.
  cv::resize(picture.first, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
  EXPECT_EQ(half.size(), cv::Size(160, 120));
  EXPECT_NEAR(cv::mean(half)[0], cv::mean(picture.first)[0], 0.5);
}

TEST(WebOpenCv, OrbMatchesFindTheMoveAsAHomography) {
  const MovedPicture picture;
  cv::Ptr<cv::ORB> orb = cv::ORB::create(500);
  std::vector<cv::KeyPoint> firstPoints, secondPoints;
  cv::Mat firstDescriptors, secondDescriptors;
  orb->detectAndCompute(picture.first, cv::noArray(), firstPoints, firstDescriptors);
  orb->detectAndCompute(picture.second, cv::noArray(), secondPoints, secondDescriptors);
  ASSERT_GT(firstPoints.size(), 100u);
  std::vector<cv::DMatch> matches;
  // ORB descriptors are bit strings, hence the Hamming distance. The cross check keeps a pair only
  // when each is the other's nearest.
  cv::BFMatcher(cv::NORM_HAMMING, true).match(firstDescriptors, secondDescriptors, matches);
  ASSERT_GT(matches.size(), 50u);
  std::vector<cv::Point2f> from, to;
  for (const cv::DMatch& m : matches) {
    // The first picture is the query side; swapping the indices would pair unrelated points.
    from.push_back(firstPoints[m.queryIdx].pt);
    to.push_back(secondPoints[m.trainIdx].pt);
  }
  // RANSAC leaves out matches that land more than 2 px from the model, so some wrong ones do no
  // harm. An empty matrix means no model was found.
  const cv::Mat homography = cv::findHomography(from, to, cv::RANSAC, 2.0);
  ASSERT_FALSE(homography.empty());
  EXPECT_NEAR(homography.at<double>(0, 2), 12.0, 0.5);
  EXPECT_NEAR(homography.at<double>(1, 2), 7.0, 0.5);
  EXPECT_NEAR(homography.at<double>(0, 0), 1.0, 0.01);
  EXPECT_NEAR(homography.at<double>(1, 1), 1.0, 0.01);
}

TEST(WebOpenCv, OpticalFlowFollowsTheMove) {
  const MovedPicture picture;
  std::vector<cv::Point2f> corners, followed;
  cv::goodFeaturesToTrack(picture.first, corners, 100, 0.01, 8);
  ASSERT_GT(corners.size(), 50u);
  std::vector<unsigned char> found;
  std::vector<float> errors;
  // The search runs from coarse to fine: at the default coarsest level, an eighth of the size, the
  // 12 px move is only 1.5 px.
  cv::calcOpticalFlowPyrLK(picture.first, picture.second, corners, followed, found, errors);
  std::vector<float> dx, dy;
  for (size_t i = 0; i < corners.size(); ++i) {
    // The position of a corner that was lost means nothing, so it is left out.
    if (!found[i]) continue;
    dx.push_back(followed[i].x - corners[i].x);
    dy.push_back(followed[i].y - corners[i].y);
  }
  ASSERT_GT(dx.size(), corners.size() / 2);
  // The median is taken because a few badly followed corners would pull a mean away from the move.
  std::nth_element(dx.begin(), dx.begin() + dx.size() / 2, dx.end());
  std::nth_element(dy.begin(), dy.begin() + dy.size() / 2, dy.end());
  EXPECT_NEAR(dx[dx.size() / 2], 12.0f, 0.2f);
  EXPECT_NEAR(dy[dy.size() / 2], 7.0f, 0.2f);
}

TEST(WebOpenCv, FlannFindsTheNearestPoint) {
  cv::RNG rng(99);
  cv::Mat points(300, 2, CV_32F);
  rng.fill(points, cv::RNG::UNIFORM, 0.0f, 1.0f);
  const cv::Mat query = (cv::Mat_<float>(1, 2) << 0.42f, 0.58f);
  int nearest = 0;
  // An exhaustive search gives the answer that the index is held to.
  for (int i = 1; i < points.rows; ++i) {
    if (cv::norm(points.row(i) - query) < cv::norm(points.row(nearest) - query)) nearest = i;
  }
  cv::flann::Index index(points, cv::flann::KDTreeIndexParams(4));
  cv::Mat indices, distances;
  // The trees give an approximate answer when few leaves are checked; allowing as many checks as
  // there are points makes the result comparable with the exhaustive one.
  index.knnSearch(query, indices, distances, 1, cv::flann::SearchParams(points.rows));
  EXPECT_EQ(indices.at<int>(0), nearest);
}

}  // namespace

// The data directory has to be set before ICU first loads data, so the program has its own main
// and sets it ahead of the tests.
int main(int argc, char** argv) {
  // Where Web.cmake's link embeds the cut data archive.
  u_setDataDirectory("/icu");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
