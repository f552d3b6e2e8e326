# Compiles through ccache where it is installed (scripts/bootstrap installs it), so that a fresh
# checkout in another folder, as CI's is, takes what an earlier build compiled. Never required:
# -DCMAKE_CXX_COMPILER_LAUNCHER= builds without it.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
  # The checkout's paths in the command line count relative to the build folder. The compiler's
  # own list of a source's headers stands in for a second run of the preprocessor on every miss.
  # The tests' precompiled headers are taken only when ccache is told to. The cache is the user's
  # own (~/.cache/ccache), which this project's builds keep to 2 GB.
  set(launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_MAXSIZE=2G
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# Debug information names the checkout as ".": objects do not depend on where it is, and ccache
# then leaves the build folder out of their keys.
add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
