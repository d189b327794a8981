# Thin wrappers around the CMake presets. `make test` and `make play` install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: all bootstrap test play demo bench fuzz tsan soak web web-serve clean

all: test

bootstrap:
	@tools/bootstrap

test: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

play: bootstrap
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
	ctest --preset tsan -j $(JOBS)

fuzz: bootstrap
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@tools/run-fuzzers build/fuzz

soak: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	POMUTA_SOAK=1 ctest --preset dev -L soak

# The browser build: build/web/ holds the page; web-serve serves it on 127.0.0.1:$(PORT).
PORT ?= 8080
web: bootstrap
	@tools/build-web -j $(JOBS)

web-serve: web
	@PORT=$(PORT) node tools/serve-page.mjs build/web

clean:
	rm -rf build
