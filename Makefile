# The two everyday commands:
#   make demo   build the tool, write the sample data and convert it into demo-out/
#   make test   build and run every test, also in the sanitizer build
#   make bench  time batch conversions against the copy floor (bench/run.sh)
#   make fuzz   every libFuzzer harness for FUZZ_SECONDS seconds (default 60), at once
#               (needs clang++ and its fuzzer runtime, Debian: clang libclang-rt-14-dev)
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
TESTING := build/test
SANITIZE := build/asan
FUZZING := build/libfuzzer
FUZZ_SECONDS ?= 60

.PHONY: all demo test bench fuzz install deps clean

all: $(RELEASE)/vormex2

deps:
	@scripts/check-deps

$(RELEASE)/vormex2: deps FORCE
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVORMEX2_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

demo: $(RELEASE)/vormex2
	@scripts/demo.sh $(RELEASE)

test: deps
	@scripts/check-deps --tests
	cmake -S . -B $(TESTING) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(TESTING) -j $(JOBS)
	cd $(TESTING) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DVORMEX2_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@bench/run.sh

fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh $(FUZZING)

install: $(RELEASE)/vormex2
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf build demo-in demo-out

FORCE:
