#pragma once

#include <algorithm>
#include <string>

#include "render/device/GLTypes.h"

namespace tarn::_3d {

// The info log of a shader, program or program pipeline, read with its pair of GL queries (for
// example glGetShaderiv and glGetShaderInfoLog); empty when the driver keeps none.
template <typename GetParameter, typename GetLog>
std::string readGlInfoLog(GLuint object, GLenum lengthName, GetParameter getParameter, GetLog getLog)
{
    GLint length = 0;
    getParameter(object, lengthName, &length);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    getLog(object, length, &written, text.data());
    text.resize(static_cast<std::size_t>(std::clamp<GLsizei>(written, 0, length)));
    return text;
}

} // namespace tarn::_3d
