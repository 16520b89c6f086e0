# Top-level driver: two CMake builds from one tree.
#   make        builds the Windows runtime (build/win32) and the host build (build/host)
#   make demo   builds and runs the demo program as a Windows executable under Wine
#   make test   runs every test (unit, host programs, programs under Wine)
#   make win32-pgo  builds the Windows runtime again from a profile of the bench programs run under Wine
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
HOST_DIR := build/host
WIN_DIR := build/win32

.PHONY: all setup host win32 win32-pgo demo test clean

all: host win32

setup:
	@scripts/setup

host: setup
	@cmake -S . -B $(HOST_DIR) -DTAILRUN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(HOST_DIR) -j $(JOBS)

win32: setup
	@cmake -S . -B $(WIN_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WIN_DIR) -j $(JOBS)

win32-pgo: setup
	@JOBS=$(JOBS) scripts/pgo_win32

demo: all
	@scripts/demo

test: all
	@cd $(HOST_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build
