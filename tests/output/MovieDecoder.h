// Reads a movie file back with the same FFmpeg libraries that wrote it: every frame as 24-bit RGB,
// the frame count, each frame's time, and the container's duration. The movie tests compare these
// with the pictures the frames were made from, exactly (GIF) or by PSNR (MP4, WebM).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::testing {

struct TDecodedMovie {
  std::string Error;  // empty when the file was read to its end
  std::string Codec;  // the decoder's name: "h264", "vp9", "gif"
  std::string PixelFormat;  // as the stream stores it: "yuv420p", "bgra", ...
  int Width = 0, Height = 0;
  std::vector<std::vector<uint8_t>> Frames;  // Width * Height * 3 bytes each, rows top first
  std::vector<double> Seconds;               // each frame's presentation time
  double Duration = 0;                       // the container's, in seconds; 0 when it has none
};

TDecodedMovie DecodeMovie(const std::string& Path);

// The peak signal-to-noise ratio of B against A (same size, RGB, 8 bits a channel), in dB; infinity
// for equal pictures. Psnr takes every channel; LumaPsnr the luma (BT.601 weights) of each pixel,
// the measure video is judged by: YUV 4:2:0, the form browsers play, keeps one colour for every
// 2 x 2 pixels, so a picture of one-pixel coloured columns (the chart) loses colour at every edge
// in any encoder, while its brightness is kept at every pixel.
double Psnr(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B);
double LumaPsnr(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B);

}  // namespace quorvane::testing
