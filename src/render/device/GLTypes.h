#pragma once

// The OpenGL scalar types under their GL names, for the device's headers, which stay free of the GL
// headers: they are the very types <epoxy/gl.h> declares (its users check that), so the two mix.
struct __GLsync;

namespace tarn::_3d {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLchar = char;
using GLsync = __GLsync*;

} // namespace tarn::_3d
