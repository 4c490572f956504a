#include "TavrinCore/Render/GPU/GPUProgram.h"

#include <cstring>

#include <epoxy/gl.h>

#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::string log(std::size_t(std::max(length, 1)), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    log.resize(std::strlen(log.c_str()));
    return log;
}

GLuint compile(GLenum stage, const std::string& source, std::string_view name) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = infoLog(shader, false);
        glDeleteShader(shader);
        throw StudioError::render("shader \"" + std::string(name) + "\" did not compile: " + log);
    }
    return shader;
}

}  // namespace

const char* GPUProgram::vertexSource() {
    // One triangle that covers the viewport.
    return "#version 430 core\n"
           "void main() {\n"
           "    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
           "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
           "}\n";
}

GPUProgram::GPUProgram(std::string_view name, const std::string& fragmentSource) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource(), name);
    GLuint fragment = 0;
    try {
        fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = infoLog(id_, true);
        glDeleteProgram(id_);
        id_ = 0;
        throw StudioError::render("shader \"" + std::string(name) + "\" did not link: " + log);
    }
    locations_.reserve(32);
}

GPUProgram::~GPUProgram() {
    if (id_ != 0) {
        glDeleteProgram(id_);
    }
}

int GPUProgram::uniform(const char* name) {
    for (const auto& [key, location] : locations_) {
        if (key == name) {
            return location;
        }
    }
    for (const auto& [key, location] : locations_) {
        if (std::strcmp(key, name) == 0) {
            return location;
        }
    }
    const int location = glGetUniformLocation(id_, name);
    locations_.emplace_back(name, location);
    return location;
}

}  // namespace tavrin
