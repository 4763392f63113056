# make        (alone) lists these targets; it installs and builds nothing
# make run    build and start the program (optimised with debug information, no sanitizers, no tests; build-run/)
# make emulator  build the loopback device emulator beside it: build-run/tests/sondera-emulator
# make test   build and run every test suite under AddressSanitizer and UndefinedBehaviorSanitizer (build/)
# make tsan   build the core, comm and device-family test programs with ThreadSanitizer and run them (build-tsan/)
# make bench  build and run the benchmarks
# make fuzz   build the libFuzzer targets alone with clang, AddressSanitizer and UndefinedBehaviorSanitizer (build-fuzz/)
# make stress  run the test programs that go online STRESS_RUNS times on two cores loaded beside them (build/)
# Each first installs the Debian 12 packages that are missing (apt-get, as root or through sudo), and runs as many
# jobs at once as the machine has cores unless JOBS says how many (make test JOBS=2).

BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
# The program alone needs only these; the tests, benchmarks and fuzzers need the rest.
RUN_PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev libboost1.81-all-dev fonts-oxygen ccache libssl-dev
PACKAGES     := $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox x11-utils xdotool clang \
                libclang-rt-14-dev clang-format lld
export CCACHE_BASEDIR ?= $(CURDIR)
# The sanitized test build is compiled with clang: it compiles the test programs in about half GCC's time, and its
# UndefinedBehaviorSanitizer also checks float-to-integer conversions. The program itself (make run) stays with GCC.
TEST_CXX   ?= /usr/bin/clang++

.PHONY: deps run-deps configure build run emulator test tsan bench fuzz stress clean
.PHONY: help

# The first rule, so plain `make` runs it: it prints the comment at the top of this file, which names the targets,
# and installs and builds nothing.
help:
	@sed -n '1,/^$$/s/^# //p' $(firstword $(MAKEFILE_LIST))

define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

run-deps:
	$(call install_missing,$(RUN_PACKAGES))

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DSONDERA_SANITIZE=ON -DCMAKE_CXX_COMPILER=$(TEST_CXX) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: run-deps
	cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONDERA_TESTS=OFF $(CMAKE_ARGS)
	cmake --build build-run -j $(JOBS) --target sondera
	./build-run/sondera $(ARGS)

# The emulator lives among the tests, so this build of build-run/ turns them on, builds the emulator alone and
# leaves the program as `make run` built it; `make run` turns them off again without rebuilding the emulator away.
EMULATOR_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev clang-format

emulator:
	$(call install_missing,$(EMULATOR_PACKAGES))
	cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONDERA_TESTS=ON $(CMAKE_ARGS)
	cmake --build build-run -j $(JOBS) --target sondera-emulator
	@echo "Built build-run/tests/sondera-emulator; ./build-run/tests/sondera-emulator --help lists its options."

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

# The model, the network layer and the device families are where the user-interface and network threads meet.
TSAN_TARGETS := tests_core tests_comm $(patsubst tests/devices/%/,tests_devices_%,$(wildcard tests/devices/*/))
tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONDERA_TSAN=ON $(CMAKE_ARGS)
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TARGETS)
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) --timeout 600 -R '^tests_(core|comm|devices_[a-z0-9]+)\.'

# The programs that go online, run whole, again and again on the cores STRESS_CPUS names with as many busy loops
# beside them: an online test that holds only on an idle machine fails here, as it would on a small, shared one.
STRESS_RUNS     ?= 20
STRESS_CPUS     ?= 0,1
STRESS_PROGRAMS := tests_comm $(patsubst tests/devices/%/,tests_devices_%,$(wildcard tests/devices/*/))
stress: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(STRESS_PROGRAMS)
	tools/StressOnline.sh $(BUILD) $(STRESS_RUNS) $(STRESS_CPUS) $(STRESS_PROGRAMS)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSONDERA_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target sondera_benchmarks
	@set -e; for b in build-bench/bench/bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b"; done

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONDERA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target sondera_fuzz_targets

clean:
	rm -rf $(BUILD) build-run build-tsan build-bench build-fuzz
