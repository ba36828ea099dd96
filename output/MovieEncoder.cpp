// Built on FFmpeg's libraries as Debian ships them. Frames go in as RGB and are converted once:
// to YUV 4:2:0 by swscale for MP4 and WebM (the form browsers and presentation programs play), and
// to palette indices by hand for GIF, where the palette grows with the colours met, in the order
// met, so a colour keeps its index and every pixel is decoded exactly (the pictures have a few
// dozen colours; a frame that would bring the 257th is refused rather than dithered). What makes
// the bytes repeatable: one encoder thread, AV_CODEC_FLAG_BITEXACT and AVFMT_FLAG_BITEXACT (no
// library version in the headers), no metadata (so no creation time), fixed encoder options.
#include "MovieEncoder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace quorvane {

namespace {

std::string AvError(int Code) {
  char Text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(Code, Text, sizeof Text);
  return Text;
}

std::string Lower(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return std::tolower(C); });
  return Text;
}

}  // namespace

std::optional<TMovieFormat> MovieFormatOf(const std::string& Path) {
  const std::size_t Dot = Path.rfind('.');
  const std::size_t Slash = Path.rfind('/');
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return std::nullopt;
  const std::string Extension = Lower(Path.substr(Dot + 1));
  if (Extension == "mp4") return TMovieFormat::Mp4;
  if (Extension == "webm") return TMovieFormat::WebM;
  if (Extension == "gif") return TMovieFormat::Gif;
  return std::nullopt;
}

std::string MovieExtension(TMovieFormat Format) {
  switch (Format) {
    case TMovieFormat::Mp4: return "mp4";
    case TMovieFormat::WebM: return "webm";
    case TMovieFormat::Gif: return "gif";
  }
  return {};
}

std::string CheckMovieName(const std::string& Path) {
  if (MovieFormatOf(Path)) return {};
  return "'" + Path + "' does not end in .mp4, .webm or .gif, the movie formats accepted";
}

struct TMovieEncoder::TState {
  AVFormatContext* Container = nullptr;
  AVCodecContext* Codec = nullptr;
  AVStream* Stream = nullptr;
  AVFrame* Frame = nullptr;
  AVPacket* Packet = nullptr;
  SwsContext* Scaler = nullptr;
  bool HeaderWritten = false;
  bool Finished = false;
  // GIF: each colour met (0xRRGGBB) and its index, in the order met.
  std::unordered_map<uint32_t, uint8_t> Indices;
  std::array<uint32_t, 256> Palette{};

  ~TState() {
    sws_freeContext(Scaler);
    av_packet_free(&Packet);
    av_frame_free(&Frame);
    avcodec_free_context(&Codec);
    if (Container) {
      if (Container->pb) avio_closep(&Container->pb);
      avformat_free_context(Container);
    }
  }

  // Every packet the encoder has ready, into the container.
  std::string Drain() {
    for (;;) {
      const int Got = avcodec_receive_packet(Codec, Packet);
      if (Got == AVERROR(EAGAIN) || Got == AVERROR_EOF) return {};
      if (Got < 0) return "cannot encode a frame: " + AvError(Got);
      av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
      Packet->stream_index = Stream->index;
      const int Written = av_interleaved_write_frame(Container, Packet);
      if (Written < 0) return "cannot write the movie: " + AvError(Written);
    }
  }
};

TMovieEncoder::TMovieEncoder(TMovieFormat Format, int Width, int Height, int Fps)
    : Format(Format), Width(Width), Height(Height), Fps(Fps) {}

TMovieEncoder::~TMovieEncoder() = default;

std::string TMovieEncoder::Open(const std::string& Path) {
  // The libraries' notes (the encoder's settings, its statistics) would go to standard error among
  // the runner's own lines; their errors come back here and are reported by the caller.
  static std::once_flag Quiet;
  std::call_once(Quiet, [] { av_log_set_level(AV_LOG_ERROR); });
  State = std::make_unique<TState>();
  TState& S = *State;
  if (Fps < MinMovieFps || Fps > MaxMovieFps) return "the frame rate " + std::to_string(Fps) + " is out of range";
  if (Width <= 0 || Height <= 0 || (Format != TMovieFormat::Gif && (Width % 2 != 0 || Height % 2 != 0)))
    return "a movie frame of " + std::to_string(Width) + " x " + std::to_string(Height) + " cannot be encoded";
  const char* ContainerName = Format == TMovieFormat::Mp4 ? "mp4" : Format == TMovieFormat::WebM ? "webm" : "gif";
  const AVCodec* Encoder = Format == TMovieFormat::Mp4    ? avcodec_find_encoder_by_name("libx264")
                           : Format == TMovieFormat::WebM ? avcodec_find_encoder_by_name("libvpx-vp9")
                                                          : avcodec_find_encoder(AV_CODEC_ID_GIF);
  if (Encoder == nullptr)
    return std::string("this system's libavcodec has no ") +
           (Format == TMovieFormat::Mp4 ? "H.264 encoder (libx264)" : Format == TMovieFormat::WebM ? "VP9 encoder (libvpx-vp9)" : "GIF encoder");
  if (const int Made = avformat_alloc_output_context2(&S.Container, nullptr, ContainerName, Path.c_str()); Made < 0)
    return "cannot make a " + MovieExtension(Format) + " container: " + AvError(Made);
  S.Container->flags |= AVFMT_FLAG_BITEXACT;

  S.Codec = avcodec_alloc_context3(Encoder);
  S.Stream = avformat_new_stream(S.Container, nullptr);
  S.Frame = av_frame_alloc();
  S.Packet = av_packet_alloc();
  if (!S.Codec || !S.Stream || !S.Frame || !S.Packet) return "out of memory for the movie's encoder";
  AVCodecContext& C = *S.Codec;
  C.width = Width;
  C.height = Height;
  C.time_base = AVRational{1, Fps};
  C.framerate = AVRational{Fps, 1};
  C.sample_aspect_ratio = AVRational{1, 1};
  C.thread_count = 1;
  C.flags |= AV_CODEC_FLAG_BITEXACT;
  if (S.Container->oformat->flags & AVFMT_GLOBALHEADER) C.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* Options = nullptr;
  if (Format == TMovieFormat::Gif) {
    C.pix_fmt = AV_PIX_FMT_PAL8;
  } else {
    // BT.601 at limited range, said in the stream, so that every player converts back alike.
    C.pix_fmt = AV_PIX_FMT_YUV420P;
    C.color_range = AVCOL_RANGE_MPEG;
    C.colorspace = AVCOL_SPC_SMPTE170M;
    C.color_primaries = AVCOL_PRI_SMPTE170M;
    C.color_trc = AVCOL_TRC_SMPTE170M;
    C.gop_size = 10 * Fps;  // a key frame every ten seconds, for seeking
    if (Format == TMovieFormat::Mp4) {
      // The pictures are flat areas and thin lines: a fast preset at a low CRF keeps them sharp
      // and cheap. The profile stays one every browser plays.
      av_dict_set(&Options, "preset", "veryfast", 0);
      av_dict_set(&Options, "crf", "16", 0);
      av_dict_set(&Options, "profile", "high", 0);
    } else {
      av_dict_set(&Options, "deadline", "realtime", 0);
      av_dict_set(&Options, "cpu-used", "8", 0);
      av_dict_set(&Options, "crf", "20", 0);
      av_dict_set(&Options, "b", "0", 0);
      av_dict_set(&Options, "row-mt", "0", 0);
      av_dict_set(&Options, "tile-columns", "0", 0);
    }
  }
  const int Opened = avcodec_open2(S.Codec, Encoder, &Options);
  av_dict_free(&Options);
  if (Opened < 0) return "cannot start the " + MovieExtension(Format) + " encoder: " + AvError(Opened);
  if (const int Copied = avcodec_parameters_from_context(S.Stream->codecpar, S.Codec); Copied < 0)
    return "cannot describe the movie's stream: " + AvError(Copied);
  S.Stream->time_base = C.time_base;
  S.Stream->avg_frame_rate = C.framerate;

  S.Frame->format = C.pix_fmt;
  S.Frame->width = Width;
  S.Frame->height = Height;
  if (const int Got = av_frame_get_buffer(S.Frame, 0); Got < 0) return "out of memory for a movie frame: " + AvError(Got);
  if (Format != TMovieFormat::Gif) {
    S.Scaler = sws_getContext(Width, Height, AV_PIX_FMT_RGB24, Width, Height, AV_PIX_FMT_YUV420P,
                              SWS_AREA | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr,
                              nullptr);
    if (S.Scaler == nullptr) return "cannot convert the frames to YUV";
    // Limited range, BT.601, as the stream says.
    const int* Coefficients = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(S.Scaler, Coefficients, 1, Coefficients, 0, 0, 1 << 16, 1 << 16);
  }

  if (const int Got = avio_open(&S.Container->pb, Path.c_str(), AVIO_FLAG_WRITE); Got < 0)
    return "cannot open '" + Path + "' for writing: " + AvError(Got);
  AVDictionary* Muxing = nullptr;
  // The index before the data, so that a browser starts playing before the whole file is there.
  if (Format == TMovieFormat::Mp4) av_dict_set(&Muxing, "movflags", "+faststart", 0);
  const int Header = avformat_write_header(S.Container, &Muxing);
  av_dict_free(&Muxing);
  if (Header < 0) return "cannot write the movie's header: " + AvError(Header);
  S.HeaderWritten = true;
  return {};
}

std::string TMovieEncoder::Add(const uint8_t* Rgb, int Stride) {
  if (!State || !State->HeaderWritten || State->Finished) return "the movie is not open";
  TState& S = *State;
  if (const int Writable = av_frame_make_writable(S.Frame); Writable < 0) return "cannot reuse a movie frame: " + AvError(Writable);
  if (Format == TMovieFormat::Gif) {
    uint8_t* Out = S.Frame->data[0];
    uint32_t LastColour = 0xFFFFFFFFu;
    uint8_t LastIndex = 0;
    for (int y = 0; y < Height; ++y) {
      const uint8_t* Row = Rgb + static_cast<std::ptrdiff_t>(y) * Stride;
      uint8_t* OutRow = Out + static_cast<std::ptrdiff_t>(y) * S.Frame->linesize[0];
      for (int x = 0; x < Width; ++x) {
        const uint32_t Colour = (uint32_t{Row[3 * x]} << 16) | (uint32_t{Row[3 * x + 1]} << 8) | Row[3 * x + 2];
        if (Colour != LastColour) {
          auto Found = S.Indices.find(Colour);
          if (Found == S.Indices.end()) {
            if (S.Indices.size() >= static_cast<std::size_t>(GifColours))
              return "the frames have more than " + std::to_string(GifColours) +
                     " colours, more than a GIF holds; choose .mp4 or .webm";
            const auto Index = static_cast<uint8_t>(S.Indices.size());
            S.Palette[Index] = 0xFF000000u | Colour;
            Found = S.Indices.emplace(Colour, Index).first;
          }
          LastColour = Colour;
          LastIndex = Found->second;
        }
        OutRow[x] = LastIndex;
      }
    }
    std::copy(S.Palette.begin(), S.Palette.end(), reinterpret_cast<uint32_t*>(S.Frame->data[1]));
  } else {
    const uint8_t* Source[1] = {Rgb};
    const int Strides[1] = {Stride};
    sws_scale(S.Scaler, Source, Strides, 0, Height, S.Frame->data, S.Frame->linesize);
  }
  S.Frame->pts = FrameCount;
  if (const int Sent = avcodec_send_frame(S.Codec, S.Frame); Sent < 0) return "cannot encode a frame: " + AvError(Sent);
  ++FrameCount;
  return S.Drain();
}

std::string TMovieEncoder::Finish() {
  if (!State || !State->HeaderWritten || State->Finished) return "the movie is not open";
  TState& S = *State;
  S.Finished = true;
  if (const int Sent = avcodec_send_frame(S.Codec, nullptr); Sent < 0) return "cannot end the movie: " + AvError(Sent);
  if (std::string Problem = S.Drain(); !Problem.empty()) return Problem;
  if (const int Trailer = av_write_trailer(S.Container); Trailer < 0) return "cannot end the movie: " + AvError(Trailer);
  if (const int Closed = avio_closep(&S.Container->pb); Closed < 0) return "cannot close the movie: " + AvError(Closed);
  return {};
}

}  // namespace quorvane
