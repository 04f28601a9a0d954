# Each library's headers are reachable only through an include folder of its
# own in the build tree, which holds links to that library's headers and
# nothing else: "app/window/form1.h" resolves for a target only when it links
# quill_window. So a stray include across a missing link fails to compile, and
# the layering is exactly the link graph (tests/layering checks that it does).
#
#   quill_headers(TARGET FOLDER [FILES name...])
# FOLDER is relative to the source root ("comm", "app/controls"); without
# FILES the whole folder is exposed, with FILES only those headers of it.
function(quill_headers target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FILES")
  set(root "${PROJECT_BINARY_DIR}/include/${target}")
  if(arg_FILES)
    file(MAKE_DIRECTORY "${root}/${folder}")
    set(links ${arg_FILES})
    list(TRANSFORM links PREPEND "${folder}/")
  else()
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY "${root}/${parent}")
    set(links "${folder}")
  endif()
  foreach(link IN LISTS links)
    # A link made by an earlier configure stays; CREATE_LINK cannot replace
    # one that leads to a folder.
    if(NOT IS_SYMLINK "${root}/${link}")
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${link}" "${root}/${link}" SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
