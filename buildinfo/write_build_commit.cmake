# Writes OUTPUT, the definition of BuildCommit(): the commit SOURCE_DIR is
# checked out at, "-dirty" after it when tracked files differ from it, or
# "unknown" when SOURCE_DIR is not the top of a git work tree (a tarball,
# even one unpacked inside another repository) or git is missing.
set(commit unknown)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel HEAD
                  OUTPUT_VARIABLE answer RESULT_VARIABLE failed ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed)
    string(REPLACE "\n" ";" answer "${answer}")
    list(GET answer 0 top)
    list(GET answer 1 head)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      set(commit ${head})
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} diff --quiet HEAD --
                      RESULT_VARIABLE changed ERROR_QUIET)
      if(changed)
        string(APPEND commit "-dirty")
      endif()
    endif()
  endif()
endif()

set(text "// Made by write_build_commit.cmake at build time.\n#include \"build_info.h\"\n\nconst char* BuildCommit()\n{\n    return \"${commit}\";\n}\n")
set(before "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} before)
endif()
if(NOT before STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
