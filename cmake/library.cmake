add_library(veltora_precompiled OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
target_precompile_headers(veltora_precompiled PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled.h)
target_link_libraries(veltora_precompiled PRIVATE fmt::fmt)

# Links `target` privately to pkg-config packages.
function(veltora_use_packages target)
  foreach(package IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER ${package} prefix)
    pkg_check_modules(${prefix} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${package})
    target_link_libraries(${target} PRIVATE PkgConfig::${prefix})
  endforeach()
endfunction()

# Lets the sources of `target` include every shader below the current folder as "<path>.glsl.h".
function(veltora_embed_shaders target)
  file(GLOB_RECURSE shaders CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src *.glsl)
  set(script ${PROJECT_SOURCE_DIR}/cmake/embed_shader.cmake)
  foreach(shader IN LISTS shaders)
    set(input ${PROJECT_SOURCE_DIR}/src/${shader})
    set(header ${PROJECT_BINARY_DIR}/embedded/${shader}.h)
    add_custom_command(OUTPUT ${header} DEPENDS ${input} ${script}
                       COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${header} -P ${script})
    target_sources(${target} PRIVATE ${header})
  endforeach()
  if(shaders)
    target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/embedded)
  endif()
endfunction()

# Makes the current folder one layer: the library `veltora_<folder>`, built from every source below it and
# linked to the layer before it. Third-party libraries stay private to the layer.
#
#   veltora_layer([PACKAGES pkg-config names...] [LIBRARIES plain libraries...] [EXCLUDE sources...])
function(veltora_layer)
  cmake_parse_arguments(layer "" "" "PACKAGES;LIBRARIES;EXCLUDE" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(target veltora_${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  if(layer_EXCLUDE)
    list(REMOVE_ITEM sources ${layer_EXCLUDE})
  endif()

  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_precompile_headers(${target} REUSE_FROM veltora_precompiled)
  veltora_embed_shaders(${target})
  get_property(below GLOBAL PROPERTY VELTORA_TOP_LAYER)
  target_link_libraries(${target} PUBLIC fmt::fmt ${below} PRIVATE ${layer_LIBRARIES})
  veltora_use_packages(${target} ${layer_PACKAGES})
  set_property(GLOBAL PROPERTY VELTORA_TOP_LAYER ${target})
endfunction()
