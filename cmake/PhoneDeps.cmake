# The outside libraries of a phone build (Android NDK, iOS), installed from source into the prefix
# that CMAKE_FIND_ROOT_PATH names (docs/mobile.md). A phone has no pkg-config: the two libraries the
# desktop finds through it get targets of the same names here, so the modules link them unchanged.
# Not built here: written from the libraries' CMake packages.

# Bullet's CMake package gives variables only (paths relative to BULLET_ROOT_DIR), no targets.
find_package(Bullet CONFIG REQUIRED)
add_library(PkgConfig::BULLETPC INTERFACE IMPORTED)
set(hr_bullet_includes)
foreach(dir ${BULLET_INCLUDE_DIRS})
  if(IS_ABSOLUTE "${dir}")
    list(APPEND hr_bullet_includes "${dir}")
  else()
    list(APPEND hr_bullet_includes "${BULLET_ROOT_DIR}/${dir}")
  endif()
endforeach()
set(hr_bullet_libs)
foreach(lib BulletDynamics BulletCollision LinearMath)
  find_library(hr_${lib}_path ${lib} REQUIRED)
  list(APPEND hr_bullet_libs ${hr_${lib}_path})
endforeach()
set_target_properties(PkgConfig::BULLETPC PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${hr_bullet_includes}"
                                                     INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${hr_bullet_includes}"
                                                     INTERFACE_LINK_LIBRARIES "${hr_bullet_libs}")

# stb is headers only; Debian's libstb.so holds the implementations, here one source file does.
find_path(HR_STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
add_library(hr_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_implementation.cpp)
target_include_directories(hr_stb SYSTEM PUBLIC ${HR_STB_INCLUDE_DIR})
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_LINK_LIBRARIES hr_stb)
