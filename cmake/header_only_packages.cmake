# CLI11 and nlohmann-json for a cross build. Both are header-only, and the
# build machine's packages put their headers in /usr/include, beside the
# machine's own C library headers, which must never reach the cross
# compiler. Only their two folders are copied into the build tree, and the
# usual target names point there.
set(TENZU_HOST_INCLUDE /usr/include CACHE PATH "Where the build machine keeps the CLI/ and nlohmann/ headers")
set(_tenzu_headers ${CMAKE_BINARY_DIR}/header-only/include)
foreach(_dir CLI nlohmann)
  if(NOT EXISTS ${TENZU_HOST_INCLUDE}/${_dir})
    message(FATAL_ERROR "${TENZU_HOST_INCLUDE}/${_dir} is missing: install libcli11-dev and nlohmann-json3-dev")
  endif()
  file(COPY ${TENZU_HOST_INCLUDE}/${_dir} DESTINATION ${_tenzu_headers})
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${_tenzu_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_tenzu_headers})
