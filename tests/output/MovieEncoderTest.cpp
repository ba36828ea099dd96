// The movie encoder on frames made here (a few flat colours and a moving block, like the pictures):
// read back with the same libraries, a GIF gives every frame exactly, MP4 and WebM give each frame
// within 35 dB PSNR (luma, see MovieDecoder.h) at the right times; the same frames give the same
// bytes; a GIF refuses a 257th colour; the extension names the format.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "MovieDecoder.h"
#include "ScratchFolder.h"
#include "output/MovieEncoder.h"

namespace quorvane::testing {
namespace {

constexpr int Width = 128, Height = 96, Fps = 10, FrameCount = 12;

// Frame i: white, navy lines at the top and bottom, a red block moving right by 6 pixels a frame, a
// striped band of four party colours. Coloured edges fall on even pixels: YUV 4:2:0 keeps one colour
// for each 2 x 2 block, so a coloured line one pixel thin would lose its colour in any encoder.
std::vector<uint8_t> MakeFrame(int i) {
  std::vector<uint8_t> Rgb(Width * Height * 3, 255);
  const auto Put = [&](int x, int y, std::array<uint8_t, 3> Colour) {
    std::copy(Colour.begin(), Colour.end(), Rgb.begin() + (y * Width + x) * 3);
  };
  const std::array<std::array<uint8_t, 3>, 4> Stripes{{{255, 0, 255}, {255, 255, 0}, {128, 0, 128}, {0, 128, 128}}};
  for (int x = 0; x < Width; ++x) {
    for (const int y : {0, 1, Height - 2, Height - 1}) Put(x, y, {0, 0, 128});
    for (int y = 60; y < 84; ++y) Put(x, y, Stripes[(x / 16) % 4]);
  }
  for (int y = 20; y < 44; ++y)
    for (int x = 4 + 6 * i; x < 28 + 6 * i; ++x) Put(x, y, {255, 0, 0});
  return Rgb;
}

std::string Encode(TMovieFormat Format, const std::filesystem::path& Path, int Frames = FrameCount) {
  TMovieEncoder Movie(Format, Width, Height, Fps);
  if (std::string Problem = Movie.Open(Path.string()); !Problem.empty()) return Problem;
  for (int i = 0; i < Frames; ++i)
    if (std::string Problem = Movie.Add(MakeFrame(i).data(), Width * 3); !Problem.empty()) return Problem;
  return Movie.Finish();
}

TEST(MovieEncoder, AGifDecodesToEveryFrameExactlyAtItsTime) {
  TScratchFolder Folder("movie-gif");
  ASSERT_EQ(Encode(TMovieFormat::Gif, Folder / "m.gif"), "");
  const TDecodedMovie Movie = DecodeMovie((Folder / "m.gif").string());
  ASSERT_EQ(Movie.Error, "");
  EXPECT_EQ(Movie.Codec, "gif");
  ASSERT_EQ(Movie.Frames.size(), std::size_t{FrameCount});
  for (int i = 0; i < FrameCount; ++i) {
    EXPECT_TRUE(Movie.Frames[i] == MakeFrame(i)) << "frame " << i;
    EXPECT_NEAR(Movie.Seconds[i], double(i) / Fps, 1e-9) << "frame " << i;
  }
}

TEST(MovieEncoder, AVideoDecodesCloseToEveryFrameWithItsCountAndDuration) {
  for (const auto& [Format, Codec] : {std::pair{TMovieFormat::Mp4, "h264"}, std::pair{TMovieFormat::WebM, "vp9"}}) {
    SCOPED_TRACE(MovieExtension(Format));
    TScratchFolder Folder("movie-video");
    const auto Path = Folder / ("m." + MovieExtension(Format));
    ASSERT_EQ(Encode(Format, Path), "");
    const TDecodedMovie Movie = DecodeMovie(Path.string());
    ASSERT_EQ(Movie.Error, "");
    EXPECT_EQ(Movie.Codec, Codec);
    EXPECT_EQ(Movie.PixelFormat, "yuv420p");
    EXPECT_EQ(Movie.Width, Width);
    EXPECT_EQ(Movie.Height, Height);
    ASSERT_EQ(Movie.Frames.size(), std::size_t{FrameCount});
    EXPECT_NEAR(Movie.Duration, double(FrameCount) / Fps, 0.5 / Fps);
    for (int i = 0; i < FrameCount; ++i) {
      EXPECT_GE(LumaPsnr(MakeFrame(i), Movie.Frames[i]), 35.0) << "frame " << i;
      EXPECT_NEAR(Movie.Seconds[i], double(i) / Fps, 1e-6) << "frame " << i;
    }
  }
}

TEST(MovieEncoder, TheSameFramesGiveTheSameBytesWithoutVersionOrTimeInThem) {
  for (const TMovieFormat Format : {TMovieFormat::Mp4, TMovieFormat::WebM, TMovieFormat::Gif}) {
    SCOPED_TRACE(MovieExtension(Format));
    TScratchFolder Folder("movie-bytes");
    const auto First = Folder / ("a." + MovieExtension(Format)), Second = Folder / ("b." + MovieExtension(Format));
    ASSERT_EQ(Encode(Format, First), "");
    ASSERT_EQ(Encode(Format, Second), "");
    const std::string Bytes = ReadAll(First);
    EXPECT_GT(Bytes.size(), 100u);
    EXPECT_TRUE(Bytes == ReadAll(Second));
    // The muxer's version ("Lavf59.27.100") would change with the library; bit-exact mode leaves it out.
    EXPECT_EQ(Bytes.find("Lavf5"), std::string::npos);
    EXPECT_EQ(Bytes.find("Lavc5"), std::string::npos);
    if (Format == TMovieFormat::Mp4) {
      // +faststart: the index comes before the data.
      ASSERT_NE(Bytes.find("moov"), std::string::npos);
      EXPECT_LT(Bytes.find("moov"), Bytes.find("mdat"));
    }
  }
}

TEST(MovieEncoder, AGifTakes256ColoursAndRefusesTheNext) {
  TScratchFolder Folder("movie-colours");
  for (const int Colours : {256, 257}) {
    TMovieEncoder Movie(TMovieFormat::Gif, 32, 16, Fps);
    ASSERT_EQ(Movie.Open((Folder / ("c" + std::to_string(Colours) + ".gif")).string()), "");
    std::vector<uint8_t> Rgb(32 * 16 * 3, 0);
    for (int p = 0; p < Colours; ++p) {
      Rgb[3 * p] = static_cast<uint8_t>(p);
      Rgb[3 * p + 1] = static_cast<uint8_t>(p >> 8);
    }
    const std::string Problem = Movie.Add(Rgb.data(), 32 * 3);
    if (Colours == 256) {
      EXPECT_EQ(Problem, "");
      EXPECT_EQ(Movie.Finish(), "");
      const TDecodedMovie Back = DecodeMovie((Folder / "c256.gif").string());
      ASSERT_EQ(Back.Frames.size(), 1u);
      EXPECT_TRUE(Back.Frames[0] == Rgb);
    } else {
      EXPECT_NE(Problem.find("more than 256 colours"), std::string::npos) << Problem;
    }
  }
}

TEST(MovieEncoder, TheExtensionNamesTheFormat) {
  const std::vector<std::pair<std::string, std::optional<TMovieFormat>>> Cases{
      {"run.mp4", TMovieFormat::Mp4},   {"RUN.MP4", TMovieFormat::Mp4}, {"a/b.c/run.webm", TMovieFormat::WebM},
      {"run.gif", TMovieFormat::Gif},   {"run.avi", std::nullopt},      {"mp4", std::nullopt},
      {"run.mp4/x", std::nullopt},      {"run.", std::nullopt},         {"run.mp4.png", std::nullopt}};
  for (const auto& [Path, Format] : Cases) {
    EXPECT_EQ(MovieFormatOf(Path), Format) << Path;
    EXPECT_EQ(CheckMovieName(Path).empty(), Format.has_value()) << Path;
  }
}

TEST(MovieEncoder, AFrameSizeAVideoCannotHoldIsRefusedAtTheStart) {
  TScratchFolder Folder("movie-odd");
  TMovieEncoder Movie(TMovieFormat::Mp4, 101, 50, Fps);
  EXPECT_NE(Movie.Open((Folder / "odd.mp4").string()), "");
  TMovieEncoder Slow(TMovieFormat::Gif, 100, 50, 0);
  EXPECT_NE(Slow.Open((Folder / "slow.gif").string()), "");
}

}  // namespace
}  // namespace quorvane::testing
