/*
 * Drives a decoder from game time: Play fixes where the clip's time 0 lies, OnFrame derives the
 * current time from that, and Advance reads frames up to it. One decoded frame may wait in the
 * _pending fields until it is due. When the stream has run out and the last frame's time is over,
 * ReachEnd stops or loops. Failures go through Fail, which blocks the clip until SetClip names
 * another.
 */
#include "platform/video/VideoPlayer.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

GROWER_REGISTER_TYPE_AS(platform::VideoPlayer, "VideoPlayer");

namespace platform {

void VideoPlayer::Reflect(Fields<VideoPlayer>& f) {
    f.Field("_clip", &VideoPlayer::_clip);
    f.Field("_playOnAwake", &VideoPlayer::_playOnAwake);
    f.Field("_isLooping", &VideoPlayer::_isLooping);
    f.Field("_fullScreen", &VideoPlayer::_fullScreen);
}

namespace {
// Game time is summed from single-precision frame times: allow a microsecond of rounding,
// as routine waits and rx timers do.
constexpr double timeSlack = 1e-6;
}  // namespace

// An index of -1 means that no frame is held, which is how Stop takes a player off the screen. A
// paused player keeps its frame and is still returned.
VideoPlayer* VideoPlayer::FullScreen() {
    VideoPlayer* p = _fullScreenPlayer.Get();
    if (p == nullptr || !p->IsAlive() || !p->IsLive() || !p->_fullScreen || p->_frame.index < 0)
        return nullptr;
    return p;
}

std::string VideoPlayer::ResolvedPath() const {
    if (!_clip.empty() && _clip.front() == '/') return _clip;
    return Application::AssetsPath() + "/" + _clip;
}

void VideoPlayer::Fail(const std::string& what) {
    _failed = true;
    _playing = false;
    _pending = false;
    Log::Error("VideoPlayer on '" + SceneObject().name + "': cannot play '" + _clip + "': " + what);
}

bool VideoPlayer::Prepare() {
    if (_decoder.IsOpen()) return true;
    // Tested before opening, so repeated Play calls on a bad clip neither retry nor log again.
    if (_failed) return false;
    if (_clip.empty()) {
        Fail("no clip is set");
        return false;
    }
    // Must precede Open, which is when the decoder acts on the setting.
    _decoder.SetPictures(_decodePictures);
    if (!_decoder.Open(ResolvedPath())) {
        Fail(_decoder.Error());
        return false;
    }
    _length = _decoder.DeclaredLength();
    _streamDone = false;
    _pending = false;
    _endTime = 0.0;
    return true;
}

void VideoPlayer::Play() {
    if (_playing) return;
    if (!Prepare()) return;
    // Setting the start back by the time already played makes resuming seamless: at game time 12.5
    // with 2.0 s played it is 10.5, so at 12.6 the clip is at 2.1.
    _clockStart = platform::Time::GameTimeAsDouble() - _time;
    _playing = true;
    _fullScreenPlayer.Reset(this);
    Advance();  // the first frame is due at once
}

void VideoPlayer::Pause() { _playing = false; }

void VideoPlayer::Stop() {
    _playing = false;
    _time = 0.0;
    _frame.index = -1;
    _framesShown = 0;
    if (_decoder.IsOpen() && !_decoder.Rewind()) {
        // Reopen on the next Play instead of seeking.
        _decoder.Close();
    }
    _streamDone = false;
    _pending = false;
    _endTime = 0.0;
}

void VideoPlayer::SetClip(const std::string& path) {
    // Setting the same path again changes nothing, so it does not clear an earlier failure.
    if (path == _clip) return;
    Stop();
    _decoder.Close();
    _clip = path;
    _failed = false;
    _length = 0.0;
}

void VideoPlayer::OnEnable() {
    // A player that already holds a frame, such as a paused one, is not restarted by being enabled
    // again.
    if (_playOnAwake && !_playing && _frame.index < 0) Play();
}

void VideoPlayer::OnFrame() {
    if (!_playing) return;
    _time = platform::Time::GameTimeAsDouble() - _clockStart;
    Advance();
}

void VideoPlayer::OnDestroy() {
    if (_fullScreenPlayer == this) _fullScreenPlayer.Reset();
    _decoder.Close();
}

// Reads on until a frame lies in the future. With frames at 0, 0.04 and 0.08 and the clock at
// 0.05, the second is kept and the third waits as pending for a later call.
void VideoPlayer::Advance() {
    bool shown = false;
    while (!_streamDone) {
        if (!_pending) {
            if (!_decoder.DecodeNext(_pendingTime, _pendingDuration)) {
                if (!_decoder.Error().empty()) {
                    Fail(_decoder.Error());
                    return;
                }
                _streamDone = true;
                break;
            }
            _pending = true;
        }
        if (_pendingTime > _time + timeSlack) break;
        _decoder.KeepDecoded();
        _pending = false;
        shown = true;
        _endTime = _pendingTime + _pendingDuration;
    }
    // Only the last due frame is converted, so frames skipped after a slow game frame cost no
    // conversion.
    if (shown) {
        if (!_decoder.ConvertKept(_frame)) {
            Fail(_decoder.Error());
            return;
        }
        _frame.index = _framesShown++;
        _frame.time = _endTime - _pendingDuration;
        _frame.duration = _pendingDuration;
    }
    if (_streamDone) {
        if (_framesShown == 0) {
            Fail("the file holds no video frame");
            return;
        }
        _length = _endTime;
        // The stream runs out as soon as the last frame is taken, but that frame must stay for its
        // full duration before the end is reported.
        if (_time + timeSlack >= _endTime) ReachEnd();
    }
}

void VideoPlayer::ReachEnd() {
    if (_isLooping) {
        if (!_decoder.Rewind()) {
            Fail(_decoder.Error());
            return;
        }
        const double length = _endTime;
        // The clock moves on by one length instead of restarting, so the overshoot carries over: a
        // 10 s clip at 10.02 continues at 0.02 and loops do not drift.
        _clockStart += length;
        _time -= length;
        _streamDone = false;
        _pending = false;
        loopPointReached.Raise(*this);
        // Asked again because a handler may have paused or stopped the player.
        if (_playing) Advance();
        return;
    }
    _playing = false;
    // The state is settled before the notification, so handlers see a stopped player whose time is
    // exactly the clip's end.
    _time = _endTime;
    loopPointReached.Raise(*this);
}

}  // namespace platform
