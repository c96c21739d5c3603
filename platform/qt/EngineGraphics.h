#pragma once
// What the web engine needs of Qt's graphics before its module is loaded.

namespace platform {

// Makes the OpenGL context the engine shares its own with, once. The engine
// finds it when its module is loaded; without it the engine warns that it
// was started from a plugin and finds no graphics backend. Qt would make it
// at start when told so before the application object exists
// (Qt::AA_ShareOpenGLContexts), but then every start pays for an OpenGL
// context (its libraries, threads and some 13 MiB), also when no page is ever
// asked for. Harmless where there is no OpenGL: the engine then draws without.
void ShareEngineGraphicsContext();

}  // namespace platform
