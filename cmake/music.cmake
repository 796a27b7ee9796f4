# Module music: the song-to-XM writer and the modules it builds.
#
# Included from the top-level CMakeLists.txt, which sets KV_MUSIC_DIR to the
# Music/ folder beside the game executable.
#
#   krantovar_xmwrite_core  library: song parser, instrument synthesis, XM writer
#   krantovar_xmwrite       tool:    krantovar_xmwrite IN.song OUT.xm
#   music_data              builds ${KV_MUSIC_DIR}/{Menu,Main,GameOver}.xm and
#                           ${CMAKE_BINARY_DIR}/test-data/Wrap.xm

if(NOT DEFINED KV_MUSIC_DIR)
  set(KV_MUSIC_DIR "${CMAKE_BINARY_DIR}/Music")
endif()

set(KV_XMWRITE_DIR "${CMAKE_SOURCE_DIR}/tools/xmwrite")
set(KV_SONG_DIR "${CMAKE_SOURCE_DIR}/assets/music")

add_library(krantovar_xmwrite_core STATIC
  "${KV_XMWRITE_DIR}/song_parser.cpp"
  "${KV_XMWRITE_DIR}/synth.cpp"
  "${KV_XMWRITE_DIR}/xm_writer.cpp")
target_include_directories(krantovar_xmwrite_core PUBLIC "${CMAKE_SOURCE_DIR}/tools")
target_compile_features(krantovar_xmwrite_core PUBLIC cxx_std_20)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(krantovar_xmwrite_core PRIVATE -Wall -Wextra -Wpedantic)
endif()

add_executable(krantovar_xmwrite "${KV_XMWRITE_DIR}/main.cpp")
target_link_libraries(krantovar_xmwrite PRIVATE krantovar_xmwrite_core kv_persist)

set(_kv_music_outputs "")

# Writes one module; the output is remade when the source or the tool changes.
function(_kv_add_module source output)
  get_filename_component(_dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_dir}"
    COMMAND krantovar_xmwrite "${source}" "${output}"
    DEPENDS "${source}" krantovar_xmwrite
    COMMENT "Writing module ${output}"
    VERBATIM)
  set(_kv_music_outputs ${_kv_music_outputs} "${output}" PARENT_SCOPE)
endfunction()

foreach(_song IN ITEMS Menu Main GameOver)
  _kv_add_module("${KV_SONG_DIR}/${_song}.song" "${KV_MUSIC_DIR}/${_song}.xm")
endforeach()
_kv_add_module("${KV_SONG_DIR}/test/Wrap.song" "${CMAKE_BINARY_DIR}/test-data/Wrap.xm")

add_custom_target(music_data ALL DEPENDS ${_kv_music_outputs})
