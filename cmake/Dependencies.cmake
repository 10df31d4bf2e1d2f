# Every third-party package the build looks for, in one place. tools/install-deps.sh installs
# the Debian packages that provide them.
find_package(PkgConfig REQUIRED)

# qt6-base-dev (Core, Network, Test)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network)
if(TK_BUILD_TESTS)
  # qt6-base-dev (QtTest)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
endif()

# libssl-dev
find_package(OpenSSL 3.0 REQUIRED)

if(TK_BUILD_BENCH)
  # libbenchmark-dev
  find_package(benchmark REQUIRED)
endif()
