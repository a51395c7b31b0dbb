# CLI11 and nlohmann-json are header-only, so the Linux packages serve a cross build
# too, but their CMake package files name the system's include folder, which would put
# the Linux C library's headers in front of the cross compiler's. Copy only the
# libraries' own headers into the build tree and describe them with a package file
# of our own.
set(karvelin_cross_headers "${CMAKE_BINARY_DIR}/cross-headers")

function(karvelin_cross_header_package package target header)
    find_path(${package}_HOST_INCLUDE_DIR "${header}" NO_CMAKE_FIND_ROOT_PATH
        PATHS /usr/include /usr/local/include)
    if(NOT ${package}_HOST_INCLUDE_DIR)
        message(FATAL_ERROR "${header} not found: install the Linux package of ${package}")
    endif()
    get_filename_component(folder "${header}" DIRECTORY)
    file(COPY "${${package}_HOST_INCLUDE_DIR}/${folder}"
        DESTINATION "${karvelin_cross_headers}/include")
    set(config "${karvelin_cross_headers}/cmake/${package}")
    file(WRITE "${config}/${package}Config.cmake"
        "if(NOT TARGET ${target})\n"
        "    add_library(${target} INTERFACE IMPORTED)\n"
        "    set_target_properties(${target} PROPERTIES\n"
        "        INTERFACE_INCLUDE_DIRECTORIES \"${karvelin_cross_headers}/include\")\n"
        "endif()\n")
    set(${package}_DIR "${config}" CACHE PATH "Package file for the cross build" FORCE)
endfunction()

karvelin_cross_header_package(CLI11 CLI11::CLI11 CLI/CLI.hpp)
karvelin_cross_header_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann/json.hpp)
