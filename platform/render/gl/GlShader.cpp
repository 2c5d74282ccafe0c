/*
 * Turns a vertex and a fragment source into a linked program; each stage is compiled separately,
 * and an error at either step ends in a log entry and 0, with the GL objects made so far deleted.
 */
#include "platform/render/gl/GlShader.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {
GLuint Compile(const char* name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("The ") + name + " shader does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

unsigned GlShader::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (vs == 0 || fs == 0) {
        if (vs != 0) glDeleteShader(vs);
        if (fs != 0) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader attached to a program is only marked for deletion here; GL frees it once the
    // program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("The ") + name + " shader does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace platform
