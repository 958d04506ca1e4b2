# The two everyday commands:
#   make demo   build the tools, write the sample data, convert it into demo-out/ and
#               pack those pictures back (demo-packed/, read back into demo-back/)
#   make test   install what the tests lack (as root), build and run every test, also in
#               the sanitizer build
# And:
#   make bench  time batch conversions against the copy floor (bench/run.sh)
#   make fuzz   every libFuzzer harness for FUZZ_SECONDS seconds (default 60), at once
#   make install, make clean
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
TESTING := build/test
SANITIZE := build/asan
FUZZING := build/libfuzzer
FUZZ_SECONDS ?= 60

.PHONY: all demo test bench fuzz install clean FORCE

all: $(RELEASE)/vormex2

$(RELEASE)/vormex2: FORCE
	@scripts/deps.sh --install
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVORMEX2_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

demo: $(RELEASE)/vormex2
	@scripts/demo.sh $(RELEASE)

test:
	@scripts/deps.sh --tests --install
	cmake -S . -B $(TESTING) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TESTING) -j $(JOBS)
	cd $(TESTING) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DVORMEX2_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/deps.sh --install
	@bench/run.sh

fuzz:
	@scripts/deps.sh --fuzz --install
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh $(FUZZING)

install: $(RELEASE)/vormex2
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf build demo-in demo-out demo-packed demo-back bench-work

FORCE:
