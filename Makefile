# The two set-up commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run smoke test bench clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/shell/vorlen

# Starts everything without a display in a temporary data folder, closes down and exits.
smoke: build
	@d=$$(mktemp -d) && VORLEN_DATA=$$d QT_QPA_PLATFORM=offscreen VORLEN_USER=admin VORLEN_PASSWORD=smoke123 \
	  $(BUILD)/shell/vorlen --smoke; rc=$$?; rm -rf $$d; exit $$rc

test: build
	@bash scripts/check-layering
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	for b in $(BUILD)/bench/bench_*; do [ -f $$b ] && [ -x $$b ] || continue; echo "== $$(basename $$b)"; $$b || exit 1; done

clean:
	rm -rf $(BUILD)
