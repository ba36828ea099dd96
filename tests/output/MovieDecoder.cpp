// Decoded frame by frame through swscale into RGB24 (BT.601 at limited range for YUV, as the
// encoder says it wrote, bit-exact), so a test sees what a player shows.
#include "MovieDecoder.h"

#include <cmath>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace quorvane::testing {

namespace {

// Owns the FFmpeg objects of one decoding, so that every early return in DecodeMovie releases
// them. The free functions accept null pointers, so the destructor works however far the setup
// got.
struct TDecoding {
  AVFormatContext* Container = nullptr;
  AVCodecContext* Codec = nullptr;
  AVFrame* Frame = nullptr;
  AVPacket* Packet = nullptr;
  SwsContext* Scaler = nullptr;
  ~TDecoding() {
    sws_freeContext(Scaler);
    av_packet_free(&Packet);
    av_frame_free(&Frame);
    avcodec_free_context(&Codec);
    avformat_close_input(&Container);
  }
};

}  // namespace

// Failures are told through Error, and frames decoded before one stay in the result, so a caller
// has to look at Error first. Frames and Seconds grow together: the same index means the same
// picture.
TDecodedMovie DecodeMovie(const std::string& Path) {
  TDecodedMovie Movie;
  TDecoding D;
  if (avformat_open_input(&D.Container, Path.c_str(), nullptr, nullptr) < 0) {
    Movie.Error = "cannot open " + Path;
    return Movie;
  }
  if (avformat_find_stream_info(D.Container, nullptr) < 0) {
    Movie.Error = "no stream information in " + Path;
    return Movie;
  }
  const int StreamIndex = av_find_best_stream(D.Container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (StreamIndex < 0) {
    Movie.Error = "no video stream in " + Path;
    return Movie;
  }
  const AVStream* Stream = D.Container->streams[StreamIndex];
  const AVCodec* Decoder = avcodec_find_decoder(Stream->codecpar->codec_id);
  D.Codec = avcodec_alloc_context3(Decoder);
  avcodec_parameters_to_context(D.Codec, Stream->codecpar);
  D.Codec->thread_count = 1;
  // The missing decoder can be checked this late because avcodec_alloc_context3 accepts null.
  if (Decoder == nullptr || avcodec_open2(D.Codec, Decoder, nullptr) < 0) {
    Movie.Error = "cannot open the decoder";
    return Movie;
  }
  Movie.Codec = Decoder->name;
  if (const char* Name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(Stream->codecpar->format))) Movie.PixelFormat = Name;
  Movie.Width = D.Codec->width;
  Movie.Height = D.Codec->height;
  // The container counts in units of AV_TIME_BASE, microseconds: 2500000 becomes 2.5 seconds.
  if (D.Container->duration != AV_NOPTS_VALUE) Movie.Duration = D.Container->duration / double(AV_TIME_BASE);
  D.Frame = av_frame_alloc();
  D.Packet = av_packet_alloc();

  // Takes out every frame that is ready, since one packet may yield none or several. EAGAIN (wants
  // more input) and EOF (fully drained) both end it well; false means that Error is set.
  const auto Receive = [&]() -> bool {
    for (;;) {
      const int Got = avcodec_receive_frame(D.Codec, D.Frame);
      if (Got == AVERROR(EAGAIN) || Got == AVERROR_EOF) return true;
      if (Got < 0) {
        Movie.Error = "cannot decode a frame";
        return false;
      }
      const auto Format = static_cast<AVPixelFormat>(D.Frame->format);
      D.Scaler = sws_getCachedContext(D.Scaler, D.Frame->width, D.Frame->height, Format, D.Frame->width, D.Frame->height,
                                      AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INT,
                                      nullptr, nullptr, nullptr);
      const int* Coefficients = sws_getCoefficients(SWS_CS_ITU601);
      // Source range 0 is limited and destination range 1 is full, so luma 16 becomes 0 and 235
      // becomes 255. This is set for each frame because the cached scaler is rebuilt when size or
      // format changes.
      sws_setColorspaceDetails(D.Scaler, Coefficients, 0, Coefficients, 1, 0, 1 << 16, 1 << 16);
      std::vector<uint8_t> Rgb(static_cast<std::size_t>(D.Frame->width) * D.Frame->height * 3);
      uint8_t* Out[1] = {Rgb.data()};
      const int OutStride[1] = {D.Frame->width * 3};
      sws_scale(D.Scaler, D.Frame->data, D.Frame->linesize, 0, D.Frame->height, Out, OutStride);
      Movie.Frames.push_back(std::move(Rgb));
      const int64_t Pts = D.Frame->best_effort_timestamp;
      // A frame without a timestamp gets -1, which keeps Seconds as long as Frames.
      Movie.Seconds.push_back(Pts == AV_NOPTS_VALUE ? -1.0 : Pts * av_q2d(Stream->time_base));
      av_frame_unref(D.Frame);
    }
  };
  while (av_read_frame(D.Container, D.Packet) >= 0) {
    const bool Ours = D.Packet->stream_index == StreamIndex;
    // Packets of other streams are passed over. Receive empties the decoder after each packet, so
    // a send does not fail merely because frames are waiting.
    const bool Sent = !Ours || avcodec_send_packet(D.Codec, D.Packet) >= 0;
    av_packet_unref(D.Packet);
    if (!Sent) {
      Movie.Error = "cannot decode a packet";
      return Movie;
    }
    if (Ours && !Receive()) return Movie;
  }
  // A null packet starts draining: without it, frames the decoder holds back for reordering would
  // be missing at the end.
  avcodec_send_packet(D.Codec, nullptr);
  Receive();
  return Movie;
}

// Mean squared error over all bytes, in decibels: a difference of 5 everywhere gives 10 *
// log10(65025 / 25), about 34.15. Empty or unequal sizes give 0, and identical data gives infinity
// rather than a division by zero.
double Psnr(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  if (A.size() != B.size() || A.empty()) return 0;
  double Sum = 0;
  for (std::size_t i = 0; i < A.size(); ++i) {
    const double Difference = double(A[i]) - double(B[i]);
    Sum += Difference * Difference;
  }
  if (Sum == 0) return std::numeric_limits<double>::infinity();
  const double Mse = Sum / double(A.size());
  return 10 * std::log10(255.0 * 255.0 / Mse);
}

// Channel differences are weighted and summed before squaring, and the mean is per pixel, not per
// byte. Blue off by 10 everywhere counts as 1.14, about 47 dB here against 32.9 in Psnr.
double LumaPsnr(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  if (A.size() != B.size() || A.empty() || A.size() % 3 != 0) return 0;
  double Sum = 0;
  for (std::size_t i = 0; i < A.size(); i += 3) {
    const double Difference = 0.299 * (double(A[i]) - double(B[i])) + 0.587 * (double(A[i + 1]) - double(B[i + 1])) +
                              0.114 * (double(A[i + 2]) - double(B[i + 2]));
    Sum += Difference * Difference;
  }
  if (Sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 / (Sum / double(A.size() / 3)));
}

}  // namespace quorvane::testing
