/*
 * Looks up single pixels of a captured frame and converts the frame to and from PNG. Both
 * directions flip the rows, so an image written and read back has its bottom row first again. The
 * flip switches are global settings of the stb libraries, so each is put back to 0 right after use
 * for other callers.
 */
#include "platform/render/gl/FrameImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

namespace platform {

std::array<std::uint8_t, 4> FrameImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Four bytes per pixel: in an image 4 wide, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool FrameImage::WritePng(const std::string& path) const {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("The screenshot " + path + " could not be written: no frame was rendered");
        return false;
    }
    std::string bytes;
    // Rows are kept bottom-up; image files start with the top row.
    stbi_flip_vertically_on_write(1);
    // Encodes into memory first, so the file is touched only once the whole PNG exists.
    const int ok = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        },
        &bytes, width, height, 4, rgba.data(), width * 4);
    stbi_flip_vertically_on_write(0);
    if (ok == 0) {
        Log::Error("The screenshot " + path + " could not be encoded");
        return false;
    }
    std::string error;
    if (!AtomicFile::Write(path, bytes, &error)) {
        Log::Error("The screenshot " + path + " could not be written: " + error);
        return false;
    }
    return true;
}

bool FrameImage::ReadPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks for RGBA whatever channels the file has. On failure the image keeps its old
    // content.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    stbi_set_flip_vertically_on_load(0);
    if (data == nullptr) return false;
    width = w;
    height = h;
    rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace platform
