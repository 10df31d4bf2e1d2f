# Every third-party package the build looks for, in one place. tools/install-deps.sh installs
# the Debian packages that provide them.
find_package(PkgConfig REQUIRED)

# qt6-base-dev (Core, Network, Test)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network)
# qt6-base-dev (Gui, Widgets): the dialogs and message boxes
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets)
# qt6-tools-dev, qt6-l10n-tools: lrelease, which turns the translations into the files compiled
# into the program
find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)
# qt6-multimedia-dev: QSoundEffect for the platform object's sounds
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia)
# fonts-dejavu-extra: the free condensed font compiled into the live panel in place of the fonts its
# forms name
find_path(TK_DEJAVU_FONT_DIR DejaVuSansCondensed.ttf
  PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
# qtkeychain-qt6-dev: the desktop Secret Service that keeps the credential key
find_package(Qt6Keychain REQUIRED)
# libasound2-dev: the ALSA sequencer behind the MIDI port
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
if(TK_BUILD_TESTS)
  # qt6-base-dev (QtTest)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  # libsndfile1-dev: an independent reader of the WAVE files we write
  pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
endif()

# libssl-dev
find_package(OpenSSL 3.0 REQUIRED)

if(TK_BUILD_BENCH)
  # libbenchmark-dev
  find_package(benchmark REQUIRED)
  # libsoxr-dev: a reference converter measured in the same run
  pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
  # libavcodec-dev: ffmpeg's Layer II encoder, measured in the same process as ours
  pkg_check_modules(AVCODEC REQUIRED IMPORTED_TARGET libavcodec libavutil)
endif()
if(TK_BUILD_TESTS OR TK_BUILD_BENCH)
  # libspandsp-dev: reference G.711 and G.722 for the codec tests and benchmarks
  pkg_check_modules(SPANDSP REQUIRED IMPORTED_TARGET spandsp)
endif()

# libosip2-dev: SIP parser, SDP and transaction state machines under our user agent
pkg_check_modules(OSIP2 REQUIRED IMPORTED_TARGET libosip2)
# libc-ares-dev: asynchronous DNS (SRV, NAPTR, A/AAAA) for the user agent
pkg_check_modules(CARES REQUIRED IMPORTED_TARGET libcares)
# libopus-dev
pkg_check_modules(OPUS REQUIRED IMPORTED_TARGET opus)
# libfdk-aac-dev (non-free)
pkg_check_modules(FDKAAC REQUIRED IMPORTED_TARGET fdk-aac)
# libmad0-dev: MPEG audio decoding
pkg_check_modules(MAD REQUIRED IMPORTED_TARGET mad)
# libshout3-dev: the Icecast/Shoutcast source
pkg_check_modules(SHOUT REQUIRED IMPORTED_TARGET shout)
# libjack-jackd2-dev: the audio device layer
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
# libzip-dev: zip archives (phonebook icons, backups)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# libcurl4-openssl-dev: HTTP(S), FTP/FTPS and SFTP (through libssh2) transfers
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
