# Writes race_logic.h: the race's logic hash and its pictures' sizes.
#
# The hash covers every file that decides how a race plays (given as FILES, paths relative to
# SOURCE_DIR): a run recorded under one hash plays the same under the same hash only, so a
# change to the race's rules changes it, and the runs that a change would break are refused
# by name instead of played into a desync. The pictures' sizes decide hit boxes and lanes, so
# their list is among the files; the verifier builds plain pictures of those sizes from the
# table below and needs no game data.
#
# cmake -DSOURCE_DIR=... -DFILES="a;b" -DPICTURES=list -DOUT=race_logic.h -P race_logic.cmake
set(digest "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SOURCE_DIR}/${file}" file_hash)
  string(APPEND digest "${file} ${file_hash}\n")
endforeach()
string(SHA256 hash "${digest}")
string(SUBSTRING "${hash}" 0 16 hash)

file(STRINGS "${SOURCE_DIR}/${PICTURES}" lines)
set(rows "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  string(REPLACE "|" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 5)
    message(FATAL_ERROR "${PICTURES}: not five fields: ${line}")
  endif()
  list(GET fields 0 name)
  list(GET fields 2 width)
  list(GET fields 3 height)
  list(GET fields 4 patterns)
  string(STRIP "${name}" name)
  string(STRIP "${width}" width)
  string(STRIP "${height}" height)
  string(STRIP "${patterns}" patterns)
  string(APPEND rows "    {\"${name}\", ${width}, ${height}, ${patterns}},\n")
endforeach()

set(text "#pragma once
// Written by cmake/race_logic.cmake at build time; do not edit.
#include <array>

namespace krantovar {

// The hash of everything that decides how a race plays.
inline constexpr const char* kLogicHash = \"${hash}\";

struct RacePictureSize {
  const char* name;
  int width, height, patterns;
};
inline constexpr RacePictureSize kRacePictureSizes[] = {
${rows}};

}  // namespace krantovar
")
# Written only when it changes, so that a build without changes rebuilds nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
