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
#   make dist-windows  build/vormex2-X.Y.Z-windows.zip: both .exe, the manuals as text,
#                      LICENSE.txt and README.txt for Windows users (CRLF), checked
#   make check         the sources: no include with "..", the house layout (clang-format)
#   make messages-docs the message rows of README.md and both manual pages written from
#                      the table of messages, run/messages.txt (a test holds them to it)
#   make install       the release build installed under DESTDIR and PREFIX (default
#                      /usr/local): the programs, the manual pages, the bash completion,
#                      the licence; it installs no package
#   make clean
PREFIX ?= /usr/local
DESTDIR ?=
# The one version of the project, as CMakeLists.txt sets it.
VERSION := $(shell sed -n 's/^project.vormex2 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
WINDOWS_ZIP := build/vormex2-$(VERSION)-windows.zip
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

.PHONY: all demo test check messages-docs bench fuzz install clean windows test-windows dist-windows

RELEASE_CONFIGURE := cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVORMEX2_TESTS=OFF

all:
	@scripts/deps.sh --install
	$(RELEASE_CONFIGURE)
	cmake --build $(RELEASE) -j $(JOBS)

# The demo builds as `make` does, its log shown only when the build fails, so that the
# demo's own lines stand alone; one line before the build says what is going on.
demo:
	@scripts/deps.sh --install
	@echo "make demo: building the tools into $(RELEASE)/ (the build's log: build/demo-build.log), then the demo"
	@mkdir -p build; \
	if ! { $(RELEASE_CONFIGURE) && cmake --build $(RELEASE) -j $(JOBS); } >build/demo-build.log 2>&1; then \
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

messages-docs:
	python3 run/make_messages.py docs --update .

windows:
	@scripts/deps.sh --windows --install
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	      -DVORMEX2_TESTS=OFF -DVORMEX2_BENCHMARKS=OFF -DVORMEX2_STATIC_RUNTIME=ON
	cmake --build $(WINDOWS) -j $(JOBS) --target vormex2 vormex2-pack

# The zip of a Windows release, in a folder named with the version: both .exe, the
# manual pages as plain text, the licence and the short README for Windows users, the
# text files with Windows' line ends; then its contents are checked.
DIST_FOLDER := vormex2-$(VERSION)
dist-windows: windows
	@scripts/deps.sh --dist --install
	rm -rf build/dist-windows $(WINDOWS_ZIP)
	mkdir -p build/dist-windows/$(DIST_FOLDER)
	cp $(WINDOWS)/vormex2.exe $(WINDOWS)/vormex2-pack.exe build/dist-windows/$(DIST_FOLDER)/
	sed 's/$$/\r/' LICENSE >build/dist-windows/$(DIST_FOLDER)/LICENSE.txt
	sed 's/$$/\r/' docs/README-windows.txt >build/dist-windows/$(DIST_FOLDER)/README.txt
	for page in vormex2 vormex2-pack; do \
	  LC_ALL=C.UTF-8 groff -k -man -Tutf8 -P-cbou docs/$$page.1 >build/dist-windows/$$page.txt && \
	  sed 's/$$/\r/' build/dist-windows/$$page.txt >build/dist-windows/$(DIST_FOLDER)/$$page.txt || exit 1; \
	done
	cd build/dist-windows && zip -q -r -X ../$(notdir $(WINDOWS_ZIP)) $(DIST_FOLDER)
	scripts/check-windows-zip.sh $(WINDOWS_ZIP) $(VERSION)
	@echo "$(WINDOWS_ZIP)"

# The Wine prefix is made on first use (wineboot); one Wine server serves every test and
# is ended afterwards, whether the tests passed or not. A unit test under Wine is run a
# second time where its first run failed: on a loaded machine Wine now and then fails to
# start a program at all (no output, no time), which says nothing of the program.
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
	(cd $(WINDOWS_TESTING) && $(WINE_ENVIRONMENT) ctest --output-on-failure -j $(JOBS) --repeat until-pass:2) || status=1; \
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

# Builds as `make` does, but installs no package: a missing one stops it with the one
# command to run (scripts/deps.sh without --install). DESTDIR is where a packager
# stages the tree (cmake --install reads it from the environment).
install:
	@scripts/deps.sh
	$(RELEASE_CONFIGURE)
	cmake --build $(RELEASE) -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf build demo-in demo-out demo-packed demo-back bench-work

