# The pictures are drawn by our own code; the start-up picture is drawn at build time
# into bgl.jpg, which the program's resources hold (shell/CMakeLists.txt).
add_executable(zorv-art ${PROJECT_SOURCE_DIR}/tools/zorv_art.cpp)
target_link_libraries(zorv-art PRIVATE zorvart)

add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/bgl.jpg
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:zorv-art> ${CMAKE_BINARY_DIR}/bgl.jpg
    DEPENDS zorv-art
    COMMENT "Drawing the start-up picture bgl.jpg"
    VERBATIM)
add_custom_target(zorv-startup-picture DEPENDS ${CMAKE_BINARY_DIR}/bgl.jpg)
add_dependencies(zorvshell zorv-startup-picture)
target_link_libraries(zorvshell PUBLIC zorvart)
