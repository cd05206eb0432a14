# find_package(MirelBASIC) gives the imported target MirelBASIC::mrhost:
# libmrhost.so with the headers mirel.h and mirel_embed.h. The prefix is
# found from this file's place (lib/cmake/MirelBASIC), so the tree can move.
get_filename_component(_mirel_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET MirelBASIC::mrhost)
  add_library(MirelBASIC::mrhost SHARED IMPORTED)
  set_target_properties(MirelBASIC::mrhost PROPERTIES
    IMPORTED_LOCATION "${_mirel_prefix}/lib/libmrhost.so"
    INTERFACE_INCLUDE_DIRECTORIES "${_mirel_prefix}/include")
endif()
set(MirelBASIC_FOUND TRUE)
unset(_mirel_prefix)
