# Front door of the build. Every target first makes sure the system packages
# are there (quick when they are), then configures and builds with CMake.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# make fuzz: seconds each fuzz target runs; make test runs each for a few.
SECONDS    ?= 60
TEST_FUZZ_SECONDS ?= 3
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all bootstrap configure run test bench sanitize-configure test-sanitize fuzz damage-sweep clean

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
	@$(MAKE) --no-print-directory fuzz SECONDS=$(TEST_FUZZ_SECONDS) FUZZ_FRESH=fresh

bench: all
	@./scripts/bench.sh $(BUILD)

sanitize-configure: bootstrap
	@[ -f $(SAN_BUILD)/build.ninja ] || cmake -S . -B $(SAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOE_SANITIZE=ON -DZOE_BUILD_BENCH=OFF

# Without the Slurm job-array test: it runs tasks against one-minute time limits,
# which the sanitizers' slower runner cannot finish in its ten submissions.
test-sanitize: sanitize-configure
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE slurm

# The fuzz targets (tests/fuzz) with clang's libFuzzer, ASan and UBSan, each
# run for $(SECONDS) seconds from the seed corpus the main build makes.
fuzz: all
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target zoe_fuzz_targets
	@./scripts/fuzz.sh $(FUZZ_BUILD) $(BUILD)/fuzz_seeds $(SECONDS) $(FUZZ_FRESH)

# Damaged copies of the sample worlds and of a defaults file through the
# headless runner built with the sanitizers (tests/damage_sweep); minutes.
SWEEP_ARGS ?= --every 4 --jobs $(JOBS)
damage-sweep: all sanitize-configure
	cmake --build $(SAN_BUILD) -j $(JOBS) --target zoetropica-headless
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp $(BUILD)/tests/damage_sweep/damage_sweep \
	  $(SAN_BUILD)/dist/zoetropica-headless $(BUILD)/dist/DataDir $(SAN_BUILD)/damage-sweep $(SWEEP_ARGS)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
