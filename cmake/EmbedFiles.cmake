# embed_files(TARGET NAMESPACE ns FILES a.jpg b.jpg): compiles files into a static library as
# byte arrays, declared in <TARGET>.h as `extern const std::span<const unsigned char> ns::a_jpg`.
function(embed_files target)
  cmake_parse_arguments(ARG "" "NAMESPACE" "FILES" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(header ${out_dir}/${target}.h)
  set(source ${out_dir}/${target}.cpp)
  set(inputs)
  foreach(f ${ARG_FILES})
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND inputs ${abs})
  endforeach()
  string(REPLACE ";" "|" input_list "${inputs}")  # one argument on the command line
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${header} -DSOURCE=${source} -DNAMESPACE=${ARG_NAMESPACE}
            "-DINPUTS=${input_list}" -DINCLUDE=${target}.h -P ${PROJECT_SOURCE_DIR}/cmake/EmbedWrite.cmake
    DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/EmbedWrite.cmake
    COMMENT "Embedding ${target}"
    VERBATIM)
  add_library(${target} STATIC ${source} ${header})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
