# Finds Recast (navmesh building), Detour (navmesh queries) and DetourCrowd (crowd agents),
# which Debian's librecast-dev ships without a CMake package or a pkg-config file.
# Defines the imported targets RecastNavigation::Recast, RecastNavigation::Detour and
# RecastNavigation::DetourCrowd; headers are included as <recastnavigation/...>.
# The top-level CMakeLists.txt finds it once, for the whole tree; the installed package's
# configuration finds it again for the projects that use our libraries, so a second call
# keeps the targets of the first.
include(FindPackageHandleStandardArgs)

find_path(RecastNavigation_INCLUDE_DIR recastnavigation/DetourNavMesh.h)
find_library(RecastNavigation_Recast_LIBRARY Recast)
find_library(RecastNavigation_Detour_LIBRARY Detour)
find_library(RecastNavigation_DetourCrowd_LIBRARY DetourCrowd)

find_package_handle_standard_args(RecastNavigation
  REQUIRED_VARS RecastNavigation_INCLUDE_DIR RecastNavigation_Recast_LIBRARY
                RecastNavigation_Detour_LIBRARY RecastNavigation_DetourCrowd_LIBRARY)

if(RecastNavigation_FOUND AND NOT TARGET RecastNavigation::Recast)
  foreach(lib Recast Detour DetourCrowd)
    add_library(RecastNavigation::${lib} UNKNOWN IMPORTED)
    set_target_properties(RecastNavigation::${lib} PROPERTIES
      IMPORTED_LOCATION "${RecastNavigation_${lib}_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${RecastNavigation_INCLUDE_DIR}")
  endforeach()
  # Crowds are built on Detour's navmesh queries.
  set_property(TARGET RecastNavigation::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES RecastNavigation::Detour)
endif()
