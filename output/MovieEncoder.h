// A movie file made from RGB frames held in memory, one at a time: MP4 (H.264), WebM (VP9) or GIF,
// chosen by the file's extension. Each frame is encoded as it is given, so memory stays flat however
// many frames a movie has; nothing is written through temporary pictures or another program. The
// bytes depend only on the frames and the frame rate: the encoders run on one thread of their own
// (whatever threads the caller runs) in their bit-exact modes, and the container carries neither a
// creation time nor the library's version. It knows nothing of Qt or of runs: the caller composes
// the frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quorvane {

enum class TMovieFormat { Mp4, WebM, Gif };

// The format a file name asks for by its extension (.mp4, .webm, .gif; any case); none for another.
std::optional<TMovieFormat> MovieFormatOf(const std::string& Path);
// "mp4", "webm", "gif".
std::string MovieExtension(TMovieFormat Format);
// Empty when Path names a movie format; else one line saying which extensions are accepted.
std::string CheckMovieName(const std::string& Path);

// The frame rates accepted.
constexpr int MinMovieFps = 1, MaxMovieFps = 120;

class TMovieEncoder {
 public:
  // A GIF holds at most this many colours; a frame bringing more is refused.
  static constexpr int GifColours = 256;

  TMovieEncoder(TMovieFormat Format, int Width, int Height, int Fps);
  ~TMovieEncoder();
  TMovieEncoder(const TMovieEncoder&) = delete;
  TMovieEncoder& operator=(const TMovieEncoder&) = delete;

  // Starts the file at Path (created or truncated). Empty, or the problem in words.
  std::string Open(const std::string& Path);
  // One frame: Height rows of Width pixels, 3 bytes each (red, green, blue), rows Stride bytes apart.
  std::string Add(const uint8_t* Rgb, int Stride);
  // The frames still held by the encoder, then the container's end; the file is closed.
  std::string Finish();

  int64_t Frames() const { return FrameCount; }

 private:
  struct TState;
  TMovieFormat Format;
  int Width, Height, Fps;
  int64_t FrameCount = 0;
  std::unique_ptr<TState> State;
};

}  // namespace quorvane
