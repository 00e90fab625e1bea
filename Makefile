# Front door of the build. Every target first makes sure the system packages
# are there (quick when they are), then configures and builds with CMake.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all bootstrap configure run test bench test-sanitize clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

bootstrap:
	@./scripts/bootstrap.sh

configure: bootstrap
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release

# Only the programs and the installed data: tests and benchmarks are built by
# `make test` and `make bench`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target dist
	@./scripts/run.sh $(BUILD)/dist $(ARGS)

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: all
	@./scripts/bench.sh $(BUILD)

test-sanitize: bootstrap
	@[ -f $(SAN_BUILD)/build.ninja ] || cmake -S . -B $(SAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOE_SANITIZE=ON -DZOE_BUILD_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
