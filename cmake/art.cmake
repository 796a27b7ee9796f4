# Picture collections: every SVG of a collection's manifest is rasterized with rsvg-convert at
# its strip size, then our packer gathers the PNGs into one .dxg file.
add_executable(krantovar_dxgpack tools/dxgpack/dxgpack.cpp)
target_link_libraries(krantovar_dxgpack PRIVATE kv_data_formats kv_persist)

set(KV_GAME_DATA_FILES)

function(kv_picture_collection folder output)
  set(manifest ${CMAKE_SOURCE_DIR}/assets/${folder}/pictures.list)
  if(NOT EXISTS ${manifest})
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  file(STRINGS ${manifest} lines)
  set(pngs)
  set(pngdir ${CMAKE_BINARY_DIR}/art/${folder})
  file(MAKE_DIRECTORY ${pngdir})
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REPLACE "|" ";" fields "${line}")
    list(GET fields 1 svg)
    list(GET fields 2 w)
    list(GET fields 3 h)
    list(GET fields 4 n)
    string(STRIP "${svg}" svg)
    string(STRIP "${w}" w)
    string(STRIP "${h}" h)
    string(STRIP "${n}" n)
    math(EXPR stripw "${w} * ${n}")
    get_filename_component(base ${svg} NAME_WE)
    set(png ${pngdir}/${base}_${stripw}x${h}.png)
    if(NOT png IN_LIST pngs)
      add_custom_command(OUTPUT ${png}
        COMMAND ${RSVG_CONVERT} -w ${stripw} -h ${h} -o ${png} ${CMAKE_SOURCE_DIR}/assets/${folder}/${svg}
        DEPENDS ${CMAKE_SOURCE_DIR}/assets/${folder}/${svg}
        VERBATIM)
      list(APPEND pngs ${png})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND krantovar_dxgpack ${manifest} ${pngdir} ${output}
    DEPENDS krantovar_dxgpack ${manifest} ${pngs}
    VERBATIM)
  set(KV_GAME_DATA_FILES ${KV_GAME_DATA_FILES} ${output} PARENT_SCOPE)
endfunction()

kv_picture_collection(menu ${KV_DATA_DIR}/GraphicsMenu.dxg)
kv_picture_collection(race ${KV_DATA_DIR}/GraphicsMain.dxg)
add_custom_target(picture_data ALL DEPENDS ${KV_GAME_DATA_FILES})
