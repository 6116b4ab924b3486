# The "Check" build type, which scripts/test builds. Libraries and programs at
# -O1 with the small functions inlined (the simulation's template code runs
# near -O2 speed, at about half of RelWithDebInfo's compile time) and line
# tables only (-g1), which is what sanitizer reports need. The test programs'
# own code at -Og (cmake/test-programs.cmake). NDEBUG as in release builds, so
# the tests run the code people build.
set(CMAKE_CXX_FLAGS_CHECK "-O1 -g1 -DNDEBUG")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Clang inlines small functions at -O1 already and warns about the option.
  string(APPEND CMAKE_CXX_FLAGS_CHECK " -finline-small-functions")
endif()
set(CMAKE_OBJCXX_FLAGS_CHECK "-O1 -g1 -DNDEBUG")

# In the Check build, the libraries whose sources mostly include nlohmann/json
# share one precompiled header of it. Other builds (people's own, the fuzz
# targets' with flags of their own per library, Apple's) parse it as before.
function(velloran_check_build_json_pch)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Check" OR VELLORAN_FUZZ OR APPLE)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/json_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only carries the libraries' precompiled header.\n")
  endif()
  add_library(json_pch OBJECT ${source})
  target_link_libraries(json_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(json_pch PRIVATE
    <nlohmann/json.hpp> <functional> <map> <memory> <optional> <string> <string_view>
    <variant> <vector>)
  foreach(library ${ARGN})
    if(TARGET ${library})
      target_precompile_headers(${library} REUSE_FROM json_pch)
    endif()
  endforeach()
endfunction()
