# Writes OUTPUT, a header defining QUORVANE_BUILD_COMMIT, from the git checkout at SOURCE_DIR.
# Runs at every build (cmake -P); the header is replaced only when its text changes, so nothing is
# recompiled while the commit and the tree's state stay the same. Only a .git right in SOURCE_DIR
# counts: sources unpacked inside some other repository are "unknown", not that repository's commit.
# A tree with changes to tracked files gets "-dirty"; untracked files (a build folder) do not count.
cmake_minimum_required(VERSION 3.25)

set(Commit "unknown")
find_program(Git NAMES git)
if(Git AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${Git}" -C "${SOURCE_DIR}" rev-parse --verify --quiet HEAD
                  OUTPUT_VARIABLE Head RESULT_VARIABLE HeadStatus ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(HeadStatus EQUAL 0 AND Head MATCHES "^[0-9a-f]+$")
    set(Commit "${Head}")
    # --no-optional-locks: reading the state must not write the index of a tree being built.
    execute_process(COMMAND "${Git}" -C "${SOURCE_DIR}" --no-optional-locks status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE Changes RESULT_VARIABLE StatusStatus ERROR_QUIET)
    # A state that cannot be read is not claimed to be clean.
    if(NOT StatusStatus EQUAL 0 OR NOT Changes STREQUAL "")
      string(APPEND Commit "-dirty")
    endif()
  endif()
endif()

set(Text "// Written by BuildCommit.cmake at build time.\n#pragma once\n#define QUORVANE_BUILD_COMMIT \"${Commit}\"\n")
set(Current "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" Current)
endif()
if(NOT Current STREQUAL Text)
  file(WRITE "${OUTPUT}" "${Text}")
endif()
