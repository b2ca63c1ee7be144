# rngcmp_header_library(<name> <package> <Debian package> <header> <target>
#                       [<definition>]): the INTERFACE target <name> stands for
# the package's <target> when CMake finds the package, and <name>_FOUND says
# whether it did. A cross build searches only the target's system root, where
# Debian's headers are not: it takes <header>'s folder from the host's
# /usr/include instead, through an include root in the build tree that holds
# a link to that folder alone, so no other host header can take the place of
# the target's own. A header at the top of /usr/include (no folder) is linked
# alone.
function(rngcmp_header_library name package debian_package header target)
  add_library(${name} INTERFACE)
  set(${name}_FOUND OFF PARENT_SCOPE)
  if(NOT package STREQUAL "")
    find_package(${package} QUIET)
  endif()
  if(TARGET "${target}")
    target_link_libraries(${name} INTERFACE ${target})
    set(${name}_FOUND ON PARENT_SCOPE)
    return()
  endif()
  find_path(${name}_include ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT ${name}_include)
    message(VERBOSE "rngcmp: ${header} not found (Debian package ${debian_package})")
    return()
  endif()
  get_filename_component(folder ${header} DIRECTORY)
  set(root ${PROJECT_BINARY_DIR}/include_roots/${name})
  file(MAKE_DIRECTORY ${root})
  if(folder STREQUAL "")
    file(CREATE_LINK ${${name}_include}/${header} ${root}/${header} SYMBOLIC)
  else()
    file(CREATE_LINK ${${name}_include}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${name} SYSTEM INTERFACE ${root})
  if(ARGC GREATER 5)
    target_compile_definitions(${name} INTERFACE ${ARGV5})
  endif()
  set(${name}_FOUND ON PARENT_SCOPE)
endfunction()

# rngcmp_feature_switch(<variable> <what> <missing packages...>): for a cache
# variable that is AUTO, ON or OFF, sets <variable>_ENABLED: ON needs every
# package (a missing one stops CMake, naming it), AUTO builds the feature when
# nothing is missing and says in one line what it lacks otherwise, OFF leaves
# it out.
function(rngcmp_feature_switch variable what)
  set(missing ${ARGN})
  string(TOUPPER "${${variable}}" value)
  if(NOT value MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR "${variable} is AUTO, ON or OFF, not '${${variable}}'")
  endif()
  list(JOIN missing " " missing_words)
  if(value STREQUAL "OFF")
    set(${variable}_ENABLED OFF PARENT_SCOPE)
  elseif("${missing}" STREQUAL "")
    set(${variable}_ENABLED ON PARENT_SCOPE)
  elseif(value STREQUAL "ON")
    message(FATAL_ERROR "${variable}=ON: ${what} needs the Debian packages ${missing_words}")
  else()
    message(NOTICE "rngcmp: building without ${what}; it needs the Debian packages ${missing_words}")
    set(${variable}_ENABLED OFF PARENT_SCOPE)
  endif()
endfunction()
