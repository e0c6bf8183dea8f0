#pragma once

// The GL call check of the device's own code: runs the call, then checkGlError with the call's text
// ("GL::" and the call as written). For member functions of GLRenderDevice; elsewhere name the
// device explicitly with TARN_GL_ON.
#define TARN_GL(call)                                                                                                \
    do {                                                                                                             \
        call;                                                                                                        \
        checkGlError("GL::" #call);                                                                                  \
    } while (false)

#define TARN_GL_ON(device, call)                                                                                     \
    do {                                                                                                             \
        call;                                                                                                        \
        (device)->checkGlError("GL::" #call);                                                                        \
    } while (false)

// A statement whose logged text is the statement as written (an assignment from a query).
#define TARN_GL_STATEMENT(statement)                                                                                 \
    do {                                                                                                             \
        statement;                                                                                                   \
        checkGlError(#statement);                                                                                    \
    } while (false)
