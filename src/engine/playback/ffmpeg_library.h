#pragma once

// Only for the sources of this folder: it brings in the decoding libraries' own headers.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/core/shared_library.h"

namespace veltora {

/// The entry points of the decoding libraries, loaded on first use: linking them would slow every start, also that of
/// a scene that shows no film.
struct FfmpegLibrary {
#define VELTORA_FFMPEG_FUNCTIONS(X) \
  X(avformat_alloc_context)         \
  X(avio_alloc_context)             \
  X(avio_context_free)              \
  X(av_malloc)                      \
  X(av_freep)                       \
  X(avformat_open_input)            \
  X(avformat_find_stream_info)      \
  X(av_find_best_stream)            \
  X(av_stream_get_side_data)        \
  X(av_guess_sample_aspect_ratio)   \
  X(av_display_rotation_get)        \
  X(av_read_frame)                  \
  X(av_seek_frame)                  \
  X(avformat_close_input)           \
  X(avcodec_alloc_context3)         \
  X(avcodec_parameters_to_context)  \
  X(avcodec_open2)                  \
  X(avcodec_send_packet)            \
  X(avcodec_receive_frame)          \
  X(avcodec_flush_buffers)          \
  X(avcodec_free_context)           \
  X(av_packet_alloc)                \
  X(av_packet_free)                 \
  X(av_packet_unref)                \
  X(av_packet_move_ref)             \
  X(av_frame_alloc)                 \
  X(av_frame_ref)                   \
  X(av_frame_unref)                 \
  X(av_frame_free)                  \
  X(av_strerror)                    \
  X(av_log_set_level)               \
  X(av_pix_fmt_desc_get)            \
  X(av_channel_layout_default)      \
  X(av_channel_layout_uninit)       \
  X(av_opt_set_double)              \
  X(sws_getCachedContext)           \
  X(sws_scale)                      \
  X(sws_setColorspaceDetails)       \
  X(sws_getCoefficients)            \
  X(sws_freeContext)                \
  X(swr_alloc_set_opts2)            \
  X(swr_init)                       \
  X(swr_convert)                    \
  X(swr_free)
  VELTORA_FFMPEG_FUNCTIONS(VELTORA_LIBRARY_POINTER)

  /// Loads the libraries once for the process; throws, saying what is missing, when they cannot be loaded. Any thread.
  static const FfmpegLibrary& Get();
  /// The library's text for an error code.
  std::string Describe(int error) const;
};

}  // namespace veltora
