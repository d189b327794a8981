# Thin wrappers around the CMake presets. Each target installs what it is missing first: playing
# needs the packages of tools/packages-play.txt, everything else adds tools/packages-test.txt.
JOBS ?= $(shell nproc)

.PHONY: all bootstrap bootstrap-play test play demo bench fuzz tsan soak web web-serve clean

all: test

bootstrap:
	@tools/bootstrap play test

bootstrap-play:
	@tools/bootstrap play

test: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	tools/run-tests --preset dev -j $(JOBS)

play: bootstrap-play
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@tools/play build/release

demo: bootstrap
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@tools/demo build/release

bench: bootstrap
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@tools/build-web -j $(JOBS)
	@tools/run-benchmarks build/bench

tsan: bootstrap
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	tools/run-tests --preset tsan -j $(JOBS)

fuzz: bootstrap
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@tools/run-fuzzers build/fuzz

soak: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	POMUTA_SOAK=1 tools/run-tests --preset dev -L soak

# The browser build: build/web/ holds the page; web-serve serves it on 127.0.0.1:$(PORT).
PORT ?= 8080
web: bootstrap
	@tools/build-web -j $(JOBS)

web-serve: web
	@PORT=$(PORT) node tools/serve-page.mjs build/web

clean:
	rm -rf build
