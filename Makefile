# The two everyday commands:
#   make demo   build the tools, write the sample data, convert it into demo-out/ and
#               pack those pictures back (demo-packed/, read back into demo-back/)
#   make test   install what the tests lack (as root), build and run every test, also in
#               the sanitizer build
# And:
#   make bench  time batch conversions against the copy floor (bench/run.sh)
#   make fuzz   every libFuzzer harness for FUZZ_SECONDS seconds (default 60), at once
#   make windows       build/windows/vormex2.exe and vormex2-pack.exe, cross-built with MinGW-w64
#   make test-windows  the unit tests cross-built and the end-to-end tests on the .exe,
#                      both under Wine (in the Wine prefix WINEPREFIX, default build/wine)
#   make dist-windows  build/vormex2-windows.zip: both .exe, the README, the manuals as text (CRLF)
#   make check         the sources: no include with "..", the house layout (clang-format)
#   make install, make clean
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
TESTING := build/test
SANITIZE := build/asan
FUZZING := build/libfuzzer
FUZZ_SECONDS ?= 60
WINDOWS := build/windows
WINDOWS_TESTING := build/windows-test
WINE_TESTING := build/test-wine
WINEPREFIX ?= $(CURDIR)/build/wine
# Wine's own messages are not the tests'; no display is needed or wanted; the tests'
# file names are UTF-8.
WINE_ENVIRONMENT := WINEPREFIX=$(WINEPREFIX) WINEDEBUG=-all DISPLAY= WAYLAND_DISPLAY= LC_ALL=C.UTF-8

.PHONY: all demo test check bench fuzz install clean windows test-windows dist-windows FORCE

all: $(RELEASE)/vormex2

$(RELEASE)/vormex2: FORCE
	@scripts/deps.sh --install
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVORMEX2_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

# The demo builds as `make` does, its log shown only when the build fails, so that the
# demo's own lines stand alone.
demo:
	@scripts/deps.sh --install
	@mkdir -p build; \
	if ! { cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVORMEX2_TESTS=OFF && \
	       cmake --build $(RELEASE) -j $(JOBS); } >build/demo-build.log 2>&1; then \
	    cat build/demo-build.log; echo "make demo: the build failed (its log: build/demo-build.log)" >&2; exit 1; \
	fi
	@scripts/demo.sh $(RELEASE)

test:
	@scripts/deps.sh --tests --install
	cmake -S . -B $(TESTING) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TESTING) -j $(JOBS)
	cd $(TESTING) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DVORMEX2_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure -j $(JOBS)

check:
	@scripts/deps.sh --check --install
	@scripts/check-sources.sh

windows:
	@scripts/deps.sh --windows --install
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	      -DVORMEX2_TESTS=OFF -DVORMEX2_BENCHMARKS=OFF
	cmake --build $(WINDOWS) -j $(JOBS) --target vormex2 vormex2-pack

# The zip of a Windows release: both .exe, the README and the manual pages as plain
# text, the text files with Windows' line ends.
dist-windows: windows
	@scripts/deps.sh --dist --install
	rm -rf build/dist-windows build/vormex2-windows.zip
	mkdir -p build/dist-windows/vormex2
	cp $(WINDOWS)/vormex2.exe $(WINDOWS)/vormex2-pack.exe build/dist-windows/vormex2/
	sed 's/$$/\r/' README.md >build/dist-windows/vormex2/README.md
	for page in vormex2 vormex2-pack; do \
	  LC_ALL=C.UTF-8 groff -k -man -Tutf8 -P-cbou docs/$$page.1 >build/dist-windows/$$page.txt && \
	  sed 's/$$/\r/' build/dist-windows/$$page.txt >build/dist-windows/vormex2/$$page.txt || exit 1; \
	done
	cd build/dist-windows && zip -q -r -X ../vormex2-windows.zip vormex2
	@echo "build/vormex2-windows.zip"

# The Wine prefix is made on first use (wineboot); one Wine server serves every test and
# is ended afterwards, whether the tests passed or not.
test-windows: windows
	@scripts/deps.sh --tests --windows --install
	cmake -S . -B $(WINDOWS_TESTING) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DVORMEX2_BENCHMARKS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR=wine
	cmake -S . -B $(WINE_TESTING) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORMEX2_BENCHMARKS=OFF \
	      -DVORMEX2_TOOL_LAUNCHER=wine -DVORMEX2_TOOL=$(CURDIR)/$(WINDOWS)/vormex2.exe \
	      -DVORMEX2_PACK_TOOL=$(CURDIR)/$(WINDOWS)/vormex2-pack.exe \
	      -DVORMEX2_SEAM_TOOL=$(CURDIR)/$(WINDOWS_TESTING)/tests/vormex2_alloc_seam.exe
	mkdir -p $(WINEPREFIX)
	$(WINE_ENVIRONMENT) wineserver --kill 2>/dev/null || true
	$(WINE_ENVIRONMENT) wineserver --persistent
	status=0; \
	$(WINE_ENVIRONMENT) wineboot --init >/dev/null 2>&1 && \
	$(WINE_ENVIRONMENT) cmake --build $(WINDOWS_TESTING) -j $(JOBS) && \
	(cd $(WINDOWS_TESTING) && $(WINE_ENVIRONMENT) ctest --output-on-failure -j $(JOBS)) || status=1; \
	cmake --build $(WINE_TESTING) -j $(JOBS) && \
	(cd $(WINE_TESTING) && $(WINE_ENVIRONMENT) ctest --output-on-failure -j $(JOBS)) || status=1; \
	$(WINE_ENVIRONMENT) wineserver --kill; \
	exit $$status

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
