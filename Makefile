# Veltra: the two commands a newcomer needs are `make run` and `make test`.
SHELL := /bin/bash
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps web build run test test-window bench clean

all: build

deps:
	scripts/install-deps.sh

web: deps
	cd web && npm run build

build: web
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)
	@echo "Built $(BUILD_DIR)/veltra"

run: build
	scripts/run.sh

test: build
	scripts/test.sh

test-window: build
	tests/window/run.sh

bench: build
	scripts/bench.sh
	scripts/bench-app.sh

clean:
	rm -rf $(BUILD_DIR) web/build web/.svelte-kit
