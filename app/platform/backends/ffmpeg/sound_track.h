#pragma once
// The sound track of a clip, decoded whole with libavcodec and converted with libswresample
// to interleaved float samples at the track's own rate, mono or stereo (more channels are
// mixed down to two), for the speakers' mixer.
#include <atomic>

#include "platform/media/audio_clip.h"
#include "platform/media/video_clip.h"

namespace arbook::ffmpeg {

// At most this much sound is kept of one clip; the rest of a longer track stays silent.
constexpr double kMaxSoundSeconds = 15 * 60;

// Null for a clip without a decodable sound track, or when `cancel` was set meanwhile.
AudioClipPtr DecodeSoundTrack(const VideoClip& clip, const std::atomic<bool>& cancel);

}  // namespace arbook::ffmpeg
