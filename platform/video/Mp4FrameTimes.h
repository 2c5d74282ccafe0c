#pragma once
// Times the frames of an MP4 (ISO base media) file from its sample tables, without the
// decoder library: runs that show nothing need the clip's frame times, not its pictures.
//
// Read() handles the plain layout that clips of this project have: one H.264 video track
// in a movie that is not fragmented, samples with durations, composition offsets optional,
// and at most one edit that starts the presentation at its first frame. For such a file the
// times are those the decoder library gives when it decodes the clip (the tests compare
// them, to the bit). Anything else (another container, layout or codec, a damaged table)
// is left to the decoder library: Read() returns false with the reason in Error(), and the
// caller falls back. Nothing here throws.
#include <string>

#include "platform/video/FrameTimes.h"
#include "platform/video/VideoSource.h"

namespace platform {

class Mp4FrameTimes : public VideoSource {
public:
    // Reads the file's tables; false (with Error()) when the file is not one handled here.
    bool Read(const std::string& path);

    // Only times: `pictures` must be false.
    bool Open(const std::string& path, bool pictures) override;
    int Width() const override { return _width; }
    int Height() const override { return _height; }
    double FrameDuration() const override { return _times.FrameDuration(); }
    double DeclaredLength() const override { return _declaredLength; }
    bool DecodeNext(double& time, double& duration) override;
    void KeepDecoded() override;
    // Gives the picture's size and no pixels.
    bool ConvertKept(VideoFrame& out) override;
    bool Rewind() override;
    const std::string& Error() const override { return _error; }

private:
    bool Fail(const std::string& what);

    FrameTimes _times;
    int _width = 0;
    int _height = 0;
    double _declaredLength = 0.0;
    bool _hasDecoded = false;
    bool _hasKept = false;
    std::string _error;
};

}  // namespace platform
