#pragma once
// Compiling and linking a GLSL 330 core program; failures are logged with the driver's
// message and give 0.
namespace platform {

class GlShader {
public:
    static unsigned Build(const char* name, const char* vertexSource, const char* fragmentSource);
};

}  // namespace platform
