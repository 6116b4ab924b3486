# Builds the Apple side of the tree on Linux, against a real macOS SDK, with
# LLVM's clang and ld64.lld (scripts/macos-cross drives it):
#
#   cmake -S . -B DIR -DCMAKE_TOOLCHAIN_FILE=cmake/macos-cross.cmake \
#         -DMACOS_SDK=/path/to/MacOSX12.0.sdk -DCMAKE_OSX_ARCHITECTURES="arm64;x86_64"
#
# MACOS_SDK               the SDK (also read from the environment)
# VELLORAN_CROSS_STAGE    a directory laid out like /usr holding the header-only
#                         dependencies (nlohmann/json and its CMake package), so
#                         that the host's /usr/include stays out of the build
# VELLORAN_LLVM_BIN       where clang++, ld64.lld and llvm-libtool-darwin are
#                         (default: `llvm-config --bindir`)
# A universal build needs llvm-lipo on PATH as `lipo`: clang's driver calls it
# to join the slices of each object.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_VERSION 21.0)  # Darwin 21 is macOS 12
# try_compile projects read this file again and need the same values.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MACOS_SDK VELLORAN_CROSS_STAGE VELLORAN_LLVM_BIN)

if(NOT MACOS_SDK AND DEFINED ENV{MACOS_SDK})
  set(MACOS_SDK "$ENV{MACOS_SDK}")
endif()
if(NOT IS_DIRECTORY "${MACOS_SDK}")
  message(FATAL_ERROR "macos-cross: MACOS_SDK must name a macOS SDK directory (got '${MACOS_SDK}')")
endif()
set(CMAKE_OSX_SYSROOT "${MACOS_SDK}" CACHE PATH "The macOS SDK" FORCE)
set(CMAKE_OSX_DEPLOYMENT_TARGET "12.0" CACHE STRING "Oldest macOS the programs run on")

if(NOT VELLORAN_LLVM_BIN)
  find_program(_llvm_config NAMES llvm-config llvm-config-14)
  if(_llvm_config)
    execute_process(COMMAND "${_llvm_config}" --bindir OUTPUT_VARIABLE VELLORAN_LLVM_BIN
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
find_program(_clangxx clang++ HINTS "${VELLORAN_LLVM_BIN}" REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(_clang clang HINTS "${VELLORAN_LLVM_BIN}" REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(_libtool_darwin llvm-libtool-darwin HINTS "${VELLORAN_LLVM_BIN}" REQUIRED
             NO_CMAKE_FIND_ROOT_PATH)
find_program(_install_name_tool llvm-install-name-tool HINTS "${VELLORAN_LLVM_BIN}" REQUIRED
             NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_INSTALL_NAME_TOOL "${_install_name_tool}")
set(CMAKE_C_COMPILER "${_clang}")  # for projects built with it, such as GoogleTest
set(CMAKE_CXX_COMPILER "${_clangxx}")
set(CMAKE_OBJCXX_COMPILER "${_clangxx}")
# The triple makes clang an Apple compiler; -arch and -mmacosx-version-min,
# which CMake adds, choose the slice and the deployment target.
set(CMAKE_C_COMPILER_TARGET x86_64-apple-macos)
set(CMAKE_CXX_COMPILER_TARGET x86_64-apple-macos)
set(CMAKE_OBJCXX_COMPILER_TARGET x86_64-apple-macos)

# Debian's clang picks libstdc++ even for Apple targets; the SDK has libc++.
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_OBJCXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -stdlib=libc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld -stdlib=libc++")

# llvm-ar cannot index fat objects; llvm-libtool-darwin writes indexed
# archives, thin or fat.
foreach(lang C CXX OBJCXX)
  set(CMAKE_${lang}_CREATE_STATIC_LIBRARY "\"${_libtool_darwin}\" -static -o <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# Libraries and headers from the SDK and the stage only; programs from the host.
set(CMAKE_FIND_ROOT_PATH "${MACOS_SDK}" ${VELLORAN_CROSS_STAGE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
