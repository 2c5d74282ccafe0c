#pragma once
// Plays a video file on a scene object: decodes it (VideoDecoder), keeps the
// frame that is due as RGBA pixels for the window to show full-screen, and reports the end.
//
// The clock is game time: Play() notes the moment, and every frame (OnFrame) the player
// shows the last frame whose time has been reached. So a headless run at a fixed frame
// time sees the clip end after exactly its own length, window or not. When the clock
// passes the end of the last frame, `loopPointReached` is raised with the player; a looping
// player then starts again, another one stops and keeps its last frame on screen.
//
// Runs that show nothing (headless) turn picture decoding off for every player
// (SetDecodePictures(false)): clips are then timed from the file's packets and end on the
// same frame as when decoded; frame() keeps its index, times and size but has no pixels.
//
// A clip that is missing or cannot be decoded is logged as an error naming the file, and
// the player then never plays and never reports an end (whoever waits on it needs a
// fallback, such as a timeout). Paths are relative to the assets folder unless absolute.
//
// Fields: `_clip` (path), `_playOnAwake` (play when first enabled), `_isLooping`,
// `_fullScreen` (offer the frames to the window; see FullScreen()).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"
#include "platform/video/VideoDecoder.h"

namespace platform {

template <class T>
class Fields;

class VideoPlayer : public Component {
public:
    static void Reflect(Fields<VideoPlayer>& f);

    // Raised at the end of the clip (every pass when looping), on the main thread.
    Notification<VideoPlayer&> loopPointReached;

    // Opens the clip if needed and starts (or resumes) the clock. Opening failures are
    // logged once per clip; the player then stays stopped.
    void Play();
    // Stops the clock where it is; Play() resumes.
    void Pause();
    // Stops, forgets the frame and goes back to the start.
    void Stop();

    bool IsPlaying() const { return _playing; }
    // The clip opened and a frame could be read.
    bool IsPrepared() const { return _decoder.IsOpen(); }
    // Seconds into the clip.
    double Time() const { return _time; }
    // The clip's length in seconds: what the file states until its end has been seen, then
    // the end of its last frame; 0 when unknown.
    double Length() const { return _length; }

    const std::string& Clip() const { return _clip; }
    // Another clip: stops the current one.
    void SetClip(const std::string& path);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    bool IsLooping() const { return _isLooping; }
    void SetLooping(bool looping) { _isLooping = looping; }
    bool IsFullScreen() const { return _fullScreen; }
    void SetFullScreen(bool fullScreen) { _fullScreen = fullScreen; }

    // The frame on screen (index -1 before the first one).
    const VideoFrame& Frame() const { return _frame; }

    // The player whose frames the window shows over the whole screen: the full-screen
    // player played most recently that is live, not stopped and has a frame; else nullptr.
    static VideoPlayer* FullScreen();

    // Whether players opened from now on decode pictures (the default) or only time them.
    static void SetDecodePictures(bool decode) { _decodePictures = decode; }
    static bool DecodePictures() { return _decodePictures; }

protected:
    void OnEnable() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    bool Prepare();
    void Advance();
    void ReachEnd();
    void Fail(const std::string& what);
    std::string ResolvedPath() const;

    std::string _clip;
    bool _playOnAwake = false;
    bool _isLooping = false;
    bool _fullScreen = true;

    VideoDecoder _decoder;
    VideoFrame _frame;
    bool _playing = false;
    bool _failed = false;      // this clip cannot be played; logged once
    bool _streamDone = false;  // every frame of this pass has been read
    bool _pending = false;     // a decoded frame waits for its time
    double _pendingTime = 0.0;
    double _pendingDuration = 0.0;
    double _endTime = 0.0;     // the end of the last frame shown
    double _clockStart = 0.0;  // game time at which the clip's time 0 lies
    double _time = 0.0;
    double _length = 0.0;
    std::int64_t _framesShown = 0;
    static inline Ref<VideoPlayer> _fullScreenPlayer;
    static inline bool _decodePictures = true;
};

}  // namespace platform
