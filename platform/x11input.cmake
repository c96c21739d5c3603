# The X11 keyboard and clipboard behind the selection capture.
target_sources(quorvel_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/X11Keyboard.cpp
                                        ${CMAKE_CURRENT_LIST_DIR}/X11Clipboard.cpp)
# Asked directly on Qt's own connection: who owns a selection.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(quorvel_platform PRIVATE PkgConfig::XCB)
