# Every outside library the program uses, found once here. The targets are
# linked by the core library (mvcore) so later code only has to include headers.

find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# The system libraries Debian's unbundled JUCE modules call.
pkg_check_modules(MV_JUCE_SYSTEM REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg zlib libpng libjpeg freetype2 fontconfig alsa jack libcurl)

pkg_check_modules(MV_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(MV_FFTW REQUIRED IMPORTED_TARGET fftw3f)            # the pitch detector's FFTs
pkg_check_modules(MV_RUBBERBAND REQUIRED IMPORTED_TARGET rubberband)  # playback time-stretching
pkg_check_modules(MV_SODIUM REQUIRED IMPORTED_TARGET libsodium)       # ESF sample encipherment
# Decoders for the compressed formats JUCE cannot read on Linux (".m4a", and ".mp3" as a fallback).
pkg_check_modules(MV_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)

find_package(AbletonLink CONFIG REQUIRED)                             # Ableton::Link (header only)
find_package(Boost REQUIRED COMPONENTS date_time)                     # calendar days of the statistics

# The pkg-config modules a program linking libmvcore needs, for the generated mvcore.pc.
set(MV_PKGCONFIG_REQUIRES
    "flac vorbis vorbisenc vorbisfile ogg zlib libpng libjpeg freetype2 fontconfig alsa jack libcurl sqlite3 fftw3f rubberband libsodium libavformat libavcodec libavutil libswresample")

if(MV_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(MV_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
