# The layers' include roots.
#
# Sources include each other as "folder/File.h" from the source root. The
# source root itself is never an include directory: each layer gets a root
# of its own in the build tree (build/include/<layer>/) holding links to the
# folders, or single headers, it offers, and its consumers see exactly the
# roots of the layers they link. A layer that includes a header of a layer
# it does not link fails to compile ("No such file or directory").

# talvero_include_root(<layer> [FROM <folder>] [FOLDERS <folder>...] [FILES <header>...])
# Makes the root of <layer> with links to the folders and headers named
# (paths from the source root, or from FROM) and sets TALVERO_ROOT_<layer>
# to it.
# A folder's link offers its subfolders too; a layer whose subfolder is
# another layer offers its headers one by one (FILES).
function(talvero_include_root layer)
  cmake_parse_arguments(arg "" "FROM" "FOLDERS;FILES" ${ARGN})
  set(base ${CMAKE_SOURCE_DIR})
  if(arg_FROM)
    set(base ${CMAKE_SOURCE_DIR}/${arg_FROM})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${layer})
  # Links only: removing the root never touches the sources they point to.
  file(REMOVE_RECURSE ${root})
  foreach(entry IN LISTS arg_FOLDERS arg_FILES)
    if(NOT EXISTS ${base}/${entry})
      message(FATAL_ERROR "include root of ${layer}: ${entry} does not exist")
    endif()
    get_filename_component(parent ${root}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${base}/${entry} ${root}/${entry} SYMBOLIC)
  endforeach()
  set(TALVERO_ROOT_${layer} ${root} CACHE INTERNAL "include root of ${layer}")
endfunction()
