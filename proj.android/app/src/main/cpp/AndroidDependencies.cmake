# The native packages of an Android build, each built for the target ABI and installed
# under GLINTRA_ANDROID_DEPS/<abi> (see proj.android/README.md): SDL2 (with its Java
# activity), SDL2_ttf, SDL2_image, OpenAL Soft, libvorbis with libogg, libpng,
# libjpeg-turbo, curl with OpenSSL, box2d and pugixml. zlib comes with the NDK.
# The same target names as the desktop's pkg-config ones are made, so the engine's
# libraries link alike on both.
set(GLINTRA_ANDROID_DEPS "" CACHE PATH "Folder of the Android packages, one subfolder per ABI")
if(NOT GLINTRA_ANDROID_DEPS)
  message(FATAL_ERROR "Set GLINTRA_ANDROID_DEPS to the folder of the Android packages (proj.android/README.md)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${GLINTRA_ANDROID_DEPS}/${ANDROID_ABI}")

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(OpenAL REQUIRED CONFIG)
find_package(Vorbis REQUIRED CONFIG)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2 SDL2_ttf::SDL2_ttf)
add_library(PkgConfig::SDL2IMG INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2IMG INTERFACE SDL2_image::SDL2_image)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENAL INTERFACE OpenAL::OpenAL Vorbis::vorbisfile)
