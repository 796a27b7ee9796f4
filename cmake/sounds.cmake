# Sound effects: every assets/sounds/*.recipe is synthesized by our own tool and
# packed into one wave collection, Sound.dxw, in the data folder.
if(NOT DEFINED KV_ROOT)
  set(KV_ROOT ${CMAKE_SOURCE_DIR})
endif()

add_executable(krantovar_wavegen
  ${KV_ROOT}/tools/wavegen/main.cpp
  ${KV_ROOT}/tools/wavegen/recipe.cpp
  ${KV_ROOT}/tools/wavegen/synth.cpp
  ${KV_ROOT}/tools/wavegen/wavefile.cpp)
target_compile_features(krantovar_wavegen PRIVATE cxx_std_20)
target_include_directories(krantovar_wavegen PRIVATE ${KV_ROOT}/tools)
target_link_libraries(krantovar_wavegen PRIVATE kv_data_formats kv_persist)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # No fused multiply-add: the same recipes must give the same bytes whatever
  # the target CPU flags are.
  target_compile_options(krantovar_wavegen PRIVATE -Wall -Wextra -ffp-contract=off)
endif()

# CONFIGURE_DEPENDS: adding or removing a recipe re-runs the glob at build time.
file(GLOB KV_SOUND_RECIPES CONFIGURE_DEPENDS ${KV_ROOT}/assets/sounds/*.recipe)
list(SORT KV_SOUND_RECIPES)

add_custom_command(OUTPUT ${KV_DATA_DIR}/Sound.dxw
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_DATA_DIR}
  COMMAND krantovar_wavegen ${KV_DATA_DIR}/Sound.dxw ${KV_SOUND_RECIPES}
  DEPENDS krantovar_wavegen ${KV_SOUND_RECIPES}
  COMMENT "Synthesizing Sound.dxw"
  VERBATIM)
add_custom_target(sound_data ALL DEPENDS ${KV_DATA_DIR}/Sound.dxw)
