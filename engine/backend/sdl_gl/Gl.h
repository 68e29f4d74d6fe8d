// The GL entry points. On a desktop libepoxy finds them at run time (GL 3.3 core or GLES 3.0, through
// GLX or EGL). A phone has only GLES, whose system library exports every GLES 3.0 function directly
// (libGLESv3 on Android, OpenGLES.framework on iOS): no loader is needed there. A browser's WebGL 2
// is GLES 3.0 through emscripten's header.
#pragma once

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE) || defined(__EMSCRIPTEN__) || \
    defined(HR_GL_SYSTEM_GLES)
#define HR_GL_SYSTEM_GLES 1
#if defined(__APPLE__)
#include <OpenGLES/ES3/gl.h>
#else
#include <GLES3/gl3.h>
#endif
#else
#include <epoxy/gl.h>
#endif
